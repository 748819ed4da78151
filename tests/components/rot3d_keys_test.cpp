// The keys a chart draws into its pictures: where they go, what the colour bar's ramp and
// ticks show, and the legend's swatches and lines.
#include <rot3d/components/Rot3DKeys.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using platform::TColorMap;
using platform::TColorScale;

std::vector<TLegendEntry> Entries(int n) {
  std::vector<TLegendEntry> entries;
  for (int i = 0; i < n; ++i) entries.push_back({"class " + std::to_string(i), static_cast<TColor>(0x102030 * (i + 1) % 0x1000000)});
  return entries;
}

TEST(ChartKeys, TakeAColumnAtTheRightBelowTheTitle) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 500, 300);
  EXPECT_TRUE(chart.Layout().Keys.IsEmpty());
  EXPECT_EQ(chart.Layout().Plot, (platform::TRect{0, 0, 500, 300}));
  chart.SetTitle("Heights");
  chart.SetLegend(Entries(3));
  const TChartLayout layout = chart.Layout();
  EXPECT_FALSE(layout.Keys.IsEmpty());
  EXPECT_EQ(layout.Keys.Right, 500);
  EXPECT_EQ(layout.Keys.Top, layout.Title.Bottom);
  EXPECT_EQ(layout.Keys.Bottom, 300);
  EXPECT_EQ(layout.Plot.Right, layout.Keys.Left);
  EXPECT_EQ(layout.Plot.Top, layout.Title.Bottom);
  chart.SetLegend({});
  EXPECT_TRUE(chart.Layout().Keys.IsEmpty());
}

// Row r of a ramp of H rows shows entry floor((H - 1 - r) * 256 / H): the low end at the
// foot, every entry once when H is 256.
TEST(ChartKeys, TheRampShowsTheMapFromItsFootUp) {
  for (const int height : {300, 600}) {
    TRot3D chart(nullptr);
    chart.SetBounds(0, 0, 400, height);
    const TColorMap map("magma");
    chart.SetColorBar(TColorBar{TColorScale(map, 0, 1), "depth"});
    const platform::TRect ramp = chart.KeyPlaces().Ramp;
    ASSERT_FALSE(ramp.IsEmpty());
    EXPECT_LE(ramp.Height(), 256);
    const platform::TPixmap picture = chart.DrawPicture().Pixels();
    const int rows = ramp.Height();
    for (int r = 0; r < rows; ++r)
      for (int x = ramp.Left; x < ramp.Right; ++x)
        ASSERT_EQ(picture.At(x, ramp.Top + r), platform::RGBToPixel(map.Entry((rows - 1 - r) * 256 / rows))) << r;
    EXPECT_EQ(picture.At(ramp.Left, ramp.Bottom - 1), platform::RGBToPixel(map.Entry(0)));
    EXPECT_EQ(picture.At(ramp.Left, ramp.Top), platform::RGBToPixel(map.Entry(255)));
  }
}

TEST(ChartKeys, TheLegendsSwatchesAreItsColoursAndLongOnesEndInMore) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 500, 400);
  const auto entries = Entries(20);
  chart.SetLegend(entries);
  const auto lines = LegendLines(entries);
  ASSERT_EQ(lines.size(), MaxLegendLines);
  EXPECT_EQ(lines.back(), "+5 more");
  EXPECT_EQ(lines.front(), "class 0");
  const TKeyPlaces places = chart.KeyPlaces();
  ASSERT_EQ(places.Swatches.size(), MaxLegendLines - 1);
  const platform::TPixmap picture = chart.DrawPicture().Pixels();
  for (std::size_t i = 0; i < places.Swatches.size(); ++i) {
    const platform::TRect& s = places.Swatches[i];
    for (int y = s.Top; y < s.Bottom; ++y)
      for (int x = s.Left; x < s.Right; ++x) ASSERT_EQ(picture.At(x, y), platform::RGBToPixel(entries[i].Color)) << i;
  }
  EXPECT_EQ(LegendLines(Entries(16)).back(), "class 15");  // exactly the limit: no "more" line
}

struct TickCase {
  double Low, High;
  bool Log;
  std::vector<std::string> Labels;
};

TEST(ChartKeys, ColorBarTicksAreRoundNumbersOrPowersOfTen) {
  const TickCase cases[] = {
      {0, 1, false, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {236, 1076, false, {"400", "600", "800", "1000"}},
      {-3, 3, false, {"-3", "-2", "-1", "0", "1", "2", "3"}},
      {1, 1e4, true, {"1", "10", "100", "1000", "10000"}},
      {1e-6, 1e8, true, {"1e-6", "0.001", "1", "1000", "1e6"}},  // every third of 15 powers
      {0.001, 1e6, true, {"0.001", "0.1", "10", "1000", "1e5"}},
      {2, 8, true, {"2", "3", "4", "5", "6", "7", "8"}},  // no two powers of ten inside: round numbers
  };
  for (const auto& c : cases) {
    const TColorScale scale(TColorMap(), c.Low, c.High, c.Log);
    std::vector<std::string> labels;
    for (const TBarTick& tick : ColorBarTicks(scale)) {
      labels.push_back(tick.Label);
      EXPECT_NEAR(tick.Position, scale.Position(tick.Value), 1e-12);
      EXPECT_GE(tick.Position, -1e-9);
      EXPECT_LE(tick.Position, 1 + 1e-9);
    }
    EXPECT_EQ(labels, c.Labels) << c.Low << ".." << c.High;
    EXPECT_GE(labels.size(), 3u);
    EXPECT_LE(labels.size(), 7u);
  }
}

// Keys are drawn after the data, on the caller's thread: the picture is the same for any
// number of threads, and a picture without keys is the chart's as it always was.
TEST(ChartKeys, PicturesWithKeysAreTheSameAtEveryThreadCount) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 457, 345);
  std::mt19937 random(4);
  std::normal_distribution<double> normal;
  std::vector<double> xyz(3 * 300'000), values(300'000);
  for (double& v : xyz) v = normal(random);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = xyz[3 * i + 2];
  const TColorScale scale(TColorMap("turbo"), -2, 2);
  chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 1, std::span<const double>(values), scale);
  chart.MakeVisible();
  chart.SetColorBar(TColorBar{scale, "z"});
  chart.SetLegend(Entries(4));
  chart.SetThreadCount(1);
  const platform::TPixmap one = chart.DrawPicture().Pixels();
  for (const int threads : {2, 4, 7}) {
    chart.SetThreadCount(threads);
    EXPECT_TRUE(chart.DrawPicture().Pixels() == one) << threads;
  }
}

}  // namespace
}  // namespace rot3d
