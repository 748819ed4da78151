/*
 * Ties a pixel buffer to the canvas that paints on it and saves it as an image file.
 */
#include <rot3d/platform/Bitmap.h>

#include <rot3d/platform/Errors.h>
#include <rot3d/platform/SafeSave.h>

namespace rot3d::platform {

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height) {
  FPixels.Resize(width, height, 0xFFFFFF);
  // The canvas keeps a raw pixel pointer, so each resize must renew its view.
  FCanvas.SetView(FPixels.View());
}

void TBitmap::SaveToFile(const std::string& fileName, TImageFormat format, int scale) const {
  if (Width() == 0 || Height() == 0) throw EWriteError(fileName, "the picture is empty");
  SaveFileSafely(fileName, EncodeImage(FPixels, format, scale));
}

}  // namespace rot3d::platform
