#include "platform/Bitmap.h"

#include "platform/BmpFile.h"
#include "platform/Errors.h"
#include "platform/SafeSave.h"

namespace platform {

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height) {
  FPixels.Resize(width, height, 0xFFFFFF);
  FCanvas.SetView(FPixels.View());
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  if (Width() == 0 || Height() == 0) throw EWriteError(fileName, "the picture is empty");
  SaveFileSafely(fileName, EncodeBmp(FPixels));
}

}  // namespace platform
