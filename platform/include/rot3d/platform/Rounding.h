#pragma once
// The one conversion from floating point to integer: to the nearest integer, halves to the
// even neighbour (the default floating-point rounding).
#include <cmath>
#include <cstdint>
#include <limits>

namespace rot3d::platform {

// Saturated to the 32-bit range; NaN gives 0. Inline and without branches on the value's
// fraction, so that loops over many values stay fast.
inline std::int32_t RoundHalfEven(double value) {
  constexpr double Low = std::numeric_limits<std::int32_t>::min();
  constexpr double High = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  if (value <= Low) return std::numeric_limits<std::int32_t>::min();
  if (value >= High) return std::numeric_limits<std::int32_t>::max();
  // Within the range the truncation is exact and so is the fraction left over.
  auto n = static_cast<std::int64_t>(value);
  const double fraction = value - static_cast<double>(n);
  const bool odd = n & 1;
  // Counted rather than branched on: random data makes these branches unpredictable.
  n += (fraction > 0.5) - (fraction < -0.5);
  n += ((fraction == 0.5) & odd) - ((fraction == -0.5) & odd);
  return static_cast<std::int32_t>(n);
}

}  // namespace rot3d::platform
