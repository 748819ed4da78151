/*
 * Writes the 7 x 7 mark glyphs into a pixel buffer in three ways: plainly, nearest in front by a
 * plane of depths, and nearest in front by a plane of item keys. Each PutGlyph first asks whether
 * the glyph's whole square lies in the clip. If so, it calls the glyph's unrolled writer with a
 * small plot object that holds the target and puts pixels without a clip test; otherwise it walks
 * the glyph's list of offsets through the matching PutPixel. A plot and its PutPixel must keep the
 * same rule, or marks would change where they meet the clip's edge.
 */
#include "Rot3DGlyphs.h"

#include <array>
#include <utility>

#include <rot3d/components/Rot3DDataLayer.h>

namespace rot3d {

using platform::TPoint;

namespace {

// The pixels of one glyph as offsets from its point, row by row: row i of the table
// (i = 0..6) covers y + i - 3, bit b of a row covers x + 3 - b.
struct TGlyphShape {
  // The entries of Pixels in use; those after them stay (0, 0) and are not to be drawn.
  int Count = 0;
  std::array<TPoint, 49> Pixels{};
};

// Bit 6 of row 0, for example, gives the offset (-3, -3), the glyph's top left corner.
constexpr std::array<TGlyphShape, 25> GlyphShapes = [] {
  std::array<TGlyphShape, 25> result;
  for (std::size_t glyph = 0; glyph < MarkGlyphs.size(); ++glyph)
    for (int i = 0; i < 7; ++i)
      for (int b = 0; b < 7; ++b)
        if (MarkGlyphs[glyph][i] & (1u << b))
          result[glyph].Pixels[result[glyph].Count++] = {GlyphReach - b, i - GlyphReach};
  return result;
}();

// How a glyph writer puts one pixel at an offset from the glyph's centre: plainly, or
// nearest in front.
struct TPlainPlot {
  std::uint32_t* Centre;
  std::uint32_t Pixel;
  void operator()(std::ptrdiff_t offset) const { Centre[offset] = Pixel; }
};

struct TNearestPlot {
  std::uint32_t* Centre;
  std::int32_t* DepthCentre;
  std::uint32_t Pixel;
  std::int32_t Depth;
  void operator()(std::ptrdiff_t offset) const {
    // Equal depths pass, so that the later mark wins here as in PutPixel.
    if (Depth <= DepthCentre[offset]) DepthCentre[offset] = Depth, Centre[offset] = Pixel;
  }
};

// Centre is an index, not a pointer, because Wins also needs the view's item arrays to work out
// the depth of the key already there.
struct TNearestItemPlot {
  const TItemView& Items;
  std::ptrdiff_t Centre;
  std::uint32_t Key;
  std::int32_t Depth;
  void operator()(std::ptrdiff_t offset) const {
    std::uint32_t& there = Items.Items[Centre + offset];
    if (Items.Wins(there, Key, Depth)) there = Key;
  }
};

// The writer of a glyph wholly inside the clip: row i covers centre + (i - 3) rows, bit b
// covers centre + 3 - b.
template <class Plot>
using TGlyphWriter = void (*)(const Plot& plot, std::ptrdiff_t stride);

// Bits is a template argument, so each test is settled at compile time and only the set bits leave
// a plot call.
template <std::uint8_t Bits, class Plot>
void WriteGlyphRow(const Plot& plot, std::ptrdiff_t row) {
  [&]<int... B>(std::integer_sequence<int, B...>) {
    ((Bits & (1u << B) ? plot(row + GlyphReach - B) : void()), ...);
  }(std::make_integer_sequence<int, 7>{});
}

template <std::size_t Glyph, class Plot>
void WriteGlyph(const Plot& plot, std::ptrdiff_t stride) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (WriteGlyphRow<MarkGlyphs[Glyph][I]>(plot, (I - GlyphReach) * stride), ...);
  }(std::make_integer_sequence<int, 7>{});
}

// In the order of MarkGlyphs, so that one glyph number serves both this table and GlyphShapes.
template <class Plot>
constexpr std::array<TGlyphWriter<Plot>, 25> GlyphWriters = []<std::size_t... G>(std::index_sequence<G...>) {
  return std::array<TGlyphWriter<Plot>, 25>{&WriteGlyph<G, Plot>...};
}(std::make_index_sequence<25>{});

// Right and Bottom are exclusive: in a clip from 0 to 10, centres 3 to 6 pass, while 7 would reach
// pixel 10.
bool WhollyInside(const platform::TRect& clip, TPoint b) {
  return b.X - GlyphReach >= clip.Left && b.X + GlyphReach < clip.Right && b.Y - GlyphReach >= clip.Top &&
         b.Y + GlyphReach < clip.Bottom;
}

}  // namespace

void PutGlyph(const platform::TPixelView& view, int glyph, TPoint b, std::uint32_t pixel) {
  // Widened before the multiplication. Near the clip's edge this place may lie outside the buffer,
  // so it becomes a pointer only in the branch wholly inside.
  const std::ptrdiff_t centre = static_cast<std::ptrdiff_t>(b.Y) * view.Stride + b.X;
  if (WhollyInside(view.Clip, b)) {
    GlyphWriters<TPlainPlot>[glyph]({view.Bits + centre, pixel}, view.Stride);
  } else {
    const TGlyphShape& shape = GlyphShapes[glyph];
    for (int j = 0; j < shape.Count; ++j) PutPixel(view, b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, pixel);
  }
}

void PutGlyph(const platform::TPixelView& view, TDepthView depths, int glyph, TPoint b, std::uint32_t pixel,
              std::int32_t depth) {
  const std::ptrdiff_t centre = static_cast<std::ptrdiff_t>(b.Y) * view.Stride + b.X;
  if (WhollyInside(view.Clip, b)) {
    // One centre serves both planes, as the depths share the view's stride.
    GlyphWriters<TNearestPlot>[glyph]({view.Bits + centre, depths.Depths + centre, pixel, depth}, view.Stride);
  } else {
    const TGlyphShape& shape = GlyphShapes[glyph];
    for (int j = 0; j < shape.Count; ++j)
      PutPixel(view, depths, b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, pixel, depth);
  }
}

void PutGlyph(const platform::TPixelView& view, const TItemView& items, int glyph, TPoint b, std::uint32_t key,
              std::int32_t depth) {
  if (WhollyInside(view.Clip, b)) {
    // The key already holds the cut depth; the full depth goes along to settle equal cut depths.
    GlyphWriters<TNearestItemPlot>[glyph]({items, static_cast<std::ptrdiff_t>(b.Y) * view.Stride + b.X, key, depth},
                                          view.Stride);
  } else {
    const TGlyphShape& shape = GlyphShapes[glyph];
    for (int j = 0; j < shape.Count; ++j)
      PutPixel(view, items, b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, key, depth);
  }
}

}  // namespace rot3d
