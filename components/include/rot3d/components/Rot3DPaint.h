#pragma once
// The data layer of TRot3D's pictures as a function of the state it draws from, so that it
// can be drawn into any bitmap: DrawChart draws it into ChartBitmap between the hidden and
// the front edges of the box.
#include <array>
#include <cstdint>
#include <span>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Bitmap.h>

namespace rot3d {

// Everything the data layer reads of a chart (TRot3D::DataLayerState): the item arrays of
// the last MakeVisible, the colour table, the projection and the font of character marks.
// The spans point into the chart and stay valid until its next MakeVisible.
struct TDataLayerState {
  std::span<const std::int16_t> ItemX, ItemY, ItemZ;
  std::span<const std::uint8_t> ItemFlags, ItemMark;
  std::array<TColor, 32> ColorTable{};
  // ProjectPoint's inputs: the first two rows of RotMatrix are used.
  std::array<std::int32_t, 9> RotMatrix{};
  std::int32_t ViewDistance = 1;
  std::int32_t CentX = 0, CentY = 0;
  TFontStyles TextFontStyle;
  std::uint8_t TextMarkSize = 0;
};

// Draws the items in array order: dkMoveTo moves the pen, dkLineTo draws a line from the
// pen position, dkMark draws the item's mark (a pixel, a glyph of MarkGlyphs or a
// character). With monochrome every item is black. The pen position, pen colour, brush
// style and font are left as the last item set them.
void DrawDataLayer(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome);

}  // namespace rot3d
