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

// The nearest items of a view drawn nearest in front, for a part of a picture that draws
// into a plane of its own: one key a pixel, at the pixel's place in the view's buffer, or
// None where nothing is drawn yet. A key holds the number of the item, counted from
// `First`, in its low IndexBits bits, and above them the item's depth cut short: its
// distance from the nearest depth of the part's items, Nearest, shifted right by Shift,
// which is chosen so that every key stays below None. A key of a smaller cut depth is
// nearer; of equal cut depths, the depths are worked out again from the items' points. So
// the plane costs what a layer of pixels costs, and most comparisons are those of two
// numbers, as with a plane of depths.
struct TItemView {
  static constexpr std::uint32_t None = 0xFF000000u;  // Untouched, so that a layer serves as a plane

  std::uint32_t* Items = nullptr;
  std::size_t First = 0;
  const std::int16_t *X = nullptr, *Y = nullptr, *Z = nullptr;
  std::int32_t A = 0, B = 0, C = 0;  // the depth's row of the matrix
  std::int32_t Nearest = 0;
  int IndexBits = 0, Shift = 0;

  // The item of a key, and its depth.
  std::size_t Item(std::uint32_t key) const { return First + (key & ((std::uint32_t{1} << IndexBits) - 1)); }
  std::int32_t Depth(std::uint32_t key) const {
    const std::size_t k = Item(key);
    return A * X[k] + B * Y[k] + C * Z[k];
  }
  // The key of item First + item at `depth`.
  std::uint32_t Key(std::uint32_t item, std::int32_t depth) const {
    return (static_cast<std::uint32_t>(depth - Nearest) >> Shift << IndexBits) | item;
  }
  // Whether the item of `key`, at `depth`, wins a pixel that holds `there`: it is no
  // farther than the item there. Items are drawn in list order, so a key of the same cut
  // depth as the one there is larger, and a smaller key is nearer; None's cut depth is
  // larger than any key's.
  bool Wins(std::uint32_t there, std::uint32_t key, std::int32_t depth) const {
    return key < there || (((key ^ there) >> IndexBits) == 0 && depth <= Depth(there));
  }
};

// PutPixel and PutGlyph into the nearest items: the pixel takes `key` where it wins.
inline void PutPixel(const platform::TPixelView& view, const TItemView& items, int bx, int by, std::uint32_t key,
                     std::int32_t depth) {
  if (!view.Clip.Contains(bx, by)) return;
  const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(by) * view.Stride + bx;
  if (items.Wins(items.Items[at], key, depth)) items.Items[at] = key;
}
void PutGlyph(const platform::TPixelView& view, const TItemView& items, int glyph, platform::TPoint b,
              std::uint32_t key, std::int32_t depth);

}  // namespace rot3d
