#pragma once
// The Windows BMP format: file header, BITMAPINFOHEADER, 24 bits a pixel, rows bottom-up
// and padded to four bytes.
#include <cstdint>
#include <vector>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

// An empty pixmap gives the 54 header bytes with a width or height of 0, which is how the
// format spells it, but which most readers refuse. Raises Exception for a picture whose
// file would exceed the format's 4 GiB.
std::vector<std::uint8_t> EncodeBmp(const TPixmap& pixels);

}  // namespace rot3d::platform
