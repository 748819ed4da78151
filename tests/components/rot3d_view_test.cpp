// The integer rotation matrix, the cube corners, the projection and the screen clamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>

#include "CountingChart.h"
#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using testing::CountingChart;
using Matrix = std::array<std::int32_t, 9>;

// Checks the path from view angles to screen pixels: the angles give an integer matrix scaled by
// 500, its first two rows divided by ViewDistance give the offset from the centre, and the third
// row gives the depth. Most expected numbers can be worked out by hand because the angles are set
// to 0, which leaves 500 on the diagonal. Box corners and the clamp of screen coordinates are
// tested on their own. The last test runs a large data set through scaling and projection
// together.
TEST(Rot3DView, MatrixRowsOfTheWorkedAngles) {
  struct Case {
    double X, Y, Z;
    Matrix Rows;
  };
  const Case cases[] = {
      {0, 0, 0, {500, 0, 0, 0, 500, 0, 0, 0, 500}},
      {90, 0, 0, {500, 0, 0, 0, 0, -500, 0, 500, 0}},
      {0, 90, 0, {0, 0, 500, 0, 500, 0, -500, 0, 0}},
      {0, 0, 90, {0, -500, 0, 500, 0, 0, 0, 0, 500}},
      {60, 45, 15, {342, 231, 283, 92, 321, -373, -354, 306, 177}},
      {170, -10, 15, {476, 113, 105, 127, -480, -62, 87, 86, -485}},
      {360, 360, 360, {500, 0, 0, 0, 500, 0, 0, 0, 500}},
      {-360, 720, 1080, {500, 0, 0, 0, 500, 0, 0, 0, 500}},
  };
  for (const auto& k : cases) {
    CountingChart c;
    c.SetViewAngles(k.X, k.Y, k.Z);
    EXPECT_EQ(c.RotMatrix(), k.Rows) << k.X << ", " << k.Y << ", " << k.Z;
  }
}

// A single angle write recomputes the matrix from the angle just stored.
TEST(Rot3DView, EachAngleWriteRecomputesTheMatrixFromItsNewAngle) {
  // Set is a pointer to a member function, so one loop can call all three setters.
  struct Case {
    const char* Name;
    void (TRot3D::*Set)(double);
    Matrix Rows;
  };
  const Case cases[] = {
      {"ViewAngleX", &TRot3D::SetViewAngleX, {500, 0, 0, 0, 0, -500, 0, 500, 0}},
      {"ViewAngleY", &TRot3D::SetViewAngleY, {0, 0, 500, 0, 500, 0, -500, 0, 0}},
      {"ViewAngleZ", &TRot3D::SetViewAngleZ, {0, -500, 0, 500, 0, 0, 0, 0, 500}},
  };
  for (const auto& k : cases) {
    CountingChart c;
    // Starts from the identity so that a single 90 degree turn gives rows of 0 and 500 only. A
    // matrix computed before the new angle was stored would still be the identity.
    c.SetViewAngles(0, 0, 0);
    (c.*k.Set)(90);
    EXPECT_EQ(c.RotMatrix(), k.Rows) << k.Name;
  }
}

// No setter is called here, so the matrix must come from construction; the rows equal those of the
// angles 60, 45, 15 in the table above.
TEST(Rot3DView, NewChartHasTheMatrixOfItsAngles) {
  CountingChart c;
  EXPECT_EQ(c.RotMatrix(), (Matrix{342, 231, 283, 92, 321, -373, -354, 306, 177}));
}

TEST(Rot3DView, DepthIsTheThirdRow) {
  CountingChart c;  // third row (-354, 306, 177)
  EXPECT_EQ(c.Depth(1, 0, 0), -354);
  // The depth is not divided by ViewDistance: -141600 - 122400 + 70800 = -193200.
  EXPECT_EQ(c.Depth(400, -400, 400), -354 * 400 - 306 * 400 + 177 * 400);
}

TEST(Rot3DView, ProjectionTruncatesTowardsZero) {
  CountingChart c;
  c.SetViewAngles(0, 0, 0);
  // 500000 / 3000 = 166.67: +166 and -166, not -167.
  EXPECT_EQ(c.ProjectPoint(1000, 0, 0), (TPoint{391, 150}));
  // Truncation applies to the offset before the centre is added: 225 - 166 = 59. Rounding down
  // would give 58.
  EXPECT_EQ(c.ProjectPoint(-1000, 0, 0), (TPoint{59, 150}));
  EXPECT_EQ(c.ProjectPoint(0, 1000, 0), (TPoint{225, 316}));
  EXPECT_EQ(c.ProjectPoint(0, 0, 1000), (TPoint{225, 150}));  // depth only
}

TEST(Rot3DView, ProjectionUsesCurrentCentreAndDistance) {
  CountingChart c;
  c.SetViewAngles(0, 0, 0);
  c.SetMagnification(5);  // ViewDistance 400
  c.SetCentX(0);
  c.SetCentY(300);
  // The offset is 500 * 1000 / 400 = 1250 on each axis, so y is 300 - 1250 = -950. Points outside
  // the chart are returned as they are, without clamping.
  EXPECT_EQ(c.ProjectPoint(1000, -1000, 0), (TPoint{1250, -950}));
  EXPECT_EQ(c.ProjectPoint(-2000, 0, 0), (TPoint{-2500, 300}));
}

// Coordinates far beyond the model range wrap as 32-bit arithmetic does, without
// undefined behaviour: 500 * (2^31 - 1) is -500 modulo 2^32.
TEST(Rot3DView, ProjectionOfOutOfRangeCoordinatesIsDefined) {
  CountingChart c;
  c.SetViewAngles(0, 0, 0);
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // The wrapped product -500 divided by 3000 truncates to 0, which leaves the centre. The depth
  // below has no division and shows the -500 itself.
  EXPECT_EQ(c.ProjectPoint(big, 0, 0), (TPoint{225, 150}));
  EXPECT_EQ(c.Depth(0, 0, big), -500);
}

// Bit 4 of the index selects the sign of x, bit 2 that of y and bit 1 that of z. Index 5 is 4 + 1,
// so x and z are positive and y is negative; index 6 is 4 + 2, so only z is negative.
TEST(Rot3DView, CornerIndexBitsGiveTheSignsOfTheHalfBoxSize) {
  CountingChart c;  // HalfBoxSize 400
  EXPECT_EQ(c.BoxCorners()[0], (TPoint3{-400, -400, -400}));
  EXPECT_EQ(c.BoxCorners()[5], (TPoint3{400, -400, 400}));
  EXPECT_EQ(c.BoxCorners()[6], (TPoint3{400, 400, -400}));
  EXPECT_EQ(c.BoxCorners()[7], (TPoint3{400, 400, 400}));
  c.SetBoundBoxSize(0);
  for (const auto& corner : c.BoxCorners()) EXPECT_EQ(corner, (TPoint3{0, 0, 0}));
}

TEST(Rot3DView, ClampScreenPointHoldsEachCoordinateToThirtyThousand) {
  struct Case {
    std::int32_t X, Y, ClampedX, ClampedY;
  };
  const Case cases[] = {
      {-30001, 30001, -30000, 30000}, {-1000000, 2000000, -30000, 30000}, {40000, -40000, 30000, -30000},
      {-30000, 30000, -30000, 30000}, {30000, -30000, 30000, -30000},     {0, 0, 0, 0},
      {123, -456, 123, -456},
  };
  for (const auto& k : cases) {
    // ClampScreenPoint changes its arguments in place, so the values are copied out of the
    // constant table first.
    std::int32_t x = k.X, y = k.Y;
    TRot3D::ClampScreenPoint(x, y);
    EXPECT_EQ(x, k.ClampedX) << k.X << ", " << k.Y;
    EXPECT_EQ(y, k.ClampedY) << k.X << ", " << k.Y;
  }
}

// A million items, spread over -1e6..1e6 with some far outliers: every scaled coordinate
// lies in -1000..1000, so every projection stays within a few thousand pixels.
TEST(Rot3DView, AMillionPointsAppendRescaleAndProject) {
  constexpr std::size_t n = 1'000'000;
  CountingChart c;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    // Every thousandth x is 1e300, far beyond any integer type, so the rescaling has to bring it
    // into range before it is stored in 16 bits.
    c.AddMarkedPoint(i % 1000 == 0 ? 1e300 : t, -t * 3, std::fmod(t * 7919.0, 2e6) - 1e6, 1);
  }
  c.MakeVisible();
  ASSERT_EQ(c.ItemCount(), n);
  c.SetMagnification(5);  // the largest picture: ViewDistance 400
  std::int32_t lowest = 0, highest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::int16_t v : {c.ItemX()[i], c.ItemY()[i], c.ItemZ()[i]}) {
      lowest = std::min<std::int32_t>(lowest, v);
      highest = std::max<std::int32_t>(highest, v);
    }
    const TPoint p = c.ProjectPoint(c.ItemX()[i], c.ItemY()[i], c.ItemZ()[i]);
    // With coordinates up to 1000 and a matrix row of length about 500, an offset is at most about
    // 500 * 1000 * sqrt(3) / 400 = 2165 pixels, so 4000 leaves ample room. ASSERT stops at the
    // first bad item instead of reporting up to a million.
    ASSERT_LE(std::abs(p.X - c.CentX()), 4000) << i;
    ASSERT_LE(std::abs(p.Y - c.CentY()), 4000) << i;
  }
  EXPECT_GE(lowest, -1000);
  EXPECT_LE(highest, 1000);
}

}  // namespace
}  // namespace rot3d
