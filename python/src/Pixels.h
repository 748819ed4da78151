#pragma once
#include <cstddef>
#include <cstdint>

namespace rot3d::python {

// Pixels 0x00RRGGBB as bytes R, G, B, the layout of the module's pictures.
void CopyRgb(const std::uint32_t* in, std::size_t count, std::uint8_t* out);

}  // namespace rot3d::python
