#pragma once
// The Windows BMP format: file header, BITMAPINFOHEADER, 24 bits a pixel, rows bottom-up
// and padded to four bytes.
#include <cstdint>
#include <vector>

#include "platform/Pixmap.h"

namespace platform {

std::vector<std::uint8_t> EncodeBmp(const TPixmap& pixels);

}  // namespace platform
