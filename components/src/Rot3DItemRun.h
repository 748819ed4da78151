#pragma once
// A run of consecutive items of the data layer drawn on one canvas: the single thread's
// whole picture, or one part of a picture drawn on several threads.
#include <cstddef>

#include <rot3d/components/Rot3DDataLayer.h>
#include <rot3d/platform/Canvas.h>

#include "Rot3DGlyphs.h"

namespace rot3d {

// Items [First, End) of the arrays.
struct TItemRun {
  std::size_t First = 0;
  std::size_t End = 0;
};

// What drawing a run of items changed of the canvas state that later drawing sees.
struct TRunEffects {
  bool PenColor = false;   // a line or a mark set the pen colour
  bool PenMoved = false;   // a move, a line or a character mark moved the pen
  bool Character = false;  // a character mark set the font and cleared the brush
};

// The canvas attributes that a run changed (effects) take the values it left them at
// (end). A run changes no font's name.
void TakeOver(platform::TCanvas& canvas, const TRunEffects& effects, const platform::TCanvasState& end);

// A layer pixel that no item painted. Painted pixels are 0x00RRGGBB, so a set top byte
// tells them apart.
inline constexpr std::uint32_t Untouched = 0xFF000000u;

// The painted pixels of a layer row laid over the picture's.
inline void LayRow(const std::uint32_t* layer, std::uint32_t* picture, int width) {
  for (int x = 0; x < width; ++x) picture[x] = (layer[x] & Untouched) ? picture[x] : layer[x];
}

// Moves, lines and character marks leave the pen on a point of their own; nothing else
// moves it.
bool MovesPen(std::uint8_t flags, std::uint8_t code);

// The items of the state: the length of its shortest array.
std::size_t ItemCount(const TDataLayerState& state);

// Draws the run's items in array order as DrawDataLayer does. A run that does not follow
// the items before it on the same canvas (followsEarlierItems false) does not know where
// they left the pen: it works that out only when a line needs it, from the last earlier
// item that moved the pen (or, when none did, from the canvas, which holds the pen as it
// was before the first item).
TRunEffects DrawItemRun(const TDataLayerState& state, platform::TCanvas& canvas, bool monochrome,
                        bool followsEarlierItems, TItemRun run);

// Nearest in front: whether every item of the run is a pixel or glyph mark or draws
// nothing, so that the items can be drawn by depth without any order (DrawNearestRun).
bool OnlyShapeMarks(const TDataLayerState& state, TItemRun run);

// The mark of a run nearest the viewer, of equally near ones the latest, whose colour is
// the pen's after the run.
struct TNearestMark {
  bool Found = false;
  std::int32_t Depth = 0;
  platform::TColor Color = platform::clBlack;
};

// Draws the run's marks (pixels and glyphs only, see OnlyShapeMarks) on the view nearest
// in front: a pixel takes a mark's colour where the mark's depth is no farther than what
// `depths` holds there.
TNearestMark DrawNearestRun(const TDataLayerState& state, const platform::TPixelView& view, TDepthView depths,
                            bool monochrome, TItemRun run);
// The same into a plane of nearest items, for a part that does not draw into the picture
// (see NearestItems); the view gives the clip and the layout of the plane.
TNearestMark DrawNearestRun(const TDataLayerState& state, const platform::TPixelView& view, const TItemView& items,
                            bool monochrome, TItemRun run);

// The plane `plane` of the nearest items of a run of the state, all None to begin with.
TItemView NearestItems(const TDataLayerState& state, std::uint32_t* plane, TItemRun run);

// Lays the pixels of a row of a plane of nearest items (the row starting at `row` in the
// plane) over the picture's row where they are no farther than `front`, which takes their
// depths, in the colours the items are drawn in; the row of the plane is left all None.
void LayNearestRow(const TDataLayerState& state, bool monochrome, const TItemView& items, std::ptrdiff_t row,
                   std::int32_t* front, std::uint32_t* picture, int width);

}  // namespace rot3d
