/*
 * Keeps one clipboard for the whole program behind a replaceable pointer, starting with an
 * in-memory one.
 */
#include <rot3d/platform/Clipboard.h>

#include <rot3d/platform/Bitmap.h>

namespace rot3d::platform {
namespace {
std::unique_ptr<TClipboard>& Current() {
  static std::unique_ptr<TClipboard> clipboard = std::make_unique<TMemoryClipboard>();
  return clipboard;
}
}  // namespace

void TMemoryClipboard::Assign(const TBitmap& bitmap) { FPicture = bitmap.Pixels(); }

TClipboard& Clipboard() { return *Current(); }

// The argument must not be null, because Clipboard() dereferences the pointer unchecked; the
// previous clipboard passes to the caller.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard) {
  std::swap(Current(), clipboard);
  return clipboard;
}

}  // namespace rot3d::platform
