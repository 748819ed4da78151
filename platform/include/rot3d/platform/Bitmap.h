#pragma once
// An off-screen picture with its own canvas. Resizing keeps the canvas state (pen,
// brush, font, pen position) and the pixels both sizes share; new pixels are white.
#include <cstdint>
#include <string>
#include <utility>

#include <rot3d/platform/Canvas.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FPixels.Width(); }
  int Height() const { return FPixels.Height(); }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  void SetSize(int width, int height);

  TCanvas& Canvas() { return FCanvas; }
  const TCanvas& Canvas() const { return FCanvas; }
  const TPixmap& Pixels() const { return FPixels; }
  std::uint32_t* ScanLine(int y) { return FPixels.Row(y); }
  // Exchanges the pixels with `other`, of any size, so that a picture is handed on without
  // a copy; the canvas keeps its state and draws on the pixels it holds now.
  void SwapPixels(TPixmap& other) {
    std::swap(FPixels, other);
    FCanvas.SetView(FPixels.View());
  }

  // Writes a 24-bit Windows BMP (or an 8-bit RGB PNG), enlarged by `scale`, through a
  // temporary file renamed over the target, so that a failed save leaves any earlier file
  // untouched. Raises EFCreateError when the file cannot be created and EWriteError when
  // writing fails. A bitmap without pixels has no readable picture file: saving it raises
  // EWriteError and leaves the target alone, as a scale outside 1..MaxImageScale raises
  // Exception.
  void SaveToFile(const std::string& fileName, TImageFormat format = TImageFormat::ifBmp, int scale = 1) const;

 private:
  TPixmap FPixels;
  TCanvas FCanvas;
};

}  // namespace rot3d::platform
