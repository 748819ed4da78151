#include "Pixels.h"

#include <rot3d/platform/Avx2Clones.h>

namespace rot3d::python {

// With AVX2 the compiler turns the loop into shuffles.
ROT3D_AVX2_CLONES void CopyRgb(const std::uint32_t* in, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i, out += 3) {
    out[0] = static_cast<std::uint8_t>(in[i] >> 16);
    out[1] = static_cast<std::uint8_t>(in[i] >> 8);
    out[2] = static_cast<std::uint8_t>(in[i]);
  }
}

}  // namespace rot3d::python
