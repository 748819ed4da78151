#pragma once
// The application-wide clipboard. Headless, it keeps the last picture in memory; a
// window host installs the system clipboard in its place.
#include <memory>
#include <optional>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

class TBitmap;

class TClipboard {
 public:
  virtual ~TClipboard() = default;
  // Replaces whatever the clipboard held with a copy of the picture.
  virtual void Assign(const TBitmap& bitmap) = 0;
};

class TMemoryClipboard : public TClipboard {
 public:
  void Assign(const TBitmap& bitmap) override;
  const std::optional<TPixmap>& Picture() const { return FPicture; }

 private:
  std::optional<TPixmap> FPicture;
};

TClipboard& Clipboard();
// Installs a new clipboard and returns the one it replaces.
std::unique_ptr<TClipboard> SetClipboard(std::unique_ptr<TClipboard> clipboard);

}  // namespace rot3d::platform
