// Finding the mark under the pointer: positions as the projection rule gives them, the
// ranking by distance, depth and item order, and an index that follows the view.
#include <gtest/gtest.h>
#include <rot3d/components/Rot3DPick.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "CountingChart.h"

namespace rot3d {
namespace {

using testing::CountingChart;

// A 450 x 300 chart seen from angles (0, 0, 0) at the default ViewDistance 3000, origin at
// (225, 150): the matrix is 500 times the identity. Each mark p comes with a move-to item
// at -p, and two move-to items span -1000..1000 on every axis, so that the mean is 0 and
// the scale 1/2: a mark at 12 * (dx, dy) lands on (225 + dx, 150 + dy), and its depth is
// 250 z.
void Prepare(TRot3D& chart) {
  chart.SetViewAngles(0, 0, 0);
  chart.AddMoveTo(-1000, -1000, -1000);
  chart.AddMoveTo(1000, 1000, 1000);
}

// A mark at (x, y, z) in the caller's units with its counterpart at -p; returns its item.
std::size_t AddMark(TRot3D& chart, double x, double y, double z) {
  chart.AddMarkedPoint(x, y, z, 1);
  chart.AddMoveTo(-x, -y, -z);
  return chart.DataList().Size() - 2;
}

class PickFixture : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(chart); }
  // A mark at screen offset (dx, dy) from the origin.
  std::size_t Mark(int dx, int dy, double z = 0) { return AddMark(chart, 12.0 * dx, 12.0 * dy, z); }
  std::optional<std::size_t> PickAt(int dx, int dy, int radius) {
    return picker.Pick(chart, 225 + dx, 150 + dy, radius);
  }

  CountingChart chart;
  TPointPicker picker;
};

TEST_F(PickFixture, FindsTheMarkWithinTheRadiusByTheProjectionRule) {
  const std::size_t a = Mark(10, 0);
  // Scaled (-63, 180): x = 225 + (500 * -63) / 3000 = 225 - 10.5, truncated to 215, not 214.
  const std::size_t truncated = AddMark(chart, -126, 360, 0);
  chart.MakeVisible();
  struct Case {
    int Dx, Dy, Radius;
    std::optional<std::size_t> Found;
  };
  const Case cases[] = {
      {10, 0, 0, a},             // on the point
      {13, 4, 5, a},             // 5 pixels away, radius 5
      {13, 4, 4, std::nullopt},  // 5 pixels away, radius 4
      {-10, 30, 0, truncated},   // truncation towards zero
      {-11, 30, 0, std::nullopt},
      {100, 100, 16, std::nullopt},
      {-226, 0, 16, std::nullopt},  // outside the chart
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickAt(c.Dx, c.Dy, c.Radius), c.Found) << c.Dx << ", " << c.Dy << " r " << c.Radius;
}

TEST_F(PickFixture, RanksByDistanceThenDepthThenTheLaterItem) {
  const std::size_t farBehind = Mark(0, 0, 400);
  const std::size_t near = Mark(0, 0, -200);
  const std::size_t behind = Mark(0, 0, 100);
  const std::size_t twinFirst = Mark(20, 0, 0);
  const std::size_t twinSecond = Mark(20, 0, 0);
  const std::size_t closeButDeep = Mark(40, 0, 800);
  const std::size_t offByTwoInFront = Mark(42, 0, -800);
  chart.MakeVisible();
  (void)farBehind, (void)behind, (void)twinFirst, (void)offByTwoInFront;
  EXPECT_EQ(PickAt(0, 0, 3), near);           // three on one pixel: the nearest the viewer
  EXPECT_EQ(PickAt(20, 0, 3), twinSecond);    // equal in everything: drawn last
  EXPECT_EQ(PickAt(40, 0, 3), closeButDeep);  // distance before depth
  EXPECT_EQ(PickAt(42, 0, 3), offByTwoInFront);
}

TEST_F(PickFixture, FindsOnlyDrawnMarks) {
  chart.AddMoveTo(0, 0, 0);  // item at the origin, not a mark
  chart.AddDrawTo(24, 0, 0);
  chart.AddMarkedPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1);  // kept, never drawn
  chart.MakeVisible();
  for (int dx : {0, 2}) EXPECT_EQ(PickAt(dx, 0, 16), std::nullopt) << dx;
  // The non-finite mark sits at the origin of the item arrays without a draw kind.
  EXPECT_EQ(chart.ItemFlags().back() & DrawKindMask, 0);
}

TEST_F(PickFixture, FindsMarksJustOutsideTheChartFromItsBorder) {
  chart.SetCentX(5);
  const std::size_t left = Mark(-8, 0);  // at x = -3
  chart.MakeVisible();
  EXPECT_EQ(picker.Pick(chart, 0, 150, 3), left);
  EXPECT_EQ(picker.Pick(chart, 0, 150, 2), std::nullopt);
}

TEST(Pick, FollowsEveryChangeOfTheView) {
  struct Case {
    const char* Change;
    void (*Apply)(TRot3D&);
    int X, Y;  // where the mark is afterwards
  };
  const Case cases[] = {
      // (0, 0, 90): screen x = -500 y, screen y = 500 x: the mark at scaled (60, 0, 0) goes 10 down.
      {"angles", [](TRot3D& c) { c.SetViewAngles(0, 0, 90); }, 225, 160},
      // ViewDistance 1500: twice as far from the origin.
      {"magnification", [](TRot3D& c) { c.SetMagnification(2000.0 / 1500); }, 245, 150},
      {"origin", [](TRot3D& c) { c.SetCentX(100); }, 110, 150},
      {"origin and size", [](TRot3D& c) { c.SetBounds(0, 0, 200, 300), c.SetCentX(150); }, 160, 150},
  };
  for (const Case& c : cases) {
    CountingChart chart;
    Prepare(chart);
    const std::size_t a = AddMark(chart, 120, 0, 0);
    chart.MakeVisible();
    TPointPicker picker;
    ASSERT_EQ(picker.Pick(chart, 235, 150, 0), a) << c.Change;
    c.Apply(chart);
    EXPECT_EQ(picker.Pick(chart, c.X, c.Y, 0), a) << c.Change;
    EXPECT_EQ(picker.Pick(chart, 235, 150, 0), std::nullopt) << c.Change;
  }
}

TEST_F(PickFixture, ResetIndexesNewItemArrays) {
  Mark(10, 0);
  chart.MakeVisible();
  ASSERT_TRUE(PickAt(10, 0, 0));
  chart.ClearData();
  chart.AddMoveTo(-1000, -1000, -1000);
  chart.AddMoveTo(1000, 1000, 1000);
  const std::size_t moved = Mark(-10, 0);  // as many items as before
  chart.MakeVisible();
  picker.Reset();
  EXPECT_EQ(PickAt(10, 0, 0), std::nullopt);
  EXPECT_EQ(PickAt(-10, 0, 0), moved);
}

// The projection and the ranking written out from the rules, over every item.
std::optional<std::size_t> EveryItem(const TRot3D& chart, int x, int y, int radius) {
  const auto& m = chart.RotMatrix();
  std::optional<std::size_t> best;
  std::int64_t bestDistance = 0;
  std::int32_t bestDepth = 0;
  for (std::size_t i = 0; i < chart.ItemCount(); ++i) {
    if ((chart.ItemFlags()[i] & 0xE0) != 0x60) continue;
    const std::int32_t ix = chart.ItemX()[i], iy = chart.ItemY()[i], iz = chart.ItemZ()[i];
    const auto clamp = [](std::int32_t v) { return v < -30000 ? -30000 : v > 30000 ? 30000 : v; };
    const std::int32_t px = clamp(chart.CentX() + (m[0] * ix + m[1] * iy + m[2] * iz) / chart.ViewDistance());
    const std::int32_t py = clamp(chart.CentY() + (m[3] * ix + m[4] * iy + m[5] * iz) / chart.ViewDistance());
    const std::int32_t depth = m[6] * ix + m[7] * iy + m[8] * iz;
    const std::int64_t d2 = std::int64_t{px - x} * (px - x) + std::int64_t{py - y} * (py - y);
    if (d2 > std::int64_t{radius} * radius) continue;
    if (!best || d2 < bestDistance || (d2 == bestDistance && depth <= bestDepth)) {
      best = i;
      bestDistance = d2;
      bestDepth = depth;
    }
  }
  return best;
}

TEST(Pick, AgreesWithAScanOfEveryItemOnRandomClouds) {
  std::mt19937 random(7);
  std::normal_distribution<double> coordinate(0, 1);
  std::uniform_real_distribution<double> angle(-180, 360);
  for (int cloud = 0; cloud < 4; ++cloud) {
    CountingChart chart;
    for (int i = 0; i < 20000; ++i) chart.AddMarkedPoint(coordinate(random), coordinate(random), coordinate(random), 1);
    chart.MakeVisible();
    chart.SetViewAngles(angle(random), angle(random), angle(random));
    chart.SetMagnification(0.3 + cloud);
    TPointPicker picker;
    std::uniform_int_distribution<int> x(0, chart.Width() - 1), y(0, chart.Height() - 1), radius(0, 20);
    std::uniform_int_distribution<std::size_t> item(0, chart.ItemCount() - 1);
    std::uniform_int_distribution<int> jitter(-4, 4);
    int found = 0;
    for (int query = 0; query < 400; ++query) {
      int qx = x(random), qy = y(random);
      if (query % 2) {  // near a point, so that the ranking among many candidates is tried
        const std::size_t i = item(random);
        const TPoint p = chart.ProjectPoint(chart.ItemX()[i], chart.ItemY()[i], chart.ItemZ()[i]);
        qx = std::clamp(p.X + jitter(random), 0, chart.Width() - 1);
        qy = std::clamp(p.Y + jitter(random), 0, chart.Height() - 1);
      }
      const int r = radius(random);
      const auto expected = EveryItem(chart, qx, qy, std::min(r, TPointPicker::MaxRadius));
      ASSERT_EQ(picker.Pick(chart, qx, qy, r), expected)
          << "cloud " << cloud << " at " << qx << ", " << qy << " r " << r;
      found += expected.has_value();
    }
    EXPECT_GT(found, 150) << "cloud " << cloud;  // the cases test hits, not only misses
  }
}

}  // namespace
}  // namespace rot3d
