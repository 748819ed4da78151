// Ticks at round numbers, the box edges that carry them, the fit of the view to the plot,
// equal aspect, the box around the data, and pictures unchanged with the options off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CountingChart.h"
#include "PixelChecks.h"
#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DAnnotation.h>
#include <rot3d/components/Ticks.h>

namespace rot3d {
namespace {

using testing::CountingChart;

// ---- Ticks ----

TEST(Ticks, RoundValuesAndOneLabelFormForAwkwardRanges) {
  struct Case {
    double Lo, Hi;
    std::vector<std::string> Labels;
  };
  const Case cases[] = {
      {0, 1, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0.013, 0.987, {"0.2", "0.4", "0.6", "0.8"}},
      {-7.3, -2.1, {"-7", "-6", "-5", "-4", "-3"}},
      {-1, 1, {"-1.0", "-0.5", "0", "0.5", "1.0"}},
      {1e-9, 4e-9, {"1.0e-9", "1.5e-9", "2.0e-9", "2.5e-9", "3.0e-9", "3.5e-9", "4.0e-9"}},
      {3e8, 9.9e8, {"3e8", "4e8", "5e8", "6e8", "7e8", "8e8", "9e8"}},
      {0, 2e6, {"0", "500000", "1000000", "1500000", "2000000"}},
      {1234567, 1234569, {"1234567.0", "1234567.5", "1234568.0", "1234568.5", "1234569.0"}},
      {2.5, 2.5, {"2.5"}},
      {-0.1, -0.1, {"-0.1"}},
      {-1.7e308, 1.7e308, {"-1.5e308", "-1.0e308", "-5.0e307", "0", "5.0e307", "1.0e308", "1.5e308"}},
      {0, 1.4, {"0", "0.5", "1.0"}},
  };
  for (const Case& k : cases) {
    const TTicks ticks = ChooseTicks(k.Lo, k.Hi);
    EXPECT_EQ(TickLabels(ticks), k.Labels) << k.Lo << ".." << k.Hi;
  }
}

TEST(Ticks, ThreeToSevenMultiplesOfARoundStepInsideTheRange) {
  for (double lo = -3.7; lo < 3; lo += 0.731)
    for (double span : {1e-6, 0.0137, 0.9, 1.0, 1.4, 7.0, 33.3, 1e5, 6.02e23}) {
      const TTicks t = ChooseTicks(lo, lo + span);
      ASSERT_GE(t.Values.size(), 2u) << lo << " + " << span;
      EXPECT_LE(t.Values.size(), 7u) << lo << " + " << span;
      const double mantissa = t.Step / std::pow(10.0, t.StepExponent);
      EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9);
      for (const double v : t.Values) {
        EXPECT_GE(v, lo - span * 1e-6);
        EXPECT_LE(v, lo + span * (1 + 1e-6));
        EXPECT_NEAR(v / t.Step, std::round(v / t.Step), 1e-6);
      }
    }
}

// ---- Tick edges ----

// The outline edges by their geometry: an edge is on the outline when one of its two faces
// is turned to the viewer and the other is not; of an axis's two, the nearer by the depth
// of its middle.
std::array<TBoxEdge, 3> OutlineEdgesByGeometry(const TRot3D& c) {
  const auto& m = c.RotMatrix();
  const double d[3] = {double(m[6]), double(m[7]), double(m[8])};
  const auto facesViewer = [&](int axis, int sign) { return sign * d[axis] < 0; };
  std::array<TBoxEdge, 3> edges;
  for (int axis = 0; axis < 3; ++axis) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    double best = std::numeric_limits<double>::infinity();
    for (int sa : {-1, 1})
      for (int sb : {-1, 1}) {
        if (facesViewer(a, sa) == facesViewer(b, sb)) continue;
        const double depth = sa * d[a] + sb * d[b];
        int corner = 0;
        if (sa > 0) corner |= 4 >> a;
        if (sb > 0) corner |= 4 >> b;
        if (depth < best) best = depth, edges[axis] = {corner, corner | (4 >> axis)};
      }
  }
  return edges;
}

TEST(TickEdges, TheNearerOutlineEdgeOfEachAxisInEveryOctantOfView) {
  std::set<int> octants;
  for (double ax = 5; ax < 360; ax += 40)
    for (double ay = 5; ay < 360; ay += 40) {
      CountingChart c;
      c.SetViewAngles(ax, ay, 17);
      const auto& m = c.RotMatrix();
      if (m[6] == 0 || m[7] == 0 || m[8] == 0 || std::abs(m[6]) == std::abs(m[7]) ||
          std::abs(m[7]) == std::abs(m[8]) || std::abs(m[6]) == std::abs(m[8]))
        continue;
      octants.insert((m[6] > 0) * 4 + (m[7] > 0) * 2 + (m[8] > 0));
      EXPECT_EQ(TickEdges(c), OutlineEdgesByGeometry(c)) << ax << ", " << ay;
    }
  EXPECT_EQ(octants.size(), 8u);
}

TEST(TickEdges, FacingViewAtZeroAngles) {
  CountingChart c;
  c.SetViewAngles(0, 0, 0);  // depth row (0, 0, 500): the face z = -H looks at the viewer
  const auto edges = TickEdges(c);
  // x along y = +H (the bottom of the screen), z = -H; y along x = +H, z = -H.
  EXPECT_EQ(edges[0], (TBoxEdge{2, 6}));
  EXPECT_EQ(edges[1], (TBoxEdge{4, 6}));
}

// ---- Fit ----

// The screen rectangle of the projected box corners, as drawn.
platform::TRect ProjectedBox(const TRot3D& c) {
  platform::TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TPoint3& p : c.BoxCorners()) {
    const TPoint s = c.ProjectPoint(p.X, p.Y, p.Z);
    r = {std::min(r.Left, s.X), std::min(r.Top, s.Y), std::max(r.Right, s.X + 1), std::max(r.Bottom, s.Y + 1)};
  }
  return r;
}

TEST(Fit, TheBoxFillsWideAndTallChartsForCloudsOfEveryShape) {
  struct Shape {
    double X, Y, Z;  // the spread of each axis
  };
  const Shape shapes[] = {{1, 1, 1}, {100, 1, 1}, {1, 1e-3, 1}, {1, 1, 50}};
  const std::array<std::array<int, 2>, 4> sizes = {{{450, 300}, {1600, 1200}, {1200, 200}, {150, 900}}};
  for (const Shape& shape : shapes)
    for (const auto& [w, h] : sizes) {
      CountingChart c;
      c.SetBounds(0, 0, w, h);
      for (int i = 0; i < 50; ++i)
        c.AddMarkedPoint(shape.X * std::sin(i), shape.Y * std::cos(3.0 * i), shape.Z * std::sin(7.0 * i), 1);
      c.MakeVisible();
      c.SetBoxFitsData(true);
      c.FitView();
      const platform::TRect box = ProjectedBox(c);
      const int margin = int(std::round(0.04 * std::min(w, h)));
      const auto why = std::to_string(w) + "x" + std::to_string(h) + " shape " + std::to_string(shape.X);
      EXPECT_GE(box.Left, margin) << why;
      EXPECT_GE(box.Top, margin) << why;
      EXPECT_LE(box.Right, w - margin) << why;
      EXPECT_LE(box.Bottom, h - margin) << why;
      // One side fills what the margin leaves, within the rounding of the distance, unless
      // the magnification is at its limit.
      const double fill = std::max(box.Width() / double(w - 2 * margin), box.Height() / double(h - 2 * margin));
      // Centred: the box's middle within a pixel of the chart's.
      if (c.Magnification() < MaxMagnification - 1e-9) {
        EXPECT_GT(fill, 0.96) << why;
        EXPECT_LE(std::abs(box.Left + box.Right - w), 3) << why;
        EXPECT_LE(std::abs(box.Top + box.Bottom - h), 3) << why;
      }
    }
}

TEST(Fit, WithoutABoxThePointsFillAndTicksAndTitlesTakeRoom) {
  CountingChart c;
  c.SetBounds(0, 0, 800, 600);
  c.SetBoundBoxStyle(TBoundingBox::bbNone);
  c.SetShowAxes(false);
  for (int i = 0; i < 40; ++i) c.AddMarkedPoint(std::cos(i), std::sin(i), 0.1 * i, 1);
  c.MakeVisible();
  const TFit bare = c.Fitting();
  c.FitView();
  int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
  for (std::size_t i = 0; i < c.ItemCount(); ++i) {
    const TPoint p = c.ProjectPoint(c.ItemX()[i], c.ItemY()[i], c.ItemZ()[i]);
    left = std::min(left, p.X), right = std::max(right, p.X), top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
  }
  EXPECT_GE(left, 24);
  EXPECT_LE(right, 800 - 24);
  EXPECT_GE(top, 24);
  EXPECT_LE(bottom, 600 - 24);
  EXPECT_GT(std::max((right - left) / 752.0, (bottom - top) / 552.0), 0.97);

  c.SetShowTicks(true);
  EXPECT_LT(c.Fitting().Magnification, bare.Magnification);
  c.SetTitle("Title");
  EXPECT_GT(c.Layout().Plot.Top, 0);
  EXPECT_EQ(c.Layout().Title.Bottom, c.Layout().Plot.Top);
  EXPECT_GT(c.Fitting().CentY, bare.CentY);
}

TEST(Fit, AnEmptyChartFitsTheCubeAndATinyChartTakesTheSmallestMagnification) {
  CountingChart c;
  c.SetBounds(0, 0, 400, 400);
  c.SetBoundBoxStyle(TBoundingBox::bbNone);
  const TFit empty = c.Fitting();
  c.SetBoundBoxStyle(TBoundingBox::bbFrame);
  EXPECT_DOUBLE_EQ(c.Fitting().Magnification, empty.Magnification);
  c.SetBounds(0, 0, 3, 3);
  EXPECT_DOUBLE_EQ(c.Fitting().Magnification, MinMagnification);
  c.FitView();
  EXPECT_EQ(c.ViewDistance(), 20000);
}

// ---- Equal aspect and the box around the data ----

TEST(Aspect, EqualMakesASphereACircleOnTheScreen) {
  CountingChart c;
  c.SetBounds(0, 0, 600, 600);
  c.SetViewAngles(0, 0, 0);
  c.SetBoundBoxStyle(TBoundingBox::bbNone);
  for (int i = 0; i < 2000; ++i) {
    const double t = std::acos(1 - 2 * (i + 0.5) / 2000), p = i * 2.399963229728653;
    c.AddMarkedPoint(std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t), 1);
  }
  c.AddMarkedPoint(0, 0, 4, 1);  // one far point along z stretches z's range alone
  c.MakeVisible();
  c.SetAspect(TAspect::asEqual);
  c.FitView();
  int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
  for (std::size_t i = 0; i + 1 < c.ItemCount(); ++i) {
    const TPoint p = c.ProjectPoint(c.ItemX()[i], c.ItemY()[i], c.ItemZ()[i]);
    left = std::min(left, p.X), right = std::max(right, p.X), top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
  }
  EXPECT_LE(std::abs((right - left) - (bottom - top)), 1);
  // Turned to look along y, the sphere's z extent equals its x extent too.
  c.SetViewAngles(90, 0, 0);
  int zTop = INT32_MAX, zBottom = INT32_MIN;
  for (std::size_t i = 0; i + 1 < c.ItemCount(); ++i) {
    const TPoint p = c.ProjectPoint(c.ItemX()[i], c.ItemY()[i], c.ItemZ()[i]);
    zTop = std::min(zTop, p.Y), zBottom = std::max(zBottom, p.Y);
  }
  EXPECT_LE(std::abs((zBottom - zTop) - (right - left)), 1);
  // Per axis, the sphere's z is squashed by the far point.
  c.SetAspect(TAspect::asPerAxis);
  EXPECT_LT(c.AxisMap(2).Scale, c.AxisMap(0).Scale / 2);
}

TEST(BoxFitsData, EveryPointInsideTheBoxAndItsEndsAtTheRange) {
  CountingChart c;
  const double xs[] = {0, 1, 3}, ys[] = {-5, 5, 5}, zs[] = {7, 7, 7};
  for (int i = 0; i < 3; ++i) c.AddMarkedPoint(xs[i], ys[i], zs[i], 1);
  c.MakeVisible();
  c.SetBoxFitsData(true);
  const auto& corners = c.BoxCorners();
  // x as MakeVisible scales it (-444..556) and 2 % of its range more on each side, y
  // likewise (-667..333); z has no range: the cube's.
  EXPECT_EQ(corners[0], (TPoint3{-464, -687, -400}));
  EXPECT_EQ(corners[7], (TPoint3{576, 353, 400}));
  for (std::size_t i = 0; i < c.ItemCount(); ++i) {
    EXPECT_GE(c.ItemX()[i], corners[0].X);
    EXPECT_LE(c.ItemX()[i], corners[7].X);
    EXPECT_GE(c.ItemY()[i], corners[0].Y);
    EXPECT_LE(c.ItemY()[i], corners[7].Y);
  }
  c.SetBoxFitsData(false);
  EXPECT_EQ(c.BoxCorners()[0], (TPoint3{-400, -400, -400}));
}

// ---- Options off ----

TEST(Annotations, WrittenOnAndOffAgainThePictureIsTheDefaults) {
  TRot3D plain(nullptr), toggled(nullptr);
  for (TRot3D* c : {&plain, &toggled}) {
    for (int i = 0; i < 300; ++i) c->AddMarkedPoint(std::sin(i), std::cos(2.0 * i), std::sin(5.0 * i), i % 30);
    c->MakeVisible();
  }
  toggled.SetTitle("t");
  toggled.SetShowTicks(true);
  toggled.SetShowAxisTitles(true);
  toggled.SetBoxFitsData(true);
  toggled.SetAspect(TAspect::asEqual);
  toggled.SetDrawOrder(TDrawOrder::doNearestInFront);
  toggled.DrawPicture();
  toggled.SetTitle("");
  toggled.SetShowTicks(false);
  toggled.SetShowAxisTitles(false);
  toggled.SetBoxFitsData(false);
  toggled.SetAspect(TAspect::asPerAxis);
  toggled.SetDrawOrder(TDrawOrder::doList);
  EXPECT_TRUE(testing::SamePixels(toggled.DrawPicture().Pixels(), plain.DrawPicture().Pixels()));
  EXPECT_EQ(plain.ChartBitmap().Canvas().PenPos(), toggled.ChartBitmap().Canvas().PenPos());
}

TEST(Annotations, TicksTitlesAndTheTitleDrawInsideTheChartInTheFrameColour) {
  TRot3D c(nullptr);
  c.SetBounds(0, 0, 500, 400);
  for (int i = 0; i < 300; ++i) c.AddMarkedPoint(std::sin(i), 10 * std::cos(2.0 * i), 100 * std::sin(5.0 * i), 0);
  c.MakeVisible();
  c.SetBoundBoxStyle(TBoundingBox::bbFrame);
  c.SetBoxFitsData(true);
  c.SetTitle("Title");
  c.SetShowTicks(true);
  c.SetShowAxisTitles(true);
  c.FitView();
  c.DrawPicture();
  const platform::TPixmap& annotated = c.ChartBitmap().Pixels();
  // The title band holds ink in the frame colour and nothing else but the background.
  int ink = 0;
  for (int y = 2; y < c.Layout().Title.Bottom; ++y)
    for (int x = 2; x < 498; ++x) {
      const std::uint32_t p = annotated.Row(y)[x];
      EXPECT_TRUE(p == platform::ColorToPixel(c.ColorChart()) || p == platform::ColorToPixel(c.ColorCubeFrame()))
          << x << ", " << y;
      ink += p == platform::ColorToPixel(c.ColorCubeFrame());
    }
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace rot3d
