#pragma once
// The glyph marks of the data layer written into a canvas's pixels with the canvas's
// SetPixel rule: inside the clip, else nothing.
#include <cstddef>
#include <climits>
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

// The depths of the pixels of a view drawn nearest in front: one a pixel, at the pixel's
// place in the view's buffer (the same stride); Farthest where nothing is drawn yet.
struct TDepthView {
  std::int32_t* Depths = nullptr;
  static constexpr std::int32_t Farthest = INT32_MAX;
};

// PutPixel and PutGlyph nearest in front: a pixel is written, and its depth with it, only
// where `depth` is no farther than the depth there, so that of marks at equal depths the
// one drawn later wins.
inline void PutPixel(const platform::TPixelView& view, TDepthView depths, int bx, int by, std::uint32_t pixel,
                     std::int32_t depth) {
  if (!view.Clip.Contains(bx, by)) return;
  const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(by) * view.Stride + bx;
  if (depth <= depths.Depths[at]) depths.Depths[at] = depth, view.Bits[at] = pixel;
}
void PutGlyph(const platform::TPixelView& view, TDepthView depths, int glyph, platform::TPoint b, std::uint32_t pixel,
              std::int32_t depth);

}  // namespace rot3d
