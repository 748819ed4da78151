/*
 * Checks the generator behind demo::Random, whose state is the global RandSeed; each test resets
 * it first, so the order of the tests doesn't matter.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The first outputs of SplitMix64 from seed 0, as published with the generator.
TEST(Random, FollowsTheSplitMixSequenceFromTheFixedSeed) {
  demo::RandSeed = demo::InitialRandSeed;
  // The shift keeps the top 53 bits, which a double holds exactly, so plain equality works.
  EXPECT_EQ(demo::Random(), static_cast<double>(0xE220A8397B1DCDAFull >> 11) * 0x1.0p-53);
  EXPECT_EQ(demo::Random(), static_cast<double>(0x6E789E6AA1B965F4ull >> 11) * 0x1.0p-53);
}

TEST(Random, StaysInsideTheUnitInterval) {
  demo::RandSeed = demo::InitialRandSeed;
  double low = 1, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = demo::Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
}

}  // namespace
