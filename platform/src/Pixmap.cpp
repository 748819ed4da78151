/*
 * Keeps a block of 32-bit pixels in contiguous rows and, on a change of size, retains the part
 * common to the old and new rectangles, anchored at the top left.
 */
#include <rot3d/platform/Pixmap.h>

#include <algorithm>

namespace rot3d::platform {

TPixmap::TPixmap(int width, int height, std::uint32_t fill) { Resize(width, height, fill); }

void TPixmap::Resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, fill);
  const int keepWidth = std::min(width, FWidth);
  for (int y = 0; y < std::min(height, FHeight); ++y)
    std::copy_n(Row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * width);
  // The copy above still needs the old pixels and width.
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
}

TPixelView TPixmap::View() {
  return {FPixels.data(), FWidth, FHeight, FWidth, {0, 0}, {0, 0, FWidth, FHeight}};
}

}  // namespace rot3d::platform
