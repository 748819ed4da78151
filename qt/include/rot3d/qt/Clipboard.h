#pragma once
// The system clipboard: pictures go there as images that other programs can paste.
#include <rot3d/platform/Clipboard.h>

namespace rot3d::qt {

// Offers the picture as image/png and image/bmp (and as Qt's image data), replacing what
// the clipboard held. Raises platform::Exception when there is no Qt application.
class TQtClipboard : public platform::TClipboard {
 public:
  void Assign(const platform::TBitmap& bitmap) override;
};

// Makes the framework's clipboard the system one, unless it already is.
void UseSystemClipboard();

}  // namespace rot3d::qt
