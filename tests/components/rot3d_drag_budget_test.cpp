// A drag under a point budget: the subset (one mark of each run of Stride items, every
// item that places the pen, list order; the same at every thread count and without the
// stripes that every Stride-th item would cut into a grid), the thinned pictures of a drag,
// and the full ones on release, at rest, and in every export.
#include <rot3d/components/Rot3DDragSubset.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <vector>

#include <rot3d/components/Rot3D.h>

#include "PixelChecks.h"

namespace rot3d {
namespace {

using platform::TPixmap;
using platform::TShiftFlag;
using platform::TShiftState;
using testing::SamePixels;

const TShiftState Left{TShiftFlag::ssLeft};

// ---- The subset ----

// Items whose place tells their index: x = k mod 30000, y = k / 30000.
struct TIndexedItems {
  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Marks;
  std::vector<platform::TColor> Colors;  // each item's own colour
  std::vector<const platform::TColor*> ColorBlocks;

  TDataLayerState State() const {
    TDataLayerState state;
    state.ItemX = X, state.ItemY = Y, state.ItemZ = Z;
    state.ItemFlags = Flags, state.ItemMark = Marks;
    state.OwnColors = ColorBlocks;
    return state;
  }
  static std::size_t Index(const TDataLayerState& state, std::size_t i) {
    return static_cast<std::size_t>(state.ItemX[i]) + 30000 * static_cast<std::size_t>(state.ItemY[i]);
  }
};

// Item k is what kindOf(k) says: a draw kind and a mark code.
template <class KindOf>
TIndexedItems Items(std::size_t count, KindOf kindOf) {
  TIndexedItems items;
  for (std::size_t k = 0; k < count; ++k) {
    const auto [kind, mark] = kindOf(k);
    items.X.push_back(static_cast<std::int16_t>(k % 30000));
    items.Y.push_back(static_cast<std::int16_t>(k / 30000));
    items.Z.push_back(0);
    items.Flags.push_back(static_cast<std::uint8_t>(kind | OwnColorFlag));
    items.Marks.push_back(mark);
    items.Colors.push_back(static_cast<platform::TColor>(k * 2654435761u & 0xFFFFFF));
  }
  items.Colors.resize((count + OwnColorBlock - 1) / OwnColorBlock * OwnColorBlock);
  for (std::size_t b = 0; b < items.Colors.size(); b += OwnColorBlock) items.ColorBlocks.push_back(&items.Colors[b]);
  return items;
}

struct TKind {
  std::uint8_t Kind, Mark;
};
bool PlacesPen(TKind k) { return k.Kind == dkMoveTo || k.Kind == dkLineTo || (k.Kind == dkMark && k.Mark >= 33); }
bool IsShapeMark(TKind k) { return k.Kind == dkMark && k.Mark < 33; }

struct TSubsetCase {
  const char* Name;
  std::size_t Count, Budget;
  TKind (*KindOf)(std::size_t);
};

const TSubsetCase SubsetCases[] = {
    {"glyphs", 10000, 1000, [](std::size_t k) { return TKind{dkMark, std::uint8_t(k % 26)}; }},
    {"last run shorter", 10007, 1000, [](std::size_t) { return TKind{dkMark, 0}; }},
    {"lines among marks",
     40000,
     2000,
     [](std::size_t k) { return k % 97 == 0 ? TKind{dkMoveTo, 0} : k % 97 < 4 ? TKind{dkLineTo, 0} : TKind{dkMark, 9}; }},
    {"characters and hidden items",
     30000,
     3000,
     [](std::size_t k) { return k % 50 == 0 ? TKind{dkMark, 'A'} : k % 7 == 0 ? TKind{0, 0} : TKind{dkMark, 3}; }},
};

void PrintTo(const TSubsetCase& c, std::ostream* out) { *out << c.Name; }

class DragSubset : public ::testing::TestWithParam<TSubsetCase> {};

// Every item that places the pen, no item that draws nothing, at most one shape mark in
// each run of Stride items (exactly one where the run is all marks), in list order, the
// own colours carried along; the same for every thread count and a second object.
TEST_P(DragSubset, KeepsOneMarkOfEachRunAndEveryPenItem) {
  const TSubsetCase& c = GetParam();
  const TIndexedItems items = Items(c.Count, c.KindOf);
  const std::size_t stride = TDragSubset::Stride(c.Count, c.Budget);
  ASSERT_EQ(stride, (c.Count + c.Budget - 1) / c.Budget);

  TDragSubset first;
  const auto thinned = first.Thinned(items.State(), c.Budget, 1);
  ASSERT_TRUE(thinned);
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < thinned->ItemX.size(); ++i) {
    const std::size_t k = TIndexedItems::Index(*thinned, i);
    ASSERT_EQ(thinned->ItemFlags[i], items.Flags[k]);
    ASSERT_EQ(thinned->ItemMark[i], items.Marks[k]);
    ASSERT_EQ(thinned->OwnColors[i / OwnColorBlock][i % OwnColorBlock], items.Colors[k]);
    kept.push_back(k);
  }
  ASSERT_TRUE(std::is_sorted(kept.begin(), kept.end()) && std::adjacent_find(kept.begin(), kept.end()) == kept.end());
  const std::set<std::size_t> keptSet(kept.begin(), kept.end());
  std::size_t marks = 0;
  for (std::size_t run = 0; run * stride < c.Count; ++run) {
    std::size_t shapes = 0, kinds = 0;
    for (std::size_t k = run * stride; k < std::min(c.Count, (run + 1) * stride); ++k) {
      const TKind kind = c.KindOf(k);
      kinds += IsShapeMark(kind);
      if (PlacesPen(kind)) {
        EXPECT_TRUE(keptSet.count(k)) << "item " << k << " places the pen";
      }
      if (kind.Kind == 0) {
        EXPECT_FALSE(keptSet.count(k)) << "item " << k << " draws nothing";
      }
      shapes += IsShapeMark(kind) && keptSet.count(k);
    }
    EXPECT_LE(shapes, 1u) << "run " << run;
    if (kinds == std::min(stride, c.Count - run * stride)) {
      EXPECT_EQ(shapes, 1u) << "run " << run;
    }
    marks += shapes;
  }
  EXPECT_LE(marks, c.Budget);

  for (const int threads : {2, 4, 7}) {
    TDragSubset other;
    const auto again = other.Thinned(items.State(), c.Budget, threads);
    ASSERT_TRUE(again);
    EXPECT_TRUE(std::equal(again->ItemX.begin(), again->ItemX.end(), thinned->ItemX.begin(), thinned->ItemX.end()) &&
                std::equal(again->ItemY.begin(), again->ItemY.end(), thinned->ItemY.begin(), thinned->ItemY.end()))
        << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, DragSubset, ::testing::ValuesIn(SubsetCases),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A grid whose rows are a multiple of the stride long: every Stride-th item would keep the
// same few columns of every row, stripes across the picture.
TEST(DragSubsetSpread, ThinsAGridWithoutStripes) {
  const std::size_t rowLength = 100;
  const TIndexedItems items = Items(rowLength * rowLength, [](std::size_t) { return TKind{dkMark, 0}; });
  TDragSubset subset;
  const auto thinned = subset.Thinned(items.State(), 1000, 1);  // stride 10
  ASSERT_TRUE(thinned);
  std::set<std::size_t> columns;
  for (std::size_t i = 0; i < thinned->ItemX.size(); ++i) columns.insert(TIndexedItems::Index(*thinned, i) % rowLength);
  EXPECT_GE(columns.size(), 60u);
}

// Lines and moves are all kept: a list of mostly lines has no subset worth drawing.
TEST(DragSubsetSpread, MostlyLinesAreDrawnWhole) {
  const TIndexedItems items =
      Items(10000, [](std::size_t k) { return k % 3 == 0 ? TKind{dkMark, 0} : TKind{dkLineTo, 0}; });
  TDragSubset subset;
  EXPECT_FALSE(subset.Thinned(items.State(), 100, 1));
}

// ---- Pictures ----

// Single-pixel blue marks spread over a 240 x 180 chart, or glyphs, and a few red lines.
std::unique_ptr<TRot3D> Cloud(std::size_t points, std::uint8_t mark = 0, bool lines = false) {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, 240, 180);
  chart->SetCentX(120);
  chart->SetCentY(90);
  std::mt19937 engine(5);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<double> xyz(points * 3);
  for (double& v : xyz) v = uniform(engine);
  // With lines: a polyline after each twentieth of the marks.
  const std::size_t chunks = lines ? 20 : 1;
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::span<const double> chunk(xyz.data() + xyz.size() * c / chunks, xyz.size() / chunks);
    chart->SetDataColor(platform::clBlue);
    chart->AddMarkedPoints(TPointArrays::Interleaved(chunk), mark);
    if (!lines) continue;
    chart->SetDataColor(platform::clRed);
    chart->AddMoveTo(uniform(engine), uniform(engine), uniform(engine));
    chart->AddDrawTo(uniform(engine), uniform(engine), uniform(engine));
    chart->AddDrawTo(uniform(engine), uniform(engine), uniform(engine));
  }
  chart->MakeVisible();
  return chart;
}

std::size_t CountOf(const TPixmap& picture, std::uint32_t pixel) {
  std::size_t n = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) n += picture.At(x, y) == pixel;
  return n;
}

const std::uint32_t Blue = platform::ColorToPixel(platform::clBlue);
const std::uint32_t Red = platform::ColorToPixel(platform::clRed);

// The same drag on a chart without a budget gives the full picture of each view.
TPixmap FullPicture(std::size_t points, int x, int y, std::uint8_t mark = 0, bool lines = false) {
  auto chart = Cloud(points, mark, lines);
  chart->MouseMove(Left, x, y);
  return chart->DrawPicture().Pixels();
}

TEST(DragBudget, IsOffByDefaultAndHeldToZero) {
  auto chart = Cloud(50000);
  EXPECT_EQ(chart->DragPointBudget(), 0);
  chart->MouseMove(Left, 100, 70);
  EXPECT_FALSE(chart->Thinned());
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), FullPicture(50000, 100, 70)));
  chart->SetDragPointBudget(-5);
  EXPECT_EQ(chart->DragPointBudget(), 0);
}

// A drag draws some of the marks, each where the full picture has it; the release, a move
// without a button and the view at rest each draw every one.
TEST(DragBudget, DragsThinAndEveryEndDrawsTheFullPicture) {
  const std::size_t points = 60000;
  const TPixmap full = FullPicture(points, 100, 70);
  const std::size_t fullMarks = CountOf(full, Blue);
  const std::function<void(TRot3D&)> ends[] = {
      [](TRot3D& c) { c.MouseUp(platform::TMouseButton::mbLeft, {}, 100, 70); },
      [](TRot3D& c) { c.MouseMove({}, 100, 70); },
      [](TRot3D& c) { c.SetDragging(false); },
  };
  for (const auto& end : ends) {
    auto chart = Cloud(points);
    chart->SetDragPointBudget(6000);
    chart->MouseMove(Left, 100, 70);
    ASSERT_TRUE(chart->Dragging() && chart->Thinned());
    const TPixmap& thinned = chart->ChartBitmap().Pixels();
    const std::size_t marks = CountOf(thinned, Blue);
    EXPECT_GT(marks, fullMarks / 20);
    EXPECT_LT(marks, fullMarks / 5);
    for (int y = 0; y < full.Height(); ++y)
      for (int x = 0; x < full.Width(); ++x)
        if (thinned.At(x, y) == Blue) {
          ASSERT_EQ(full.At(x, y), Blue) << x << "," << y;
        }
    end(*chart);
    EXPECT_FALSE(chart->Dragging() || chart->Thinned());
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), full));
  }
}

// What leaves the chart during a drag (DrawPicture, which copies, files and animations
// draw through) has every point, and the control's thinned picture is still replaced by
// the full one on release.
TEST(DragBudget, PicturesTakenDuringADragAreFull) {
  auto chart = Cloud(60000);
  chart->SetDragPointBudget(6000);
  chart->MouseMove(Left, 150, 40);
  EXPECT_TRUE(SamePixels(chart->DrawPicture().Pixels(), FullPicture(60000, 150, 40)));
  EXPECT_TRUE(chart->Thinned());  // what the control shows
  chart->MouseUp(platform::TMouseButton::mbLeft, {}, 150, 40);
  EXPECT_FALSE(chart->Thinned());
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), FullPicture(60000, 150, 40)));
}

// Lines keep every pixel the full picture gives them where no mark covers them, and draw
// none where the full picture has only the background.
TEST(DragBudget, LinesAreDrawnWhole) {
  const TPixmap full = FullPicture(30000, 90, 60, 0, true);
  auto chart = Cloud(30000, 0, true);
  chart->SetDragPointBudget(1000);
  chart->MouseMove(Left, 90, 60);
  ASSERT_TRUE(chart->Thinned());
  const TPixmap& thinned = chart->ChartBitmap().Pixels();
  ASSERT_GT(CountOf(full, Red), 200u);
  for (int y = 0; y < full.Height(); ++y)
    for (int x = 0; x < full.Width(); ++x) {
      if (full.At(x, y) == Red) {
        EXPECT_EQ(thinned.At(x, y), Red) << x << "," << y;
      }
      if (thinned.At(x, y) == Red) {
        EXPECT_TRUE(full.At(x, y) == Red || full.At(x, y) == Blue) << x << "," << y;
      }
    }
}

// The subset of a drag is chosen once, and anew after MakeVisible: new data is never
// drawn from the old subset.
TEST(DragBudget, MakeVisibleChoosesTheSubsetAnew) {
  auto chart = Cloud(60000);
  chart->SetDragPointBudget(6000);
  chart->MouseMove(Left, 100, 70);
  chart->MouseUp(platform::TMouseButton::mbLeft, {}, 100, 70);
  chart->ClearData();
  std::vector<double> xyz(60000 * 3, 0.25);
  for (std::size_t i = 0; i < xyz.size(); i += 3) xyz[i] = static_cast<double>(i);
  chart->SetDataColor(platform::clRed);
  chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), std::uint8_t{0});
  chart->MakeVisible();
  chart->MouseMove(Left, 100, 70);
  ASSERT_TRUE(chart->Thinned());
  EXPECT_EQ(CountOf(chart->ChartBitmap().Pixels(), Blue), 0u);
  EXPECT_GT(CountOf(chart->ChartBitmap().Pixels(), Red), 0u);
  chart->SetDragPointBudget(0);  // repaints the thinned picture in full
  EXPECT_FALSE(chart->Thinned());
}

// Thinned pictures large enough for several parts, in list order and nearest in front:
// the same at 1, 2, 4 and 7 threads.
TEST(DragBudget, ThinnedPicturesAreTheSameAtEveryThreadCount) {
  auto chart = Cloud(1'400'000, 8);
  for (const TDrawOrder order : {TDrawOrder::doList, TDrawOrder::doNearestInFront}) {
    chart->SetDrawOrder(order);
    std::optional<TPixmap> one;
    for (const int threads : {1, 2, 4, 7}) {
      chart->SetThreadCount(threads);
      chart->SetDragPointBudget(0);  // forgets the subset chosen at the thread count before
      chart->SetDragPointBudget(350'000);
      chart->MouseMove(Left, 130, 50);
      ASSERT_TRUE(chart->Thinned());
      if (!one) one = chart->ChartBitmap().Pixels();
      else EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), *one)) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace rot3d
