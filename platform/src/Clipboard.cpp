#include "platform/Clipboard.h"

#include "platform/Bitmap.h"

namespace platform {
namespace {
std::unique_ptr<TClipboard>& Current() {
  static std::unique_ptr<TClipboard> clipboard = std::make_unique<TMemoryClipboard>();
  return clipboard;
}
}  // namespace

void TMemoryClipboard::Assign(const TBitmap& bitmap) { FPicture = bitmap.Pixels(); }

TClipboard& Clipboard() { return *Current(); }

std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard) {
  std::swap(Current(), clipboard);
  return clipboard;
}

}  // namespace platform
