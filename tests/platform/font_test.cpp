/*
 * Checks the conversion between a font's point size and its pixel height, both ways, with its
 * rounding and its limits.
 */
#include <rot3d/platform/Font.h>

#include <gtest/gtest.h>

#include <climits>

namespace rot3d::platform {
namespace {

TEST(Font, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
  struct TCase {
    int Points;
    int Height;  // -round(points * 96 / 72)
  };
  const TCase cases[] = {{8, -11}, {10, -13}, {12, -16}, {1, -1}, {0, 0}, {-8, 11}, {72, -96}};
  // 10 points are 13.33 pixels, stored as -13; back again, 9.75 rounds to 10.
  for (const auto& c : cases) {
    TFont font;
    font.SetSize(c.Points);
    EXPECT_EQ(font.Height(), c.Height) << c.Points;
    EXPECT_EQ(font.Size(), c.Points) << c.Points;
  }
}

TEST(Font, SizeFromHeightRoundsHalvesAwayFromZero) {
  struct TCase {
    int Height;
    int Size;  // -(height * 72 / 96), halves away from zero
  };
  const TCase cases[] = {{-2, 2}, {-6, 5}, {-10, 8}, {2, -2}, {6, -5}, {-11, 8}, {11, -8}};
  // Height -2 is 1.5 points and gives 2; height 6 is -4.5 and gives -5.
  for (const auto& c : cases) {
    TFont font;
    font.SetHeight(c.Height);
    EXPECT_EQ(font.Size(), c.Size) << c.Height;
  }
}

TEST(Font, ExtremeSizesSaturateInsteadOfOverflowing) {
  TFont font;
  font.SetSize(INT_MAX);
  // The limit is the same on both sides, so INT_MIN is not reached.
  EXPECT_EQ(font.Height(), -INT_MAX);
  font.SetSize(INT_MIN);
  EXPECT_EQ(font.Height(), INT_MAX);
  font.SetHeight(INT_MIN);
  EXPECT_EQ(font.Size(), 1610612736);  // 2^31 * 3 / 4
}

}  // namespace
}  // namespace rot3d::platform
