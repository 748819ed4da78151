#pragma once
// The system clipboard: pictures go there as images that other programs can paste.
#include "platform/Clipboard.h"

namespace host {

class TQtClipboard : public platform::TClipboard {
 public:
  void Assign(const platform::TBitmap& bitmap) override;
};

}  // namespace host
