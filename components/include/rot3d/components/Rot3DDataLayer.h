#pragma once
// The data layer of TRot3D's pictures: the item arrays it draws from (what their bytes
// mean, and the state a chart hands over in one TDataLayerState), the drawing itself as a
// function of that state, so that it can be drawn into any bitmap, and TDataLayer, which
// a chart owns to draw its pictures on several threads. DrawChart draws the layer into
// ChartBitmap between the hidden and the front edges of the box.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/Color.h>
#include <rot3d/platform/Font.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d {

struct TItemView;

// Draw kinds in bits 5..6 of ItemFlags; bits 0..4 hold the ColorTable index, unless bit 7
// (OwnColorFlag) is set: such an item is drawn in its own colour, the list's (items that
// AddMarkedPoints appended), and its bits 0..4 are 0.
inline constexpr std::uint8_t dkMoveTo = 0x20;
inline constexpr std::uint8_t dkLineTo = 0x40;
inline constexpr std::uint8_t dkMark = 0x60;
inline constexpr std::uint8_t DrawKindMask = 0x60;
inline constexpr std::uint8_t OwnColorFlag = 0x80;
inline constexpr std::uint8_t ColorIndexMask = 0x1F;

// The items' own colours are read in blocks of this many, as the data list holds them.
inline constexpr std::size_t OwnColorBlock = 8192;

// The 25 built-in 7 x 7 glyphs, mark codes 1..25: seven row bytes each, top row first,
// bit 6 the leftmost column. Codes from 33 on are characters; every other code is one pixel.
inline constexpr std::array<std::array<std::uint8_t, 7>, 25> MarkGlyphs = {{
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 1 small plus
    {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00},  // 2 plus
    {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08},  // 3 large plus
    {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00},  // 4 small diagonal cross
    {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00},  // 5 diagonal cross
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // 6 large diagonal cross
    {0x00, 0x00, 0x1C, 0x1C, 0x1C, 0x00, 0x00},  // 7 small filled square
    {0x00, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x00},  // 8 filled square
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // 9 large filled square
    {0x00, 0x00, 0x1C, 0x14, 0x1C, 0x00, 0x00},  // 10 small open square
    {0x00, 0x3E, 0x22, 0x22, 0x22, 0x3E, 0x00},  // 11 open square
    {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F},  // 12 large open square
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 13 small filled diamond
    {0x00, 0x08, 0x1C, 0x3E, 0x1C, 0x08, 0x00},  // 14 filled diamond
    {0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08},  // 15 large filled diamond
    {0x00, 0x1C, 0x22, 0x22, 0x22, 0x1C, 0x00},  // 16 ring
    {0x1C, 0x22, 0x41, 0x41, 0x41, 0x22, 0x1C},  // 17 large ring
    {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55},  // 18 checkerboard
    {0x08, 0x14, 0x22, 0x41, 0x22, 0x14, 0x08},  // 19 open diamond
    {0x00, 0x08, 0x14, 0x22, 0x00, 0x00, 0x00},  // 20 small upward chevron
    {0x08, 0x14, 0x22, 0x41, 0x00, 0x00, 0x00},  // 21 upward chevron
    {0x00, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 22 small downward chevron
    {0x41, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 23 downward chevron
    {0x1C, 0x3E, 0x7F, 0x7F, 0x7F, 0x3E, 0x1C},  // 24 filled disc
    {0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63},  // 25 bold diagonal cross
}};

// Everything the data layer reads of a chart (TRot3D::DataLayerState): the item arrays of
// the last MakeVisible, the colour table and the items' own colours, the projection and the font of character marks.
// The spans point into the chart and stay valid until its next MakeVisible.
struct TDataLayerState {
  std::span<const std::int16_t> ItemX, ItemY, ItemZ;
  std::span<const std::uint8_t> ItemFlags, ItemMark;
  std::array<platform::TColor, 32> ColorTable{};
  // The colour of item k with OwnColorFlag: OwnColors[k / OwnColorBlock][k % OwnColorBlock].
  std::span<const platform::TColor* const> OwnColors;
  // ProjectPoint's inputs: the first two rows of RotMatrix are used.
  std::array<std::int32_t, 9> RotMatrix{};
  std::int32_t ViewDistance = 1;
  std::int32_t CentX = 0, CentY = 0;
  platform::TFontStyles TextFontStyle;
  std::uint8_t TextMarkSize = 0;
};

// Item arrays of an object's own in the layout of a chart's (items rearranged or chosen
// from a chart's), handed out as the items of a state.
struct TItemArrays {
  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Marks;
  std::vector<platform::TColor> Colors;              // the items' own colours, where they have them
  std::vector<const platform::TColor*> ColorBlocks;  // Colors as a state's OwnColors

  // Room for `count` items, and their own colours when `ownColors` (black until set).
  void Resize(std::size_t count, bool ownColors);
  // Item `to` becomes item k of `state`, its own colour included.
  void Put(std::size_t to, const TDataLayerState& state, std::size_t k);
  // `state` with these items in place of its own; valid until the next Resize.
  TDataLayerState Over(TDataLayerState state) const;
};

// Draws the items in array order: dkMoveTo moves the pen, dkLineTo draws a line from the
// pen position, dkMark draws the item's mark (a pixel, a glyph of MarkGlyphs or a
// character). With monochrome every item is black. The pen position, pen colour, brush
// style and font are left as the last item set them.
void DrawDataLayer(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome);

// The data items rearranged for drawing nearest in front: far to near, so that where marks
// overlap the one nearer the viewer is drawn last and wins (Rot3DDepthOrder.cpp).
class TDepthOrder {
 public:
  // The items of `state` as a state of their own, in the order of their depth (m31 x +
  // m32 y + m33 z), the farthest first; items of equal depth keep their list order, so
  // that the later one is drawn over the earlier as in list order. A mark is one unit at
  // its point's depth. A line (dkLineTo) becomes a unit of two items, a move to where the
  // item before it that moves the pen stands and the line itself, at the mean depth of its
  // two ends; a line with no such item before it draws nothing. Moves draw nothing and
  // are left out, and so are items without a draw kind. The order is the same for every
  // number of threads (1 to `threads`, 0: the machine's). The returned spans point into
  // this object and stay valid until its next Arrange or Release.
  TDataLayerState Arrange(const TDataLayerState& state, int threads);

  // Gives back the memory of the arranged items.
  void Release();

 private:
  // A unit as the sort moves it: its key, its (last) item and that item's bytes.
  struct TUnit {
    std::uint32_t Key = 0;
    std::uint32_t Item = 0;
    std::int16_t X = 0, Y = 0, Z = 0;
    std::uint8_t Flags = 0, Mark = 0;
  };

  void LineStarts(const TDataLayerState& state);
  void Units(const TDataLayerState& state, int parts);
  void Sort(int parts);
  void Unpack(const TDataLayerState& state, int parts);

  std::vector<TUnit> FUnits, FScratch;
  std::vector<std::uint32_t> FLineStart;  // for each line: the item its move goes to; empty without lines
  TItemArrays FItems;
};


// The data layer as a chart owns it: how many threads its pictures may use, and the
// private pixel layers that those threads draw into, kept from one picture to the next.
class TDataLayer {
 public:
  // Items a part of a picture gets at the least: a picture of fewer than twice as many
  // is drawn on the caller's thread alone.
  static constexpr std::size_t MinPartItems = 50'000;

  // Threads a picture may use: 0 (the default) as many as the machine has, 1 the
  // caller's thread alone. Held to 0..TThreadPool::HardwareThreads().
  int ThreadCount() const { return FThreadCount; }
  void SetThreadCount(int count);

  // Draws the items as DrawDataLayer does, in PartsFor parts.
  void Draw(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome);

  // Draws the items as DrawDataLayer does, split into `parts` runs of consecutive items
  // (held to 1..the number of items) that are drawn at the same time: the first straight
  // into the bitmap, each later one into a layer of its own, and the layers are then laid
  // over the bitmap in item order. The pixels, and the pen, brush and font the canvas is
  // left with, are those of DrawDataLayer for every number of parts. Returns when all is
  // drawn; an exception from any part reaches the caller once every part has stopped.
  void Draw(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome, int parts);

  // The parts a picture of `items` items on a bitmap of `pixels` pixels is drawn in with
  // `threads` threads (0: the machine's): at most one a thread, and each part gets at
  // least MinPartItems items and at least half as many items as the bitmap has pixels,
  // so that the layers never hold more memory than the item arrays they draw.
  static int PartsFor(std::size_t items, std::size_t pixels, int threads);

  // Draws the items nearest in front: where marks overlap, the one nearer the viewer wins,
  // and of equally near ones the later in the list, whatever the number of parts. Pixel and
  // glyph marks are drawn by depth, each pixel keeping the nearest; a list with lines,
  // moves or character marks is drawn in the order of TDepthOrder. The canvas is left as
  // drawing in that order leaves it. The memory this takes is kept until a picture is
  // drawn in list order.
  void DrawNearestInFront(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome);
  void DrawNearestInFront(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome, int parts);

 private:
  void DrawInOrder(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome, int parts);
  void ComposeNearest(const TDataLayerState& state, platform::TBitmap& bitmap, bool monochrome,
                      const std::vector<TItemView>& items);
  void PrepareLayers(std::size_t count, const platform::TBitmap& bitmap);
  void Compose(platform::TBitmap& bitmap, int bands);
  void ClearLayers();

  int FThreadCount = 0;
  // Each later part's pixels in list order, its nearest items nearest in front; untouched
  // between pictures.
  std::vector<platform::TPixmap> FLayers;
  TDepthOrder FDepthOrder;
  std::vector<std::int32_t> FDepths;  // the first part's nearest in front, all farthest between pictures
};

}  // namespace rot3d
