#pragma once
// The system clipboard: pictures go there as images that other programs can paste.
#include <rot3d/platform/Clipboard.h>

namespace rot3d::host {

class TQtClipboard : public platform::TClipboard {
 public:
  void Assign(const platform::TBitmap& bitmap) override;
};

}  // namespace rot3d::host
