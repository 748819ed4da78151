// Colour maps against their published values, and the scale that lays values onto them.
#include <rot3d/platform/ColorMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <rot3d/platform/ColorText.h>

#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Within one step a channel: published values are rounded, and the middle entry lies
// 1/510 past the middle.
::testing::AssertionResult Near(TColor color, std::uint32_t rgb) {
  const std::uint32_t drawn = RgbOfColor(color);
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(drawn >> shift & 0xFF), b = static_cast<int>(rgb >> shift & 0xFF);
    if (a - b > 1 || b - a > 1) return ::testing::AssertionFailure() << ColorText(color) << " is not near " << std::hex << rgb;
  }
  return ::testing::AssertionSuccess();
}

struct MapCase {
  const char* Name;
  std::uint32_t First, Middle, Last;  // entries 0, 128 and 255 as published, 0xRRGGBB
};

// The ends exactly, and the middle, as the maps' authors publish them.
TEST(ColorMap, EntriesAreThePublishedOnes) {
  const MapCase cases[] = {
      {"viridis", 0x440154, 0x21918C, 0xFDE725}, {"plasma", 0x0D0887, 0xCC4778, 0xF0F921},
      {"inferno", 0x000004, 0xBC3754, 0xFCFFA4}, {"magma", 0x000004, 0xB73779, 0xFCFDBF},
      {"cividis", 0x00224E, 0x7D7C78, 0xFEE838}, {"turbo", 0x30123B, 0xA4FC3C, 0x7A0403},
      {"greys", 0xFFFFFF, 0x959595, 0x000000},   {"coolwarm", 0x3B4CC0, 0xDDDCDC, 0xB40426},
      {"rdbu", 0x67001F, 0xF7F7F7, 0x053061},
  };
  for (const auto& c : cases) {
    const TColorMap map(c.Name);
    EXPECT_EQ(RgbOfColor(map.Entry(0)), c.First) << c.Name;
    EXPECT_TRUE(Near(map.Entry(128), c.Middle)) << c.Name;
    EXPECT_EQ(RgbOfColor(map.Entry(255)), c.Last) << c.Name;
    EXPECT_EQ(map.At(0), map.Entry(0)) << c.Name;
    EXPECT_EQ(map.At(1), map.Entry(255)) << c.Name;
  }
  EXPECT_EQ(TColorMap::Names().size(), std::size(cases));
}

TEST(ColorMap, ReversedNamesAndCaseIgnored) {
  const TColorMap viridis("viridis"), reversed("Viridis_R");
  for (int i = 0; i < TColorMap::Entries; ++i) EXPECT_EQ(reversed.Entry(i), viridis.Entry(255 - i)) << i;
  EXPECT_EQ(RgbOfColor(TColorMap().Entry(0)), 0x440154u);  // viridis unless told
}

TEST(ColorMap, UnknownNameSuggestsTheNearest) {
  EXPECT_EQ(testing::MessageOf<EColorMapName>([] { TColorMap("virdis"); }),
            "unknown colour map \"virdis\"; did you mean viridis?");
  EXPECT_EQ(testing::MessageOf<EColorMapName>([] { TColorMap("magma_rr"); }),
            "unknown colour map \"magma_rr\"; did you mean magma_r?");
  EXPECT_EQ(testing::MessageOf<EColorMapName>([] { TColorMap("xyzzyxyzzy"); }),
            "unknown colour map \"xyzzyxyzzy\"; the maps are viridis, plasma, inferno, magma, cividis, turbo, "
            "greys, coolwarm, rdbu, each also with _r");
}

// floor(256 t) held to 0..255: each entry covers an equal part of the range.
TEST(ColorMap, PositionsFallIntoEqualParts) {
  const std::pair<double, int> cases[] = {{0, 0},       {1.0 / 256, 1}, {0.5, 128}, {0.999, 255}, {1, 255},
                                          {-0.5, 0},    {7, 255},       {NaN, 0},   {Inf, 255},   {-Inf, 0}};
  for (const auto& [t, index] : cases) EXPECT_EQ(TColorMap::IndexOf(t), index) << t;
}

TEST(ColorScale, ValuesBeyondTheRangeTakeTheEndsAndNaNTheBadColour) {
  const TColorMap viridis;
  const TColorScale scale(viridis, 10, 20);
  EXPECT_EQ(scale(10), viridis.Entry(0));
  EXPECT_EQ(scale(20), viridis.Entry(255));
  EXPECT_EQ(scale(15), viridis.Entry(128));
  EXPECT_EQ(scale(-1e300), viridis.Entry(0));
  EXPECT_EQ(scale(Inf), viridis.Entry(255));
  EXPECT_EQ(scale(NaN), TColorScale::DefaultBad);
  EXPECT_EQ(TColorScale(viridis, 20, 10)(12), scale(12));  // the range in either order
  EXPECT_EQ(TColorScale(viridis, 5, 5)(5), viridis.Entry(0));
  EXPECT_EQ(TColorScale(viridis, 5, 5)(Inf), viridis.Entry(0));
  EXPECT_EQ(TColorScale(viridis, 0, 1, false, clRed)(NaN), clRed);
}

TEST(ColorScale, LogarithmicScaleSpreadsDecadesEvenly) {
  const TColorMap greys("greys");
  const TColorScale scale(greys, 1, 1e4, true);
  EXPECT_EQ(scale(1), greys.Entry(0));
  EXPECT_EQ(scale(100), greys.Entry(128));
  EXPECT_EQ(scale(10), greys.Entry(64));
  EXPECT_EQ(scale(1e4), greys.Entry(255));
  EXPECT_EQ(scale(0.5), greys.Entry(0));
  EXPECT_EQ(scale(0), TColorScale::DefaultBad);
  EXPECT_EQ(scale(-3), TColorScale::DefaultBad);
  EXPECT_THROW(TColorScale(greys, 0, 10, true), std::invalid_argument);
  EXPECT_THROW(TColorScale(greys, NaN, 10), std::invalid_argument);
}

TEST(ColorScale, RangeOfTheFiniteValues) {
  const std::vector<double> values = {3, NaN, -2, Inf, 8, 0, -Inf};
  using R = std::array<double, 2>;
  EXPECT_EQ(TColorScale::RangeOf(values.data(), 1, values.size(), false), (R{-2, 8}));
  EXPECT_EQ(TColorScale::RangeOf(values.data(), 1, values.size(), true), (R{3, 8}));
  EXPECT_EQ(TColorScale::RangeOf(values.data(), 2, 4, false), (R{-2, 8}));  // 3, -2, 8, -Inf
  EXPECT_EQ(TColorScale::RangeOf(values.data() + 1, 0, 3, false), (R{0, 1}));  // NaN alone
}

// The values a scale must colour as its one-at-a-time rule does: every entry's edges and
// their neighbours, the range's ends and beyond, zeros, subnormals, infinities and NaN,
// and a spread of values that the bulk path takes in several chunks.
std::vector<double> EdgeValues(double low, double high) {
  std::vector<double> values = {NaN,  -NaN, Inf, -Inf, 0.0, -0.0, 5e-324, -5e-324, 1e-310, 1e300, -1e300,
                                low,  high, std::nextafter(low, -Inf), std::nextafter(high, Inf)};
  for (int k = 0; k <= TColorMap::Entries; ++k) {
    const double edge = low + (high - low) * k / TColorMap::Entries;
    values.insert(values.end(), {edge, std::nextafter(edge, -Inf), std::nextafter(edge, Inf)});
    const double logEdge = low * std::pow(high / low, double(k) / TColorMap::Entries);
    values.insert(values.end(), {logEdge, std::nextafter(logEdge, -Inf), std::nextafter(logEdge, Inf)});
  }
  for (int i = 0; i < 1500; ++i) values.push_back(low - (high - low) + 3 * (high - low) * i / 1499);
  return values;
}

// The bulk colouring against the scale's own rule, on every kind of scale and the ways
// values lie in memory (strided, repeated, backwards).
TEST(ColorScale, BulkColoursAreTheScalesOwn) {
  struct ScaleCase {
    const char* Map;
    double Low, High;
    bool Log;
  };
  const ScaleCase cases[] = {
      {"viridis", 0, 1, false},    {"magma_r", -3.5, 1e4, false}, {"turbo", 1e-3, 1e5, true},
      {"coolwarm", 7, 7, false},   {"greys_r", 2, 2, true},       {"rdbu", -1e-300, 1e-300, false},
      {"cividis", 1e-300, 1, true}, {"plasma", -1e308, 1e308, false},
  };
  for (const auto& c : cases) {
    const TColorScale scale(TColorMap(c.Map), c.Low, c.High, c.Log, clRed);
    const std::vector<double> values = EdgeValues(c.Low, c.High);
    // Stride 0 repeats one value (an infinity), -1 walks back from the last.
    for (const std::ptrdiff_t stride : {1, 3, 0, -1}) {
      const double* first = stride < 0 ? &values.back() : &values[stride == 0 ? 2 : 0];
      const std::size_t count = stride == 0 ? 700 : values.size() / static_cast<std::size_t>(std::abs(stride));
      std::vector<TColor> bulk(count);
      scale.Colors(first, stride, count, bulk.data());
      for (std::size_t i = 0; i < count; ++i) {
        const double value = first[static_cast<std::ptrdiff_t>(i) * stride];
        ASSERT_EQ(bulk[i], scale(value)) << c.Map << " " << c.Low << ".." << c.High << " log " << c.Log << " value "
                                         << value << " stride " << stride;
      }
    }
  }
}

// The range against a plain pass over the values that count, with the rare values (NaN,
// infinities, and at or below 0 on a logarithmic scale) in every lane and at the ends.
TEST(ColorScale, RangeOfIsThePlainPassOverTheValuesThatCount) {
  const auto plain = [](const std::vector<double>& values, bool log) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const double v : values)
      if (std::isfinite(v) && (!log || v > 0)) low = std::min(low, v), high = std::max(high, v);
    return low > high ? std::array<double, 2>{log ? 1.0 : 0.0, log ? 10.0 : 1.0} : std::array<double, 2>{low, high};
  };
  const std::vector<std::vector<double>> inputs = {
      {},
      {NaN, NaN, NaN},
      {Inf, -Inf, NaN, Inf, -Inf, NaN, Inf, -Inf, NaN},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
      {-5, 0, 5, NaN, 2, -Inf, 3, 4, 1, 9, Inf, -6, 0.5, 7, 8, 6},
      {0, -2, -1, 3, 0.25, 1e-300, 4, 9, 2, 1, 8, 7, 6, 5, 4, 3, 2},
      {-3, -2, -1, -7, -4, -5, -6, -8, -9},
      {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
  };
  for (const auto& values : inputs)
    for (const bool log : {false, true})
      EXPECT_EQ(TColorScale::RangeOf(values.data(), 1, values.size(), log), plain(values, log))
          << values.size() << " values, log " << log;
  // A zero end is +0, wherever the -0 lies among the lanes.
  const std::vector<double> zeros = {1, 2, 3, 4, 5, 6, 7, 8, 0.0, -0.0, 0.0, 9};
  const auto range = TColorScale::RangeOf(zeros.data(), 1, zeros.size(), false);
  EXPECT_FALSE(std::signbit(range[0]));
  const std::vector<double> negative = {-0.0, -1, -2, -3, -4, -5, -6, -7, -8, -0.0, -9};
  EXPECT_FALSE(std::signbit(TColorScale::RangeOf(negative.data(), 1, negative.size(), false)[1]));
}

}  // namespace
}  // namespace rot3d::platform
