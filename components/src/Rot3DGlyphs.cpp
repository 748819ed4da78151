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
  int Count = 0;
  std::array<TPoint, 49> Pixels{};
};

constexpr std::array<TGlyphShape, 25> GlyphShapes = [] {
  std::array<TGlyphShape, 25> result;
  for (std::size_t glyph = 0; glyph < MarkGlyphs.size(); ++glyph)
    for (int i = 0; i < 7; ++i)
      for (int b = 0; b < 7; ++b)
        if (MarkGlyphs[glyph][i] & (1u << b))
          result[glyph].Pixels[result[glyph].Count++] = {GlyphReach - b, i - GlyphReach};
  return result;
}();

// The writer of a glyph wholly inside the clip: row i covers centre + (i - 3) rows, bit b
// covers centre + 3 - b.
using TGlyphWriter = void (*)(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel);

template <std::uint8_t Bits>
void WriteGlyphRow(std::uint32_t* row, std::uint32_t pixel) {
  [&]<int... B>(std::integer_sequence<int, B...>) {
    ((Bits & (1u << B) ? void(row[GlyphReach - B] = pixel) : void()), ...);
  }(std::make_integer_sequence<int, 7>{});
}

template <std::size_t Glyph>
void WriteGlyph(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (WriteGlyphRow<MarkGlyphs[Glyph][I]>(centre + (I - GlyphReach) * stride, pixel), ...);
  }(std::make_integer_sequence<int, 7>{});
}

constexpr std::array<TGlyphWriter, 25> GlyphWriters = []<std::size_t... G>(std::index_sequence<G...>) {
  return std::array<TGlyphWriter, 25>{&WriteGlyph<G>...};
}(std::make_index_sequence<25>{});

}  // namespace

void PutGlyph(const platform::TPixelView& view, int glyph, TPoint b, std::uint32_t pixel) {
  const platform::TRect& clip = view.Clip;
  if (b.X - GlyphReach >= clip.Left && b.X + GlyphReach < clip.Right && b.Y - GlyphReach >= clip.Top &&
      b.Y + GlyphReach < clip.Bottom) {
    GlyphWriters[glyph](view.Bits + static_cast<std::ptrdiff_t>(b.Y) * view.Stride + b.X, view.Stride, pixel);
  } else {
    const TGlyphShape& shape = GlyphShapes[glyph];
    for (int j = 0; j < shape.Count; ++j) PutPixel(view, b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, pixel);
  }
}

}  // namespace rot3d
