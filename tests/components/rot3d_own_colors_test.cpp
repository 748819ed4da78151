// Points that keep their own colour (the bulk append) beside items that share the colour
// table (the per-item calls), and the list's colours as a picture holds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/ColorMap.h>

#include "CountingChart.h"

namespace rot3d {
namespace {

using platform::TColor;

constexpr int Side = 40;  // a Side x Side grid of one-pixel marks, 10 pixels apart

// A chart whose model unit is a pixel at angles 0, 0, 0, so that grid point (i, j) lands
// on its own pixel.
std::unique_ptr<TRot3D> GridChart() {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, 460, 460);
  chart->SetViewAngles(0, 0, 0);
  chart->SetBoundBoxStyle(TBoundingBox::bbNone);
  chart->SetShowAxes(false);
  return chart;
}

std::vector<double> Grid() {
  std::vector<double> xyz;
  for (int j = 0; j < Side; ++j)
    for (int i = 0; i < Side; ++i) xyz.insert(xyz.end(), {double(i), double(j), 0.0});
  return xyz;
}

// The colour drawn at each grid point, in grid order.
std::vector<TColor> DrawnColors(TRot3D& chart) {
  chart.MakeVisible();
  const platform::TPixmap picture = chart.DrawPicture().Pixels();
  std::vector<TColor> drawn;
  for (std::size_t k = 0; k < chart.ItemCount(); ++k) {
    const TPoint p = chart.ProjectPoint(chart.ItemX()[k], chart.ItemY()[k], chart.ItemZ()[k]);
    drawn.push_back(platform::PixelToColor(picture.At(p.X, p.Y)));
  }
  return drawn;
}

std::vector<TColor> DistinctColors(std::size_t n) {
  std::vector<TColor> colors;
  for (std::size_t i = 0; i < n; ++i) colors.push_back(static_cast<TColor>((0x010203 + i * 0x00F1A7) % 0x1000000));
  return colors;
}

TEST(OwnColors, ThousandsOfColoursGivenInBulkAllAppear) {
  auto chart = GridChart();
  const auto xyz = Grid();
  const auto colors = DistinctColors(Side * Side);
  ASSERT_EQ(std::set<TColor>(colors.begin(), colors.end()).size(), colors.size());
  chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, std::span<const TColor>(colors));
  const auto drawn = DrawnColors(*chart);
  for (std::size_t i = 0; i < colors.size(); ++i) ASSERT_EQ(drawn[i], colors[i]) << i;
}

// The per-item calls keep the table's rule: the 17th new colour and every later one is
// drawn in the 16th.
TEST(OwnColors, PerItemCallsStillShareTheTablesSixteenFreeEntries) {
  auto chart = GridChart();
  const auto xyz = Grid();
  const auto colors = DistinctColors(64);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    chart->SetDataColor(colors[i]);
    chart->AddMarkedPoint(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 0);
  }
  const auto drawn = DrawnColors(*chart);
  for (std::size_t i = 0; i < colors.size(); ++i) EXPECT_EQ(drawn[i], colors[std::min<std::size_t>(i, 15)]) << i;
}

// Bulk points take no table entries: per-item items after them still find the free ones.
TEST(OwnColors, BulkPointsLeaveTheTableToThePerItemCalls) {
  auto chart = GridChart();
  const auto xyz = Grid();
  const auto many = DistinctColors(100);
  chart->AddMarkedPoints(TPointArrays::Interleaved(std::span(xyz).first(300)), 0, std::span<const TColor>(many));
  chart->SetDataColor(0x123456);
  chart->AddMarkedPoint(39, 39, 0, 0);
  chart->MakeVisible();
  EXPECT_EQ(chart->ColorTable()[16], 0x123456);
  EXPECT_EQ(chart->ItemFlags().back(), dkMark | 16);
  EXPECT_EQ(chart->ItemFlags().front(), dkMark | OwnColorFlag);
  EXPECT_TRUE(chart->DataList()[0].OwnColor);
  EXPECT_FALSE(chart->DataList()[100].OwnColor);
  EXPECT_EQ(chart->DataList()[100].Kind, ikMark);
}

// Until the next MakeVisible the picture shows the list as it was, whatever happens to the
// list: cut back and appended to in other colours, taken out, cleared.
TEST(OwnColors, ThePictureKeepsTheColoursOfTheLastMakeVisible) {
  auto chart = GridChart();
  const auto xyz = Grid();
  const auto colors = DistinctColors(Side * Side);
  const auto points = TPointArrays::Interleaved(xyz);
  chart->AddMarkedPoints(points, 0, std::span<const TColor>(colors));
  chart->MakeVisible();
  const platform::TPixmap before = chart->DrawPicture().Pixels();

  TDataList list = chart->TakeDataList();
  list.Truncate(5);
  list.AddMarkedPoints(points, 0, platform::clRed);
  list.Recolor(0, [](TColor) { return platform::clLime; });
  EXPECT_EQ(list[3].Color, platform::clLime);
  EXPECT_TRUE(chart->DrawPicture().Pixels() == before);
  list.Clear();
  EXPECT_TRUE(chart->DrawPicture().Pixels() == before);
  chart->SetDataList(std::move(list));
  EXPECT_TRUE(chart->DrawPicture().Pixels() == before);
}

TEST(OwnColors, ColoursByValueThroughAScale) {
  auto chart = GridChart();
  const auto xyz = Grid();
  std::vector<double> values(Side * Side);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 7);
  values[5] = std::numeric_limits<double>::quiet_NaN();
  const platform::TColorScale scale(platform::TColorMap("plasma"), 0, 6);
  chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, std::span<const double>(values), scale);
  const auto drawn = DrawnColors(*chart);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(drawn[i], scale(values[i])) << i;
  EXPECT_EQ(drawn[5], platform::TColorScale::DefaultBad);
  EXPECT_EQ(drawn[6], scale.Map().Entry(255));
  EXPECT_THROW(chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, 1.0, scale), std::invalid_argument);
  EXPECT_THROW(chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), 0, std::span<const double>(values).first(9), scale),
               std::invalid_argument);
  EXPECT_EQ(chart->DataList().Size(), values.size());
}

}  // namespace
}  // namespace rot3d
