#pragma once
// LAS point clouds (versions 1.0 to 1.4, uncompressed point formats 0 to 10), read from the
// format's published description: the public header block, then the point records.
#include <string_view>

namespace rot3d::data {

inline constexpr std::string_view LasMagic = "LASF";

}  // namespace rot3d::data
