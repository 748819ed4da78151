// The one conversion from floating point to integer.
#include <rot3d/platform/Rounding.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rot3d::platform {
namespace {

TEST(RoundHalfEven, IsDefinedForEveryInput) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  struct Case {
    double Value;
    std::int32_t Rounded;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. NaN gives 0, and results beyond 32
  // bits stop at the nearer limit. A plain cast of such values would be undefined behaviour.
  // 2147483646.5 is exact in a double, hence a true tie.
  const Case cases[] = {
      {0.5, 0},    {1.5, 2},     {2.5, 2},      {-0.5, 0},   {-1.5, -2},   {-2.5, -2},  {2.4999999, 2},
      {2.5000001, 3}, {-7.2, -7}, {6666.666, 6667}, {nan, 0}, {inf, hi},    {-inf, lo},  {1e300, hi},
      {-1e300, lo}, {2147483646.5, 2147483646}, {2147483647.4, hi}, {-2147483648.6, lo},
  };
  for (const auto& k : cases) EXPECT_EQ(RoundHalfEven(k.Value), k.Rounded) << k.Value;
}

}  // namespace
}  // namespace rot3d::platform
