#pragma once
// The PNG format, through libspng: 8-bit RGB, no interlacing, no extra chunks.
#include <cstdint>
#include <vector>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

// The pixels as a complete PNG file in memory. A pixmap without pixels has no PNG form:
// it raises Exception, as does any encoder failure; an allocation failure inside the
// encoder raises std::bad_alloc.
std::vector<std::uint8_t> EncodePng(const TPixmap& pixels);

}  // namespace rot3d::platform
