// The data list as a class: bulk appends from arrays in any layout give the items of the
// per-point calls, and the list can be cut back, cleared and moved into a chart.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/components/Rot3D.h>

#include "../Heap.h"
#include "../ParamName.h"
#include "../ThrownMessage.h"
#include "CountingChart.h"

namespace rot3d {
namespace {

using platform::clBlue;
using platform::clGreen;
using platform::clRed;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Point {
  double X, Y, Z;
};

// Equal as stored: coordinates bit for bit (so that NaN equals NaN), then the fields
// that the item's kind uses.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

::testing::AssertionResult SameItem(const DataItem& a, const DataItem& b) {
  const auto bits = Bits;
  const bool same = bits(a.X) == bits(b.X) && bits(a.Y) == bits(b.Y) && bits(a.Z) == bits(b.Z) &&
                    a.Color == b.Color && a.Kind == b.Kind && (a.Kind != ikMark || a.Mark == b.Mark) &&
                    (a.Kind != ikLine || (bits(a.End.X2) == bits(b.End.X2) && bits(a.End.Y2) == bits(b.End.Y2) &&
                                          bits(a.End.Z2) == bits(b.End.Z2)));
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "kind " << int(a.Kind) << " / " << int(b.Kind) << ", x " << a.X << " / " << b.X
                                       << ", colour " << a.Color << " / " << b.Color;
}

// The same items, and the same storage of their second ends: a stale line end beyond the
// items would still widen what MakeVisible scales.
::testing::AssertionResult SameList(const TDataList& a, const TDataList& b) {
  if (a.Size() != b.Size()) return ::testing::AssertionFailure() << "sizes " << a.Size() << " and " << b.Size();
  for (std::size_t i = 0; i < a.Size(); ++i)
    if (auto same = SameItem(a[i], b[i]); !same) return same << " at item " << i;
  const auto ends = a.LineEnds(), otherEnds = b.LineEnds();
  if (ends.size() != otherEnds.size())
    return ::testing::AssertionFailure() << ends.size() << " and " << otherEnds.size() << " line ends";
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const auto& e = ends[i];
    const auto& o = otherEnds[i];
    if (e.Index != o.Index || Bits(e.X2) != Bits(o.X2) || Bits(e.Y2) != Bits(o.Y2) || Bits(e.Z2) != Bits(o.Z2))
      return ::testing::AssertionFailure() << "line end " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// A cloud with the values that need care: NaN and infinite coordinates among finite ones.
std::vector<Point> Cloud(std::size_t n) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::vector<Point> points(n);
  for (auto& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
  if (n > 7) {
    points[3].Y = NaN;
    points[5].Z = Inf;
    points[7].X = -Inf;
  }
  return points;
}

std::vector<std::uint8_t> Marks(std::size_t n) {
  std::vector<std::uint8_t> marks(n);
  for (std::size_t i = 0; i < n; ++i) marks[i] = static_cast<std::uint8_t>(i * 37 % 256);
  return marks;
}

std::vector<TColor> Colors(std::size_t n) {
  std::vector<TColor> colors(n);
  for (std::size_t i = 0; i < n; ++i) colors[i] = i % 3 == 0 ? clRed : static_cast<TColor>(i * 7919 % 0x1000000);
  return colors;
}

// One array layout of the cloud: the storage it owns, and the point arrays it gives.
struct Layout {
  std::vector<double> Storage;
  TPointArrays Points;
};

struct LayoutCase {
  std::string Name;
  Layout (*Make)(const std::vector<Point>&);
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

Layout Interleaved(const std::vector<Point>& cloud) {
  Layout l;
  for (const Point& p : cloud) l.Storage.insert(l.Storage.end(), {p.X, p.Y, p.Z});
  l.Points = TPointArrays::Interleaved(l.Storage);
  return l;
}

// Rows of five, as a C-ordered (n, 5) array with x, y, z first.
Layout WideRows(const std::vector<Point>& cloud) {
  Layout l;
  for (const Point& p : cloud) l.Storage.insert(l.Storage.end(), {p.X, p.Y, p.Z, 99, -99});
  l.Points = TPointArrays::Interleaved(l.Storage, 5);
  return l;
}

Layout Columns(const std::vector<Point>& cloud) {
  Layout l;
  const std::size_t n = cloud.size();
  l.Storage.resize(3 * n);
  for (std::size_t i = 0; i < n; ++i) {
    l.Storage[i] = cloud[i].X;
    l.Storage[n + i] = cloud[i].Y;
    l.Storage[2 * n + i] = cloud[i].Z;
  }
  const std::span<const double> all(l.Storage);
  l.Points = TPointArrays::Columns(all.subspan(0, n), all.subspan(n, n), all.subspan(2 * n, n));
  return l;
}

// A Fortran-ordered (n, 4) array whose columns are z, x, unused, y.
Layout FortranOrder(const std::vector<Point>& cloud) {
  Layout l;
  const std::size_t n = cloud.size();
  l.Storage.assign(4 * n, 1234);
  for (std::size_t i = 0; i < n; ++i) {
    l.Storage[i] = cloud[i].Z;
    l.Storage[n + i] = cloud[i].X;
    l.Storage[3 * n + i] = cloud[i].Y;
  }
  const double* d = l.Storage.data();
  l.Points = {n, {d + n, 1}, {d + 3 * n, 1}, {d, 1}};
  return l;
}

// A view of every second row of an interleaved array, read from the last row backwards.
Layout ReversedEverySecondRow(const std::vector<Point>& cloud) {
  Layout l;
  const std::size_t n = cloud.size();
  l.Storage.assign(6 * n, NaN);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t row = 2 * (n - 1 - i);
    l.Storage[3 * row] = cloud[i].X;
    l.Storage[3 * row + 1] = cloud[i].Y;
    l.Storage[3 * row + 2] = cloud[i].Z;
  }
  const double* last = n == 0 ? nullptr : l.Storage.data() + 6 * (n - 1);
  l.Points = {n, {last, -6}, {last + 1, -6}, {last + 2, -6}};
  return l;
}

class BulkAppend : public ::testing::TestWithParam<LayoutCase> {};

// Every layout, with one or per-point marks and colours, across block borders and after
// an item already in the list, gives the items of the per-point calls.
TEST_P(BulkAppend, GivesTheItemsOfThePerPointCalls) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{40}, 2 * TDataList::BlockSize + 3}) {
    const auto cloud = Cloud(n);
    const Layout layout = GetParam().Make(cloud);
    const auto marks = Marks(n);
    const auto colors = Colors(n);
    for (const bool perPoint : {false, true}) {
      TDataList expected, bulk;
      expected.AddMoveTo(1, 2, 3, clBlue);
      bulk.AddMoveTo(1, 2, 3, clBlue);
      for (std::size_t i = 0; i < n; ++i)
        expected.AddMarkedPoint(cloud[i].X, cloud[i].Y, cloud[i].Z, perPoint ? colors[i] : clGreen,
                                perPoint ? marks[i] : std::uint8_t{9});
      if (perPoint)
        bulk.AddMarkedPoints(layout.Points, std::span<const std::uint8_t>(marks), std::span<const TColor>(colors));
      else
        bulk.AddMarkedPoints(layout.Points, 9, clGreen);
      EXPECT_TRUE(SameList(bulk, expected)) << n << " points, per point " << perPoint;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BulkAppend,
                         ::testing::Values(LayoutCase{"Interleaved", Interleaved}, LayoutCase{"WideRows", WideRows},
                                           LayoutCase{"Columns", Columns}, LayoutCase{"FortranOrder", FortranOrder},
                                           LayoutCase{"ReversedEverySecondRow", ReversedEverySecondRow}),
                         rot3d::testing::CaseName);

// A bulk append filled on several threads gives the items of the per-point calls, in
// their own colours, at every thread count: appends that start at a block border or inside
// a block, that end one short of, at and one past a border, and that span several blocks,
// with the last block's colours held by a picture while the list grows.
TEST(DataList, BulkAppendOnThreadsGivesTheItemsOfThePerPointCalls) {
  constexpr std::size_t B = TDataList::BlockSize;
  const platform::TColorScale scale(platform::TColorMap("plasma"), -50, 50);
  enum class TColouring { One, PerPoint, ByValue };
  for (const std::size_t before : {std::size_t{0}, std::size_t{5}, B - 1})
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, B - 1, B, B + 1, 5 * B + 17}) {
      const auto cloud = Cloud(n);
      const Layout layout = Columns(cloud);
      const auto marks = Marks(n);
      const auto colors = Colors(n);
      std::vector<double> values(n);
      for (std::size_t i = 0; i < n; ++i) values[i] = cloud[i].X;
      for (const TColouring colouring : {TColouring::One, TColouring::PerPoint, TColouring::ByValue}) {
        TDataList expected;
        for (std::size_t i = 0; i < before; ++i) expected.AddMoveTo(double(i), 1, 2, clBlue);
        for (std::size_t i = 0; i < n; ++i) {
          const TColor color = colouring == TColouring::One        ? clGreen
                               : colouring == TColouring::PerPoint ? colors[i]
                                                                   : scale(values[i]);
          expected.AddMarkedPoint(cloud[i].X, cloud[i].Y, cloud[i].Z, color,
                                  colouring == TColouring::One ? std::uint8_t{9} : marks[i]);
        }
        for (const int threads : {1, 2, 4, 7}) {
          TDataList list;
          for (std::size_t i = 0; i < before; ++i) list.AddMoveTo(double(i), 1, 2, clBlue);
          const auto held = before ? list.SharedColors(list.BlockCount() - 1) : nullptr;
          const std::span<const std::uint8_t> perPointMarks(marks);
          if (colouring == TColouring::One)
            list.AddMarkedPoints(layout.Points, 9, clGreen, threads);
          else if (colouring == TColouring::PerPoint)
            list.AddMarkedPoints(layout.Points, perPointMarks, std::span<const TColor>(colors), threads);
          else
            list.AddMarkedPoints(layout.Points, perPointMarks, std::span<const double>(values), scale, threads);
          const std::string where = std::to_string(before) + " items, then " + std::to_string(n) + " on " +
                                    std::to_string(threads) + " threads, colouring " +
                                    std::to_string(static_cast<int>(colouring));
          EXPECT_TRUE(SameList(list, expected)) << where;
          for (std::size_t i = before; i < list.Size(); i += 997) EXPECT_TRUE(list[i].OwnColor) << where << ", item " << i;
          if (held && n) {
            EXPECT_NE(list.SharedColors((before - 1) / B), held) << where;
            EXPECT_TRUE(std::all_of(held->begin(), held->begin() + before, [](TColor c) { return c == clBlue; })) << where;
          }
        }
      }
    }
}

// Strided marks and colours (a column of a record array) are read where they lie.
TEST(DataList, StridedMarksAndColoursAreReadInPlace) {
  struct Record {
    std::uint8_t Mark;
    TColor Color;
  };
  const std::vector<Record> records = {{3, clRed}, {200, 0x123456}, {0, clBlue}};
  const std::vector<double> xyz = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  static_assert(sizeof(Record) % sizeof(TColor) == 0);
  TDataList list;
  list.AddMarkedPoints(TPointArrays::Interleaved(xyz), {TStrided<std::uint8_t>{&records[0].Mark, sizeof(Record)}, 3},
                       {TStrided<TColor>{&records[0].Color, sizeof(Record) / sizeof(TColor)}, 3});
  ASSERT_EQ(list.Size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].Mark, records[i].Mark);
    EXPECT_EQ(list[i].Color, records[i].Color);
    EXPECT_EQ(list[i].X, xyz[3 * i]);
  }
}

// Wrong shapes are refused with what was wrong, and nothing is appended.
TEST(DataList, BulkAppendRefusesArraysThatDoNotMatch) {
  const std::vector<double> values(12, 1.0);
  const std::vector<std::uint8_t> twoMarks = {1, 2};
  const std::vector<TColor> fiveColors(5, clRed);
  const auto message = [](auto call) { return testing::MessageOf<std::invalid_argument>(call); };
  EXPECT_EQ(message([&] { TPointArrays::Interleaved(std::span(values).first(11)); }),
            "point rows: 11 values are no whole number of rows of 3");
  EXPECT_EQ(message([&] { TPointArrays::Interleaved(values, 2); }), "point rows: 2 values a row, at least 3 needed");
  EXPECT_EQ(message([&] {
              const std::span<const double> v(values);
              TPointArrays::Columns(v.first(4), v.first(4), v.first(3));
            }),
            "point columns: lengths 4, 4 and 3 differ");

  TDataList list;
  list.AddMarkedPoint(0, 0, 0, clBlue, 1);
  const TPointArrays four = TPointArrays::Interleaved(values);
  EXPECT_EQ(message([&] { list.AddMarkedPoints(four, std::span(twoMarks), clRed); }),
            "marked points: 2 marks for 4 points");
  EXPECT_EQ(message([&] { list.AddMarkedPoints(four, 1, std::span(fiveColors)); }),
            "marked points: 5 colours for 4 points");
  EXPECT_EQ(list.Size(), 1u);
}

// A count that no list can hold is refused before anything is allocated or appended.
TEST(DataList, BulkAppendRefusesACountBeyondAnyMemory) {
  TDataList list;
  list.AddMarkedPoint(1, 2, 3, clBlue, 4);
  const double one = 1;
  const TStrided<double> same{&one, 0};  // one value repeated for every point
  for (const std::size_t count : {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max() - 5})
    EXPECT_THROW(list.AddMarkedPoints({count, same, same, same}, 1, clRed), std::length_error) << count;
  EXPECT_EQ(list.Size(), 1u);
  list.AddMarkedPoints({3, same, same, same}, 1, clRed);
  EXPECT_EQ(list.Size(), 4u);
}

#ifndef ROT3D_SANITIZED
using testing::HeapInUse;

// Out of address space in the middle of a large bulk append: the append fails with
// nothing appended, and the memory it had taken is free again. Run in a child process,
// whose exit status says what it found.
[[noreturn]] void AppendBeyondTheAddressSpace() {
  TDataList list;
  list.AddMarkedPoint(1, 2, 3, clBlue, 4);
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
  ::setrlimit(RLIMIT_AS, &limit);
  const std::size_t before = HeapInUse();
  const double one = 1;
  const TStrided<double> same{&one, 0};
  try {
    list.AddMarkedPoints({std::size_t{1} << 33, same, same, same}, 1, clRed);  // 240 GB
    std::_Exit(2);
  } catch (const std::bad_alloc&) {
  }
  const std::size_t kept = HeapInUse() - std::min(before, HeapInUse());
  std::_Exit(list.Size() != 1 ? 3 : kept >= (16u << 20) ? 4 : 0);
}

TEST(DataListDeathTest, BulkAppendOutOfMemoryKeepsNoMemory) {
  EXPECT_EXIT(AppendBeyondTheAddressSpace(), ::testing::ExitedWithCode(0), "");
}
#endif

// A mixed list as a reader might leave it: marks, moves, draws and lines.
void AddMixed(TDataList& list, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    switch (i % 4) {
      case 0: list.AddMarkedPoint(i, -i, 2 * i, clRed, static_cast<std::uint8_t>(i)); break;
      case 1: list.AddMoveTo(i, i, i, clBlue); break;
      case 2: list.AddDrawTo(-i, 0, i, clGreen); break;
      default: list.AddLine(i, i, i, 10 * i, 20 * i, 30 * i, static_cast<TColor>(i)); break;
    }
  }
}

TEST(DataList, ItemsReadBackByIndexAndInOrder) {
  TDataList list;
  AddMixed(list, 0, 12);
  ASSERT_EQ(list.Size(), 12u);
  EXPECT_EQ(list[3].Kind, ikLine);
  EXPECT_EQ(list[7].End.X2, 70);
  EXPECT_EQ(list[11].End.Z2, 330);
  EXPECT_EQ(list[8].Mark, 8);
  std::size_t i = 0;
  for (const DataItem& item : list) EXPECT_TRUE(SameItem(item, list[i++]));
  EXPECT_EQ(i, 12u);
}

// Cutting back gives the list as it was at that size, lines included, and appending goes
// on from there.
TEST(DataList, TruncateUndoesTheItemsAppendedSinceASize) {
  for (const int kept : {0, 1, 3, 4, 9, 8192, 8193}) {
    TDataList list, expected;
    AddMixed(list, 0, kept);
    AddMixed(expected, 0, kept);
    AddMixed(list, kept, 9000);
    list.Truncate(static_cast<std::size_t>(kept));
    EXPECT_TRUE(SameList(list, expected)) << kept;
    AddMixed(list, 50000, 7);
    AddMixed(expected, 50000, 7);
    EXPECT_TRUE(SameList(list, expected)) << kept;
  }
  TDataList list;
  AddMixed(list, 0, 5);
  list.Truncate(5);
  list.Truncate(99);
  EXPECT_EQ(list.Size(), 5u);
}

TEST(DataList, ClearAndMoveLeaveAnEmptyUsableList) {
  TDataList list;
  AddMixed(list, 0, 10);
  TDataList moved(std::move(list));
  EXPECT_EQ(moved.Size(), 10u);
  EXPECT_TRUE(list.Empty());  // NOLINT: a moved-from list is empty by contract
  AddMixed(list, 0, 3);
  EXPECT_EQ(list[2].Kind, ikDrawTo);
  moved = std::move(list);
  EXPECT_EQ(moved.Size(), 3u);
  EXPECT_TRUE(list.Empty());  // NOLINT
  moved.Clear();
  EXPECT_TRUE(moved.Empty());
  AddMixed(moved, 0, 4);
  EXPECT_EQ(moved[3].End.Y2, 60);
}

// ---- The chart's side ----

TEST(DataList, ChartBulkAppendUsesDataColorOnlyWhenNoColoursAreGiven) {
  testing::CountingChart chart;
  chart.SetDataColor(clBlue);
  const std::vector<double> xyz = {1, 2, 3, 4, 5, 6};
  const std::vector<TColor> colors = {clRed, clGreen};
  chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 7);
  chart.AddMarkedPoints(TPointArrays::Interleaved(xyz), 8, std::span(colors));
  EXPECT_EQ(chart.DataColor(), clBlue);
  const TDataList& list = chart.DataList();
  ASSERT_EQ(list.Size(), 4u);
  EXPECT_EQ(list[1].Color, clBlue);
  EXPECT_EQ(list[1].Mark, 7);
  EXPECT_EQ(list[2].Color, clRed);
  EXPECT_EQ(list[3].Color, clGreen);
  EXPECT_EQ(list[3].Mark, 8);
}

// A chart given its points in bulk, or a list moved in, holds the item arrays of the chart
// given them one by one, each point marked as keeping its own colour; with no more colours
// than the table holds, the pictures are the same.
TEST(DataList, BulkAndMovedInListsShowThePictureOfPerPointCalls) {
  const std::size_t n = 3000;
  const auto cloud = Cloud(n);
  std::vector<TColor> colors(n);
  for (std::size_t i = 0; i < n; ++i) colors[i] = static_cast<TColor>((i % 16) * 0x0F0B07);
  const auto marks = Marks(n);
  const Layout layout = Columns(cloud);

  TRot3D perPoint(nullptr), bulk(nullptr), movedIn(nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    perPoint.SetDataColor(colors[i]);
    perPoint.AddMarkedPoint(cloud[i].X, cloud[i].Y, cloud[i].Z, marks[i]);
  }
  bulk.AddMarkedPoints(layout.Points, std::span<const std::uint8_t>(marks), std::span<const TColor>(colors));
  TDataList list;
  list.AddMarkedPoints(layout.Points, std::span<const std::uint8_t>(marks), std::span<const TColor>(colors));
  movedIn.AddMarkedPoint(1e6, 1e6, 1e6, 1);  // replaced with the rest of the list
  movedIn.SetDataList(std::move(list));

  const platform::TPixmap expected = (perPoint.MakeVisible(), perPoint.DrawPicture().Pixels());
  for (TRot3D* chart : {&bulk, &movedIn}) {
    chart->MakeVisible();
    EXPECT_EQ(chart->ItemX(), perPoint.ItemX());
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(chart->ItemFlags()[i], perPoint.ItemFlags()[i] ? (perPoint.ItemFlags()[i] & DrawKindMask) | OwnColorFlag : 0)
          << i;
    EXPECT_TRUE(chart->DrawPicture().Pixels() == expected);
  }
}

TEST(DataList, ChartClearEmptiesTheListUntilTheNextMakeVisibleShowsIt) {
  testing::CountingChart chart;
  chart.AddMarkedPoint(1, 2, 3, 4);
  chart.MakeVisible();
  chart.ClearData();
  EXPECT_TRUE(chart.DataList().Empty());
  EXPECT_EQ(chart.ItemCount(), 1u);
  chart.MakeVisible();
  EXPECT_EQ(chart.ItemCount(), 0u);
}

}  // namespace
}  // namespace rot3d
