// A picture state drawn into a bitmap of its own gives the chart's own picture of that
// view, leaves the chart as it was, and can be drawn on several threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using platform::TColorMap;
using platform::TColorScale;

// Everything a picture can show: box, axes, ticks, titles, both keys, lines, glyph and
// character marks, points in colours of their own, and more items than one part draws.
void FillRich(TRot3D& chart, TDrawOrder order) {
  chart.SetBounds(0, 0, 320, 240);
  chart.SetTitle("Picture");
  chart.SetShowAxisTitles(true);
  chart.SetShowTicks(true);
  chart.SetDrawOrder(order);
  chart.SetFrameStyle(TFrameStyle::fsRaised);
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  std::vector<double> xyz(3 * 120'000), values(120'000);
  for (double& v : xyz) v = normal(random);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = xyz[3 * i];
  const TColorScale scale(TColorMap("viridis"), -2, 2);
  chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, std::span<const double>(values), scale);
  chart.SetDataColor(0x0000C0);
  chart.AddMoveTo(-2, -2, -2);
  chart.AddDrawTo(2, 2, 2);
  chart.AddMarkedPoint(1, -1, 1, 'A');
  chart.AddMarkedPoint(-1, 1, 0, 15);
  chart.MakeVisible();
  chart.SetColorBar(TColorBar{scale, "x"});
  chart.SetLegend({{"one", 0xFF0000}, {"two", 0x00A000}});
}

struct TViewCase {
  double AngleX, AngleY, AngleZ, Magnification;
};
// First, while both charts still have the angles of a new chart: a non-finite angle
// leaves the angles as they are.
constexpr TViewCase Views[] = {
    {10, NAN, 0, 1.2},
    {60, 45, 15, 1},
    {0, 0, 0, 0.5},
    {-170, 95, 400, 2.5},
    {33.3, -12.5, 181, 9},  // the magnification is held to 5
};

TEST(PictureState, DrawnIntoItsOwnBitmapIsTheChartsPictureOfThatView) {
  for (const TDrawOrder order : {TDrawOrder::doList, TDrawOrder::doNearestInFront}) {
    TRot3D chart(nullptr), still(nullptr);
    FillRich(chart, order);
    FillRich(still, order);
    const platform::TPixmap before = chart.DrawPicture().Pixels();
    const auto matrix = chart.RotMatrix();
    for (const TViewCase& v : Views) {
      TPictureState state = chart.PictureState();
      state.SetView(v.AngleX, v.AngleY, v.AngleZ, v.Magnification);
      platform::TBitmap frame;
      TDataLayer layer;
      DrawPicture(state, frame, layer);
      still.SetMagnification(v.Magnification);
      still.SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
      EXPECT_TRUE(frame.Pixels() == still.ChartBitmap().Pixels()) << v.AngleX << " " << v.AngleY << " " << v.AngleZ;
    }
    EXPECT_EQ(chart.RotMatrix(), matrix);
    EXPECT_EQ(chart.ViewDistance(), 3000);
    EXPECT_TRUE(chart.ChartBitmap().Pixels() == before);
  }
}

// The matrix of a state is the one the chart computes once its angles are set.
TEST(PictureState, TakesTheMatrixTheChartComputes) {
  TRot3D chart(nullptr);
  for (const TViewCase& v : Views) {
    if (!std::isfinite(v.AngleY)) continue;
    TPictureState state = chart.PictureState();
    state.SetView(v.AngleX, v.AngleY, v.AngleZ, 1);
    const auto matrix = state.Data.RotMatrix;
    chart.SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
    EXPECT_EQ(matrix, chart.RotMatrix());
  }
}

// States share the chart's item arrays and texts: several threads draw them at once, each
// into its own bitmap with its own layer, and each gets the picture one thread draws.
TEST(PictureState, StatesAreDrawnOnSeveralThreadsAtOnce) {
  TRot3D chart(nullptr);
  FillRich(chart, TDrawOrder::doList);
  std::vector<TPictureState> states;
  std::vector<platform::TPixmap> alone;
  for (int k = 0; k < 4; ++k) {
    states.push_back(chart.PictureState());
    states.back().SetView(20.0 * k, 30, 10, 1 + 0.25 * k);
    platform::TBitmap bitmap;
    TDataLayer layer;
    layer.SetThreadCount(1);
    DrawPicture(states.back(), bitmap, layer);
    alone.push_back(bitmap.Pixels());
  }
  std::vector<platform::TBitmap> bitmaps(states.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < states.size(); ++k)
    threads.emplace_back([&, k] {
      TDataLayer layer;
      DrawPicture(states[k], bitmaps[k], layer);
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t k = 0; k < states.size(); ++k) EXPECT_TRUE(bitmaps[k].Pixels() == alone[k]) << k;
}

}  // namespace
}  // namespace rot3d
