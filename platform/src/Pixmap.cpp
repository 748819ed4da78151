/*
 * Holds a picture as one row-major block of 32-bit pixels, lends it out as a view and unpacks
 * pixels to RGB bytes.
 */
#include <rot3d/platform/Pixmap.h>

#include <algorithm>

#include <rot3d/platform/Avx2Clones.h>

namespace rot3d::platform {

// The caller provides room for 3 * count bytes at rgb.
ROT3D_AVX2_CLONES void PixelsToRgb(const std::uint32_t* pixels, std::size_t count, std::uint8_t* rgb) {
  for (std::size_t i = 0; i < count; ++i, rgb += 3) {
    rgb[0] = PixelRed(pixels[i]);
    rgb[1] = PixelGreen(pixels[i]);
    rgb[2] = PixelBlue(pixels[i]);
  }
}

TPixmap::TPixmap(int width, int height, std::uint32_t fill) { Resize(width, height, fill); }

void TPixmap::Resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the pixels and ignores fill.
  if (width == FWidth && height == FHeight) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, fill);
  const int keepWidth = std::min(width, FWidth);
  // Copied row by row because the row length changes; the old buffer must stay in place until this
  // is done.
  for (int y = 0; y < std::min(height, FHeight); ++y)
    std::copy_n(Row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * width);
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
}

// The view borrows the buffer, so a Resize to another size leaves it dangling.
TPixelView TPixmap::View() {
  return {FPixels.data(), FWidth, FHeight, FWidth, {0, 0}, {0, 0, FWidth, FHeight}};
}

}  // namespace rot3d::platform
