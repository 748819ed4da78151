#pragma once
// The glyph marks of the data layer written into a canvas's pixels with the canvas's
// SetPixel rule: inside the clip, else nothing.
#include <cstddef>
#include <cstdint>

#include <rot3d/platform/Pixmap.h>
#include <rot3d/platform/Types.h>

namespace rot3d {

inline constexpr std::uint8_t FirstGlyph = 1;
inline constexpr std::uint8_t LastGlyph = 25;
inline constexpr int GlyphReach = 3;  // a glyph covers its point +-3 pixels

// One pixel at buffer point (bx, by), when it lies inside the clip.
inline void PutPixel(const platform::TPixelView& view, int bx, int by, std::uint32_t pixel) {
  if (view.Clip.Contains(bx, by)) view.Bits[static_cast<std::ptrdiff_t>(by) * view.Stride + bx] = pixel;
}

// Glyph `glyph` (0..24, MarkGlyphs' index) centred on buffer point b. One wholly inside the
// clip is written by a function of its own, unrolled from the glyph's rows at compile
// time; one that meets the clip's edge, pixel by pixel.
void PutGlyph(const platform::TPixelView& view, int glyph, platform::TPoint b, std::uint32_t pixel);

}  // namespace rot3d
