// The data list and its rescaling into the item arrays and the colour table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "CountingChart.h"
#include <rot3d/components/Rot3D.h>

namespace rot3d {
namespace {

using namespace rot3d::platform;
using testing::CountingChart;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Max = std::numeric_limits<double>::max();

struct P {
  double X, Y, Z;
};

class Rot3DData : public ::testing::Test {
 protected:
  void AddPoints(const std::vector<P>& points, std::uint8_t mark = 1) {
    for (const auto& p : points) chart.AddMarkedPoint(p.X, p.Y, p.Z, mark);
  }
  std::vector<std::int16_t> X() const { return chart.ItemX(); }

  CountingChart chart;
};

TEST_F(Rot3DData, AppendingFillsTheRecordInOrder) {
  chart.SetDataColor(clRed);
  chart.AddMarkedPoint(1, 2, 3, 7);
  chart.AddMoveTo(4, 5, 6);
  chart.SetDataColor(clBlue);
  chart.AddDrawTo(7, 8, 9);
  chart.AddLine(1, 1, 1, 2, 2, 2);

  const auto& d = chart.DataList();
  ASSERT_EQ(d.Size(), 4u);
  EXPECT_EQ(d[0].Kind, ikMark);
  EXPECT_EQ(d[0].Mark, 7);
  EXPECT_EQ(d[0].Color, clRed);
  EXPECT_EQ(d[0].X, 1);
  EXPECT_EQ(d[0].Y, 2);
  EXPECT_EQ(d[0].Z, 3);
  EXPECT_EQ(d[1].Kind, ikMoveTo);
  EXPECT_EQ(d[1].Color, clRed);
  EXPECT_EQ(d[1].Z, 6);
  EXPECT_EQ(d[2].Kind, ikDrawTo);
  EXPECT_EQ(d[2].Color, clBlue);
  EXPECT_EQ(d[3].Kind, ikLine);
  EXPECT_EQ(d[3].End.X2, 2);
  EXPECT_EQ(d[3].End.Z2, 2);
  // Appending neither rescales nor repaints.
  EXPECT_EQ(chart.ItemCount(), 0u);
  EXPECT_EQ(chart.Paints, 0);
}

TEST_F(Rot3DData, DataColorAloneChangesNothingVisible) {
  AddPoints({{0, 0, 0}});
  chart.MakeVisible();
  const auto table = chart.ColorTable();
  for (TColor c : {clRed, 0x123456, clBtnFace}) chart.SetDataColor(c);
  chart.MakeVisible();
  EXPECT_EQ(chart.ColorTable(), table);
  EXPECT_EQ(chart.ItemFlags()[0] & ColorIndexMask, 0);
  EXPECT_EQ(chart.Paints, 0);
}

TEST_F(Rot3DData, MakeVisibleCentresAndScalesEachAxis) {
  struct Case {
    std::vector<P> Points;
    std::vector<std::int16_t> X;
  };
  const std::vector<Case> cases = {
      {{{5, 7, 9}}, {0}},                                   // every range 0: scale 1.0
      {{{0, 0, 0}, {10, 0, 0}}, {-500, 500}},               // mean 5, scale 100
      {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {-444, -111, 556}},  // mean 4/3, scale 1000/3
      // 2.5 and -2.5 on a range of 1000 go to the even neighbours 2 and -2.
      {{{-500, 0, 0}, {500, 0, 0}, {2.5, 0, 0}, {-2.5, 0, 0}}, {-500, 500, 2, -2}},
  };
  for (const auto& k : cases) {
    CountingChart c;
    for (const auto& p : k.Points) c.AddMarkedPoint(p.X, p.Y, p.Z, 1);
    c.MakeVisible();
    EXPECT_EQ(c.ItemCount(), k.Points.size());
    EXPECT_EQ(c.ItemX(), k.X);
    EXPECT_EQ(c.ItemY(), std::vector<std::int16_t>(k.Points.size(), 0));
    EXPECT_EQ(c.ItemZ(), std::vector<std::int16_t>(k.Points.size(), 0));
    EXPECT_EQ(c.Paints, 0);
  }
}

TEST_F(Rot3DData, AxesScaleIndependently) {
  AddPoints({{0, 100, -1}, {10, 300, 1}});
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemX(), (std::vector<std::int16_t>{-500, 500}));
  EXPECT_EQ(chart.ItemY(), (std::vector<std::int16_t>{-500, 500}));
  EXPECT_EQ(chart.ItemZ(), (std::vector<std::int16_t>{-500, 500}));
}

// A range up to 1e-30 counts as one coordinate and keeps scale 1.0, which puts every item
// at 0; a range just above is spread over -500..500.
TEST_F(Rot3DData, RangesUpTo1e30PutEveryItemAtZero) {
  struct Case {
    double Second;
    std::int16_t First, Last;
  };
  const Case cases[] = {{0, 0, 0}, {1e-31, 0, 0}, {1e-30, 0, 0}, {2e-30, -500, 500}};
  for (const auto& k : cases) {
    CountingChart c;
    c.AddMarkedPoint(0, 0, 0, 1);
    c.AddMarkedPoint(k.Second, 0, 0, 1);
    c.MakeVisible();
    EXPECT_EQ(c.ItemX(), (std::vector<std::int16_t>{k.First, k.Last})) << k.Second;
  }
}

TEST_F(Rot3DData, ItemKindsGiveTheirDrawKindsAndMarks) {
  chart.AddMarkedPoint(0, 0, 0, 25);
  chart.AddMoveTo(1, 0, 0);
  chart.AddDrawTo(2, 0, 0);
  chart.AddLine(3, 0, 0, 4, 0, 0);
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemFlags(), (std::vector<std::uint8_t>{dkMark, dkMoveTo, dkLineTo, 0}));
  EXPECT_EQ(chart.ItemMark()[0], 25);
}

// The second end of a line widens the range but takes no part in the mean, on every axis.
TEST_F(Rot3DData, LineEndWidensTheRangeOnly) {
  chart.AddMarkedPoint(4, 8, -12, 1);
  chart.AddLine(0, 0, 0, 10, 20, -30);
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemX(), (std::vector<std::int16_t>{200, -200}));  // mean 2, range 0..10
  EXPECT_EQ(chart.ItemY(), (std::vector<std::int16_t>{200, -200}));  // mean 4, range 0..20
  EXPECT_EQ(chart.ItemZ(), (std::vector<std::int16_t>{-200, 200}));  // mean -6, range -30..0
}

TEST_F(Rot3DData, StandardColoursUseTheirFixedIndices) {
  chart.SetDataColor(clBlue);
  AddPoints({{0, 0, 0}});
  chart.SetDataColor(clGreen);
  AddPoints({{1, 1, 1}});
  const auto table = chart.ColorTable();
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemFlags()[0], 12 | dkMark);
  EXPECT_EQ(chart.ItemFlags()[1], 2 | dkMark);
  EXPECT_EQ(chart.ColorTable(), table);
}

// 17 new colours: the first 16 take 16..31 in order of first appearance, the 17th shares 31.
TEST_F(Rot3DData, NewColoursFillTheTableAndShareTheLastEntry) {
  std::vector<TColor> colours;
  for (int i = 0; i < 17; ++i) colours.push_back(0x010101 * (i + 1));
  for (TColor c : colours) {
    chart.SetDataColor(c);
    AddPoints({{0, 0, 0}});
  }
  chart.SetDataColor(colours[3]);  // a colour seen before keeps its index
  AddPoints({{0, 0, 0}});
  chart.SetDataColor(clTeal);  // a standard colour still finds its own
  AddPoints({{0, 0, 0}});
  chart.MakeVisible();

  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(chart.ItemFlags()[i] & ColorIndexMask, 16 + i) << i;
    EXPECT_EQ(chart.ColorTable()[16 + i], colours[i]) << i;
  }
  EXPECT_EQ(chart.ItemFlags()[16] & ColorIndexMask, 31);
  EXPECT_EQ(chart.ColorTable()[31], colours[15]);
  EXPECT_EQ(chart.ItemFlags()[17] & ColorIndexMask, 19);
  EXPECT_EQ(chart.ItemFlags()[18] & ColorIndexMask, 6);
}

TEST_F(Rot3DData, SecondMakeVisibleStartsAgainAtSixteen) {
  const TColor a = 0x102030, b = 0x405060, c = 0x708090;
  chart.SetDataColor(a);
  AddPoints({{0, 0, 0}});
  chart.SetDataColor(b);
  AddPoints({{1, 0, 0}});
  chart.MakeVisible();
  chart.SetDataColor(c);
  AddPoints({{2, 0, 0}});
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemFlags()[0] & ColorIndexMask, 16);
  EXPECT_EQ(chart.ItemFlags()[1] & ColorIndexMask, 17);
  EXPECT_EQ(chart.ItemFlags()[2] & ColorIndexMask, 18);
  EXPECT_EQ(chart.ColorTable()[16], a);
  EXPECT_EQ(chart.ColorTable()[17], b);
  EXPECT_EQ(chart.ColorTable()[18], c);
  EXPECT_EQ(chart.ColorTable()[19], clBlack);
}

TEST_F(Rot3DData, ItemsAppendedAfterMakeVisibleWaitForTheNextOne) {
  AddPoints({{0, 0, 0}, {10, 0, 0}});
  chart.MakeVisible();
  chart.SetDataColor(0x333333);
  AddPoints({{100, 0, 0}});
  EXPECT_EQ(chart.ItemCount(), 2u);
  EXPECT_EQ(X(), (std::vector<std::int16_t>{-500, 500}));
  EXPECT_EQ(chart.ColorTable()[16], clBlack);
  EXPECT_EQ(chart.DataList().Size(), 3u);

  chart.MakeVisible();
  EXPECT_EQ(chart.ItemCount(), 3u);
  EXPECT_EQ(chart.ItemFlags()[2] & ColorIndexMask, 16);
  EXPECT_EQ(chart.ColorTable()[16], 0x333333);
}

TEST_F(Rot3DData, EmptyListGivesEmptyArrays) {
  const auto table = chart.ColorTable();
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemCount(), 0u);
  EXPECT_TRUE(chart.ItemX().empty());
  EXPECT_TRUE(chart.ItemMark().empty());
  EXPECT_EQ(chart.ColorTable(), table);
}

// ---- Faults mended: counts beyond 16 bits, non-finite and huge coordinates ----

TEST_F(Rot3DData, HoldsMoreItemsThanSixteenBitsCount) {
  constexpr int n = 100000;
  for (int i = 0; i < n; ++i) chart.AddMarkedPoint(i, 0, 0, static_cast<std::uint8_t>(i % 25 + 1));
  chart.MakeVisible();
  ASSERT_EQ(chart.ItemCount(), std::size_t{n});
  ASSERT_EQ(chart.ItemX().size(), std::size_t{n});
  ASSERT_EQ(chart.ItemMark().size(), std::size_t{n});
  // Mean 49999.5 and range 99999: the ends sit exactly at -500 and 500.
  EXPECT_EQ(chart.ItemX().front(), -500);
  EXPECT_EQ(chart.ItemX().back(), 500);
  EXPECT_EQ(chart.ItemX()[40000], -100);  // (40000 - 49999.5) * 1000 / 99999 = -99.995...
  EXPECT_EQ(chart.ItemMark()[n - 1], (n - 1) % 25 + 1);
  EXPECT_EQ(chart.ItemFlags()[n - 1], dkMark);
}

// An item with a NaN or infinite coordinate is kept in the list and in the arrays, takes no
// part in the statistics or the colour table, and is not drawn.
TEST_F(Rot3DData, NonFiniteItemsAreKeptButNotDrawn) {
  struct Case {
    const char* Name;
    void (*Add)(TRot3D&);
  };
  const Case cases[] = {
      {"NaN x", [](TRot3D& c) { c.AddMarkedPoint(NaN, 1, 1, 3); }},
      {"infinite y", [](TRot3D& c) { c.AddMoveTo(1, Inf, 1); }},
      {"-infinite z", [](TRot3D& c) { c.AddDrawTo(1, 1, -Inf); }},
      {"NaN line end", [](TRot3D& c) { c.AddLine(1, 1, 1, 2, NaN, 2); }},
  };
  for (const auto& k : cases) {
    CountingChart c;
    c.AddMarkedPoint(0, 0, 0, 1);
    c.SetDataColor(0x445566);
    k.Add(c);
    c.SetDataColor(clBlue);
    c.AddMarkedPoint(10, 20, 30, 1);
    c.MakeVisible();
    EXPECT_EQ(c.DataList().Size(), 3u) << k.Name;
    ASSERT_EQ(c.ItemCount(), 3u) << k.Name;
    EXPECT_EQ(c.ItemX(), (std::vector<std::int16_t>{-500, 0, 500})) << k.Name;
    EXPECT_EQ(c.ItemY(), (std::vector<std::int16_t>{-500, 0, 500})) << k.Name;
    EXPECT_EQ(c.ItemZ(), (std::vector<std::int16_t>{-500, 0, 500})) << k.Name;
    EXPECT_EQ(c.ItemFlags()[1] & DrawKindMask, 0) << k.Name;
    EXPECT_EQ(c.ItemFlags()[2], 12 | dkMark) << k.Name;
    EXPECT_EQ(c.ColorTable()[16], clBlack) << k.Name;  // its colour took no entry
  }
}

TEST_F(Rot3DData, OnlyNonFiniteItems) {
  chart.AddMarkedPoint(NaN, NaN, NaN, 1);
  chart.AddMarkedPoint(Inf, -Inf, 0, 1);
  chart.MakeVisible();
  ASSERT_EQ(chart.ItemCount(), 2u);
  EXPECT_EQ(chart.ItemX(), (std::vector<std::int16_t>{0, 0}));
  EXPECT_EQ(chart.ItemFlags(), (std::vector<std::uint8_t>{0, 0}));
}

// Ranges and sums that overflow a double still map into -1000..1000.
TEST_F(Rot3DData, RangesBeyondTheDoubleRange) {
  struct Case {
    std::vector<double> X;
    std::vector<std::int16_t> Expected;
  };
  const std::vector<Case> cases = {
      {{-1e308, 1e308}, {-500, 500}},
      {{-Max, Max}, {-500, 500}},
      {{Max, Max}, {0, 0}},
      // Mean 1.7e308 / 3: (-1.7e308 - mean) / 3.4e308 = -2/3, (1.7e308 - mean) / 3.4e308 = 1/3.
      {{-1.7e308, 1.7e308, 1.7e308}, {-667, 333, 333}},
      {{Max, Max, -Max}, {333, 333, -667}},
  };
  for (const auto& k : cases) {
    CountingChart c;
    for (double x : k.X) c.AddMarkedPoint(x, 0, 0, 1);
    c.MakeVisible();
    EXPECT_EQ(c.ItemX(), k.Expected);
  }
}

// A range of one unit in the last place: the sum of 3.3, 3.3 + ulp and 3.3 divided by 3 rounds
// to 3.3 - ulp, below the minimum, which would put the items at 1000, 2000 and 1000. The
// mean is held within the range instead (at 3.3), so the items stay within -1000..1000.
TEST_F(Rot3DData, MeanRoundedOutsideTheRangeIsHeldWithinIt) {
  const double low = 3.3, high = std::nextafter(3.3, 4.0);
  ASSERT_LT((low + high + low) / 3, low);
  AddPoints({{low, 0, 0}, {high, 0, 0}, {low, 0, 0}});
  chart.MakeVisible();
  EXPECT_EQ(X(), (std::vector<std::int16_t>{0, 1000, 0}));
}

// The rescaling rule written out plainly, item by item over the whole list: the
// statistics, the mean, the scale, the rounding and the colour table.
struct PlainRescaling {
  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Marks;
  std::array<TColor, 32> Table{};

  PlainRescaling(const TDataList& list, std::array<TColor, 32> table) : Table(table) {
    const auto finite = [](double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); };
    std::vector<DataItem> items(list.begin(), list.end());
    const auto scalable = [&](const DataItem& d) {
      return finite(d.X, d.Y, d.Z) && (d.Kind != ikLine || finite(d.End.X2, d.End.Y2, d.End.Z2));
    };
    std::array<double, 3> sum{}, low{1.7e308, 1.7e308, 1.7e308}, high{-1.7e308, -1.7e308, -1.7e308};
    std::size_t count = 0;
    for (const DataItem& d : items) {
      if (!scalable(d)) continue;
      ++count;
      const double v[3] = {d.X, d.Y, d.Z};
      for (int a = 0; a < 3; ++a) {
        sum[a] += v[a];
        low[a] = std::min(low[a], v[a]);
        high[a] = std::max(high[a], v[a]);
      }
      if (d.Kind == ikLine) {
        const double e[3] = {d.End.X2, d.End.Y2, d.End.Z2};
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], e[a]), high[a] = std::max(high[a], e[a]);
      }
    }
    std::array<double, 3> mean{}, scale{};
    for (int a = 0; a < 3; ++a) {
      mean[a] = count ? std::clamp(sum[a] / static_cast<double>(count), low[a], high[a]) : 0;
      scale[a] = std::fabs(high[a] - low[a]) > 1e-30 ? 1000 / (high[a] - low[a]) : 1.0;
    }
    const auto scaled = [&](double v, int a) {
      return static_cast<std::int16_t>(std::nearbyint(std::clamp((v - mean[a]) * scale[a], -1000.0, 1000.0)));
    };
    int last = 15;
    for (const DataItem& d : items) {
      const bool part = scalable(d);
      X.push_back(part ? scaled(d.X, 0) : 0);
      Y.push_back(part ? scaled(d.Y, 1) : 0);
      Z.push_back(part ? scaled(d.Z, 2) : 0);
      int index = 0;
      if (part) {
        const auto found = std::find(Table.begin(), Table.begin() + last + 1, d.Color);
        index = static_cast<int>(found - Table.begin());
        if (index > last) {
          if (last < 31) Table[++last] = d.Color;
          index = last;
        }
      }
      const std::uint8_t kind = d.Kind == ikMark ? dkMark : d.Kind == ikMoveTo ? dkMoveTo : d.Kind == ikDrawTo ? dkLineTo : 0;
      Flags.push_back(part ? static_cast<std::uint8_t>(index | kind) : 0);
      Marks.push_back(part && d.Kind == ikMark ? d.Mark : 0);
    }
  }
};

// A long mixed list (several storage blocks; lines, moves, draws, non-finite items, more
// colours than the table holds, in random order) gives the arrays of the plain rule.
TEST_F(Rot3DData, MakeVisibleFollowsThePlainRuleOverALongMixedList) {
  std::mt19937 random(11);
  const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<TColor> palette;
  for (int i = 0; i < 40; ++i) palette.push_back(i < 6 ? clBlue + i : integer(0, 0xFFFFFF));
  const std::size_t n = 3 * TDataList::BlockSize + 77;
  for (std::size_t i = 0; i < n; ++i) {
    chart.SetDataColor(palette[integer(0, i < 500 ? 3 : 39)]);
    const double x = uniform(-3e4, 5e4), y = uniform(-1, 1), z = uniform(100, 101);
    switch (integer(0, 30)) {
      case 0: chart.AddMoveTo(x, y, z); break;
      case 1: chart.AddDrawTo(x, NaN, z); break;
      case 2: chart.AddLine(x, y, z, uniform(-9e4, 9e4), y, z); break;
      case 3: chart.AddLine(x, y, z, x, Inf, z); break;
      case 4: chart.AddMarkedPoint(-Inf, y, z, 7); break;
      default: chart.AddMarkedPoint(x, y, z, static_cast<std::uint8_t>(integer(0, 255)));
    }
  }
  const PlainRescaling expected(chart.DataList(), chart.ColorTable());
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemX(), expected.X);
  EXPECT_EQ(chart.ItemY(), expected.Y);
  EXPECT_EQ(chart.ItemZ(), expected.Z);
  EXPECT_EQ(chart.ItemFlags(), expected.Flags);
  EXPECT_EQ(chart.ItemMark(), expected.Marks);
  EXPECT_EQ(chart.ColorTable(), expected.Table);
}

// Halves go to the even neighbour whatever rounding mode the program has set.
TEST_F(Rot3DData, HalvesGoToTheEvenNeighbourInEveryRoundingMode) {
  for (int v = 0; v <= 2000; ++v) chart.AddMarkedPoint(v, 0, 0, 1);  // mean 1000, scale 1/2
  std::vector<std::int16_t> expected;
  for (int k = -1000; k <= 1000; ++k) {
    const int below = (k - (k & 1)) / 2;  // k / 2 rounded down
    expected.push_back(static_cast<std::int16_t>(k % 2 == 0 || below % 2 == 0 ? below : below + 1));
  }
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    const int previous = std::fegetround();
    std::fesetround(mode);
    chart.MakeVisible();
    std::fesetround(previous);
    EXPECT_EQ(X(), expected) << "rounding mode " << mode;
  }
}


// MakeVisible splits its passes over the pool's threads: at every count the item arrays,
// the colour table and the maps, to the bit, are those of the caller's thread alone.
struct TThreadedListCase {
  std::string Name;
  std::size_t Size;
  std::function<void(TRot3D&, std::size_t, const std::function<double()>&)> Fill;  // normal: a fresh sequence
};

struct TScaled {
  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Mark;
  std::array<TColor, 32> Table;
  std::vector<std::uint64_t> MapBits;
  bool operator==(const TScaled&) const = default;
};

TScaled ScaledAt(const TThreadedListCase& c, int threads) {
  std::mt19937 random(7);
  std::normal_distribution<double> distribution;
  CountingChart chart;
  c.Fill(chart, c.Size, [&] { return distribution(random); });
  chart.SetThreadCount(threads);
  chart.MakeVisible();
  TScaled scaled{chart.ItemX(), chart.ItemY(), chart.ItemZ(), chart.ItemFlags(), chart.ItemMark(),
                 chart.ColorTable(), {}};
  for (int axis = 0; axis < 3; ++axis) {
    const TAxisMap& map = chart.AxisMap(axis);
    for (double v : {map.Min, map.Max, map.HalfMean, map.Scale}) scaled.MapBits.push_back(std::bit_cast<std::uint64_t>(v));
  }
  return scaled;
}

TEST(Rot3DDataThreads, MakeVisibleGivesTheOneThreadResultAtEveryThreadCount) {
  // Every 97th item NaN, colours from a table of 40 so that entries 16..31 fill up.
  const auto points = [](TRot3D& chart, std::size_t n, const std::function<double()>& normal) {
    for (std::size_t i = 0; i < n; ++i) {
      chart.SetDataColor(static_cast<TColor>(0x010203 * (i % 40)));
      chart.AddMarkedPoint(i % 97 == 0 ? NaN : normal(), normal(), -0.0 * normal(),
                           static_cast<std::uint8_t>(i % 5));
    }
  };
  const auto linesAndMoves = [](TRot3D& chart, std::size_t n, const std::function<double()>& normal) {
    for (std::size_t i = 0; i < n; ++i) {
      const double x = normal(), y = normal(), z = normal();
      switch (i % 4) {
        case 0: chart.AddMoveTo(x, y, z); break;
        case 1: chart.AddDrawTo(x, y, z); break;
        case 2: chart.AddLine(x, y, z, 100 * x, i % 13 == 0 ? Inf : y, z - 50); break;
        default: chart.AddMarkedPoint(x, y, z, 1);
      }
    }
  };
  const auto ownColors = [](TRot3D& chart, std::size_t n, const std::function<double()>& normal) {
    std::vector<double> xyz(3 * n);
    std::vector<TColor> colors(n);
    for (std::size_t i = 0; i < xyz.size(); ++i) xyz[i] = i % 1001 == 0 ? NaN : normal();
    for (std::size_t i = 0; i < n; ++i) colors[i] = static_cast<TColor>(i * 2654435761u & 0xFFFFFF);
    chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 1, std::span<const TColor>(colors));
    chart.SetDataColor(clRed);
    chart.AddMarkedPoint(1, 2, 3, 2);
  };
  // Sums beyond the double range: the means take their own pass.
  const auto hugeSums = [](TRot3D& chart, std::size_t n, const std::function<double()>& normal) {
    for (std::size_t i = 0; i < n; ++i)
      chart.AddMarkedPoint(Max * (0.5 + 0.5 * std::fabs(std::tanh(normal()))), -Max / (1 + i % 3), normal(), 1);
  };
  constexpr std::size_t Block = TDataList::BlockSize;
  constexpr std::size_t Split = 2 * TDataLayer::MinPartItems;  // the least items split in two
  const std::vector<TThreadedListCase> cases = {
      {"points below the split", Split - 1, points},
      {"points at the split", Split, points},
      {"points in seven parts, a part of blocks and one item", 7 * Split / 2 + Block + 1, points},
      {"lines and moves", Split + 3, linesAndMoves},
      {"lines and moves over blocks in parts", 3 * Split + 2 * Block, linesAndMoves},
      {"own colours", 2 * Split + 17, ownColors},
      {"sums beyond the double range", 2 * Split + 5, hugeSums},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScaled alone = ScaledAt(c, 1);
    for (int threads : {2, 4, 7}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(ScaledAt(c, threads) == alone);
    }
  }
}

}  // namespace
}  // namespace rot3d
