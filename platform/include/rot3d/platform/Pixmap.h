#pragma once
// Pixel storage: 32 bits a pixel, 0x00RRGGBB, rows top to bottom.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <rot3d/platform/Types.h>

namespace rot3d::platform {

// The channels of a pixel 0x00RRGGBB, and a run of pixels as bytes R, G, B (PNG's and
// NumPy's layout; with AVX2 the loop becomes shuffles).
constexpr std::uint8_t PixelRed(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
constexpr std::uint8_t PixelGreen(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t PixelBlue(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }
void PixelsToRgb(const std::uint32_t* pixels, std::size_t count, std::uint8_t* rgb);

// Where a canvas draws: a pixel buffer, the buffer position of the canvas's point (0, 0),
// and the buffer pixels it may paint (always inside the buffer).
struct TPixelView {
  std::uint32_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // pixels from one row to the next
  TPoint Origin;
  TRect Clip;
};

class TPixmap {
 public:
  TPixmap() = default;
  TPixmap(int width, int height, std::uint32_t fill = 0xFFFFFF);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Rows 0..Height-1 and pixels 0..Width-1 only: checked in debug builds, not in Release.
  std::uint32_t* Row(int y) {
    assert(y >= 0 && y < FHeight);
    return FPixels.data() + static_cast<std::size_t>(y) * FWidth;
  }
  const std::uint32_t* Row(int y) const {
    assert(y >= 0 && y < FHeight);
    return FPixels.data() + static_cast<std::size_t>(y) * FWidth;
  }
  std::uint32_t At(int x, int y) const {
    assert(x >= 0 && x < FWidth);
    return Row(y)[x];
  }

  // Keeps the pixels both sizes share; new pixels get `fill`. Negative sizes count as 0.
  void Resize(int width, int height, std::uint32_t fill = 0xFFFFFF);
  TPixelView View();

  friend bool operator==(const TPixmap&, const TPixmap&) = default;

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
};

}  // namespace rot3d::platform
