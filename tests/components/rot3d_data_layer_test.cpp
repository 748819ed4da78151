// The data layer split into parts drawn at the same time: for every number of parts the
// pixels, and the pen, brush and font left behind for the drawing after the layer, are
// those of the single run, which in turn paints what the plain per-item rule paints.
#include <rot3d/components/Rot3DDataLayer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/ThreadPool.h>

#include "PixelChecks.h"
#include "PlainDataLayer.h"

namespace rot3d {
namespace {

using platform::TBitmap;
using platform::TCanvas;
using testing::SamePixels;

// A chart whose model unit is one pixel at angles 0, 0, 0 (view distance 500), with its
// centre in the middle; only its data layer is drawn.
std::unique_ptr<TRot3D> Chart(int width, int height, double magnification = 4.0) {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, width, height);
  chart->SetViewAngles(0, 0, 0);
  chart->SetMagnification(magnification);
  chart->SetCentX(static_cast<std::int16_t>(width / 2));
  chart->SetCentY(static_cast<std::int16_t>(height / 2));
  return chart;
}

class TRandom {
 public:
  explicit TRandom(unsigned seed) : FEngine(seed) {}
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(FEngine); }
  int Integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FEngine); }
  // One of as many colours as the colour table holds (the 16 standard ones and 16 others),
  // so that every item keeps a colour of its own.
  TColor Color() {
    static const std::array<TColor, 32> palette = [] {
      std::array<TColor, 32> colors = TRot3D(nullptr).ColorTable();
      for (int i = 16; i < 32; ++i) colors[i] = 0x0F0A05 * (i - 15);
      return colors;
    }();
    return palette[Integer(0, 31)];
  }
  std::uint8_t ShapeCode() { return static_cast<std::uint8_t>(Integer(0, 32)); }
  std::uint8_t CharacterCode() { return static_cast<std::uint8_t>(Integer(33, 255)); }

 private:
  std::mt19937 FEngine;
};

// ---- The charts ----

// Many glyphs on few pixels, so that nearly every pixel is painted by several items of
// several parts.
std::unique_ptr<TRot3D> OverlappingGlyphs() {
  auto chart = Chart(96, 64, 0.4);
  TRandom random(1);
  for (int i = 0; i < 6000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1),
                          static_cast<std::uint8_t>(random.Integer(1, 25)));
  }
  return chart;
}

std::unique_ptr<TRot3D> PixelMarks() {
  auto chart = Chart(80, 60, 0.4);
  TRandom random(2);
  for (int i = 0; i < 8000; ++i) {
    chart->SetDataColor(random.Color());
    const int code = random.Integer(0, 7);
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1),
                          static_cast<std::uint8_t>(code == 0 ? 0 : 25 + code));
  }
  return chart;
}

// Characters, each followed by a line that starts where the character left the pen, in
// the three font styles the mark font can take.
std::unique_ptr<TRot3D> CharactersAndLines() {
  auto chart = Chart(160, 120, 0.6);
  chart->SetTextFontStyle({platform::TFontStyle::fsBold, platform::TFontStyle::fsUnderline});
  chart->SetTextMarkSize(11);
  TRandom random(3);
  for (int i = 0; i < 700; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.CharacterCode());
    chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  return chart;
}

// Characters only in the last part, the very last item among them: the font, the clear
// brush and the pen after the layer come from that part alone.
std::unique_ptr<TRot3D> CharactersAtTheEnd() {
  auto chart = Chart(120, 90, 0.5);
  TRandom random(11);
  for (int i = 0; i < 5000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  for (int i = 0; i < 40; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.CharacterCode());
  }
  return chart;
}

// One long chain of lines, which every part border cuts, starting with a line from wherever
// the layers before left the pen; then separate lines.
std::unique_ptr<TRot3D> LineChains() {
  auto chart = Chart(200, 150, 0.5);
  TRandom random(4);
  for (int i = 0; i < 3000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
  }
  for (int i = 0; i < 1000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddLine(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1),
                   random.Real(-1, 1), random.Real(-1, 1));
  }
  return chart;
}

// Lines only at the end of a long run of marks: the last parts look far back for the pen,
// which the first item moved.
std::unique_ptr<TRot3D> LinesAfterManyMarks() {
  auto chart = Chart(90, 70, 0.5);
  TRandom random(5);
  chart->AddMoveTo(-1, -1, 0);
  for (int i = 0; i < 5000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  for (int i = 0; i < 5; ++i) chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
  return chart;
}

// The same without any move before the lines: their pen is the one the layers before left.
std::unique_ptr<TRot3D> LinesFromThePenBefore() {
  auto chart = Chart(90, 70, 0.5);
  TRandom random(6);
  for (int i = 0; i < 5000; ++i) {
    chart->SetDataColor(random.Color());
    chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  for (int i = 0; i < 5; ++i) chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
  return chart;
}

// A centre near the end of the 16-bit range at the largest magnification: many points
// are held to the screen limit, and lines run towards them.
std::unique_ptr<TRot3D> AtTheScreenLimit() {
  auto chart = Chart(32767, 24, 5.0);
  chart->SetViewAngles(37, -12, 71);
  chart->SetCentX(31000);
  TRandom random(7);
  for (int i = 0; i < 3000; ++i) {
    chart->SetDataColor(random.Color());
    if (random.Integer(0, 2) == 0)
      chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
    else
      chart->AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  return chart;
}

// Items with a NaN or an infinite coordinate among finite ones, lines and marks alike.
std::unique_ptr<TRot3D> NonFiniteItems() {
  auto chart = Chart(120, 90, 0.5);
  TRandom random(8);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3000; ++i) {
    chart->SetDataColor(random.Color());
    const double x = i % 7 == 0 ? nan : i % 11 == 0 ? -inf : random.Real(-1, 1);
    const double y = random.Real(-1, 1), z = random.Real(-1, 1);
    if (i % 3 == 0)
      chart->AddDrawTo(x, y, z);
    else
      chart->AddMarkedPoint(x, y, z, random.ShapeCode());
  }
  return chart;
}

// Every kind of item in random order, from a random view with the mark font's size random.
std::unique_ptr<TRot3D> EveryKindMixed() {
  auto chart = Chart(150, 110);
  TRandom random(9);
  chart->SetMagnification(random.Real(0.1, 1.0));
  chart->SetViewAngles(random.Real(-360, 360), random.Real(-360, 360), random.Real(-360, 360));
  chart->SetTextMarkSize(static_cast<std::uint8_t>(random.Integer(1, 20)));
  for (int i = 0; i < 4000; ++i) {
    chart->SetDataColor(random.Color());
    const double x = random.Real(-1, 1), y = random.Real(-1, 1), z = random.Real(-1, 1);
    switch (random.Integer(0, 4)) {
      case 0: chart->AddMoveTo(x, y, z); break;
      case 1: chart->AddDrawTo(x, y, z); break;
      case 2: chart->AddLine(x, y, z, random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1)); break;
      default:
        chart->AddMarkedPoint(x, y, z, random.Integer(0, 5) == 0 ? random.CharacterCode() : random.ShapeCode());
    }
  }
  return chart;
}

// Points in bulk, each in a colour of its own (system colours among them), between items
// of the per-item calls, which share the colour table: glyphs, pixels, characters and lines.
std::unique_ptr<TRot3D> OwnColoursAmongTableColours() {
  auto chart = Chart(140, 100, 0.5);
  chart->SetTextMarkSize(9);
  TRandom random(10);
  for (int run = 0; run < 6; ++run) {
    std::vector<double> xyz;
    std::vector<TColor> colors;
    std::vector<std::uint8_t> marks;
    for (int i = 0; i < 800; ++i) {
      for (int axis = 0; axis < 3; ++axis) xyz.push_back(random.Real(-1, 1));
      colors.push_back(i % 97 == 0 ? platform::clBtnFace : random.Integer(0, 0xFFFFFF));
      marks.push_back(i % 50 == 0 ? random.CharacterCode() : random.ShapeCode());
    }
    chart->AddMarkedPoints(TPointArrays::Interleaved(xyz), std::span<const std::uint8_t>(marks), std::span<const TColor>(colors));
    for (int i = 0; i < 100; ++i) {
      chart->SetDataColor(random.Color());
      chart->AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
    }
  }
  return chart;
}

struct ChartCase {
  const char* Name;
  std::function<std::unique_ptr<TRot3D>()> Make;
  bool Monochrome = false;
};

const ChartCase ChartCases[] = {
    {"OverlappingGlyphs", OverlappingGlyphs},
    {"PixelMarks", PixelMarks},
    {"CharactersAndLines", CharactersAndLines},
    {"CharactersAtTheEnd", CharactersAtTheEnd},
    {"LineChains", LineChains},
    {"LinesAfterManyMarks", LinesAfterManyMarks},
    {"LinesFromThePenBefore", LinesFromThePenBefore},
    {"AtTheScreenLimit", AtTheScreenLimit},
    {"NonFiniteItems", NonFiniteItems},
    {"EveryKindMixed", EveryKindMixed},
    {"EveryKindMixedInBlack", EveryKindMixed, true},
    {"OwnColoursAmongTableColours", OwnColoursAmongTableColours},
    {"OwnColoursInBlack", OwnColoursAmongTableColours, true},
};

// ---- Drawing and comparing ----

// A bitmap as the layers before the data leave it: a background, a line, the pen at
// (17, 9) in a colour of its own, a solid brush, and a font face of its own (the data
// layer sets the style and size of character marks, never the face).
std::unique_ptr<TBitmap> LayersBefore(const TRot3D& chart) {
  auto bitmap = std::make_unique<TBitmap>(chart.Width(), chart.Height());
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush.SetColor(0x10E0D0);
  canvas.FillRect({0, 0, chart.Width(), chart.Height()});
  canvas.Pen.Color = 0x203040;
  canvas.MoveTo(0, chart.Height() - 1);
  canvas.LineTo(chart.Width(), 0);
  canvas.MoveTo(17, 9);
  canvas.Brush.SetColor(0x405060);
  canvas.Font.SetName("Liberation Mono");
  return bitmap;
}

// The canvas attributes that the drawing after the data layer sees.
void ExpectSameCanvasState(const TCanvas& actual, const TCanvas& expected) {
  EXPECT_EQ(actual.PenPos(), expected.PenPos());
  EXPECT_EQ(actual.Pen.Color, expected.Pen.Color);
  EXPECT_EQ(actual.Brush.Style(), expected.Brush.Style());
  EXPECT_EQ(actual.Brush.Color(), expected.Brush.Color());
  EXPECT_EQ(actual.Font, expected.Font);
}

struct PartsCase {
  ChartCase Chart;
  int Parts;
};

std::string PartsCaseName(const ::testing::TestParamInfo<PartsCase>& info) {
  return std::string(info.param.Chart.Name) + "In" + std::to_string(info.param.Parts) + "Parts";
}

std::vector<PartsCase> AllPartsCases() {
  std::vector<PartsCase> cases;
  for (const ChartCase& chart : ChartCases)
    for (const int parts : {1, 2, 3, 4, 7}) cases.push_back({chart, parts});
  return cases;
}

class DataLayerInParts : public ::testing::TestWithParam<PartsCase> {};

INSTANTIATE_TEST_SUITE_P(Charts, DataLayerInParts, ::testing::ValuesIn(AllPartsCases()), PartsCaseName);

TEST_P(DataLayerInParts, PaintsWhatTheSingleRunPaintsAndLeavesTheSameCanvas) {
  const auto& [chartCase, parts] = GetParam();
  auto chart = chartCase.Make();
  chart->MakeVisible();
  const TDataLayerState state = chart->DataLayerState();

  auto single = LayersBefore(*chart);
  DrawDataLayer(state, *single, chartCase.Monochrome);
  auto plain = LayersBefore(*chart);
  testing::PlainDataLayer(*chart, plain->Canvas(), chartCase.Monochrome);
  ASSERT_TRUE(SamePixels(single->Pixels(), plain->Pixels())) << "the single run";
  ExpectSameCanvasState(single->Canvas(), plain->Canvas());

  TDataLayer layer;
  auto split = LayersBefore(*chart);
  layer.Draw(state, *split, chartCase.Monochrome, parts);
  EXPECT_TRUE(SamePixels(split->Pixels(), single->Pixels()));
  ExpectSameCanvasState(split->Canvas(), single->Canvas());
}

// The layers are kept from one picture to the next, across sizes and numbers of parts:
// nothing of an earlier picture may show in a later one.
TEST(DataLayer, APictureShowsNothingOfThePicturesBefore) {
  using TMake = std::unique_ptr<TRot3D> (*)();
  const std::pair<TMake, int> pictures[] = {
      {OverlappingGlyphs, 7}, {LinesFromThePenBefore, 4}, {PixelMarks, 3}, {LinesFromThePenBefore, 2}, {OverlappingGlyphs, 4}};
  TDataLayer layer;
  for (const auto& [make, parts] : pictures) {
    auto chart = make();
    chart->MakeVisible();
    auto single = LayersBefore(*chart);
    DrawDataLayer(chart->DataLayerState(), *single, false);
    auto split = LayersBefore(*chart);
    layer.Draw(chart->DataLayerState(), *split, false, parts);
    EXPECT_TRUE(SamePixels(split->Pixels(), single->Pixels())) << parts << " parts";
  }
}

TEST(DataLayer, MorePartsThanItemsDrawEachItemOnce) {
  auto chart = Chart(20, 20);
  chart->AddDrawTo(-5, -5, 0);
  chart->AddDrawTo(5, 5, 0);
  chart->AddDrawTo(5, -5, 0);
  chart->MakeVisible();
  auto single = LayersBefore(*chart);
  DrawDataLayer(chart->DataLayerState(), *single, false);
  for (const int parts : {3, 4, 100, std::numeric_limits<int>::max(), 0, -2}) {
    TDataLayer layer;
    auto split = LayersBefore(*chart);
    layer.Draw(chart->DataLayerState(), *split, false, parts);
    EXPECT_TRUE(SamePixels(split->Pixels(), single->Pixels())) << parts << " parts";
    ExpectSameCanvasState(split->Canvas(), single->Canvas());
  }
}

// ---- How many parts a picture is drawn in ----

TEST(DataLayer, PartsGrowWithTheItemsUpToTheThreads) {
  const std::size_t demo = 457 * 345;
  struct Case {
    std::size_t Items, Pixels;
    int Threads, Parts;
  };
  const Case cases[] = {
      {0, demo, 8, 1},
      {99'999, demo, 8, 1},             // below 2 x 50000 items: the caller's thread alone
      {100'000, 10'000, 8, 2},
      {10'000'000, demo, 4, 4},         // as many as the threads
      {10'000'000, demo, 1, 1},
      {1'000'000, 4000 * 3000, 8, 1},   // a part needs half as many items as pixels
      {20'000'000, 4000 * 3000, 8, 3},
      {249'999, 1000, 16, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDataLayer::PartsFor(c.Items, c.Pixels, c.Threads), c.Parts)
        << c.Items << " items, " << c.Pixels << " pixels, " << c.Threads << " threads";
  const int machine = platform::TThreadPool::HardwareThreads();
  EXPECT_EQ(TDataLayer::PartsFor(1'000'000'000, demo, 0), machine) << "0 threads: the machine's";
}

TEST(DataLayer, TheThreadCountIsHeldToTheMachine) {
  const int machine = platform::TThreadPool::HardwareThreads();
  TRot3D chart(nullptr);
  EXPECT_EQ(chart.ThreadCount(), 0);
  const int written[] = {1, machine, machine + 1, 1000, -1, std::numeric_limits<int>::min(), 0};
  const int held[] = {1, machine, machine, machine, 0, 0, 0};
  for (std::size_t i = 0; i < std::size(written); ++i) {
    chart.SetThreadCount(written[i]);
    EXPECT_EQ(chart.ThreadCount(), held[i]) << "written " << written[i];
  }
}

// A chart with enough items for four parts paints the same whole picture (box, axes, frame
// and all) with one thread and with four.
TEST(DataLayer, AChartPaintsTheSamePictureOnOneThreadAndOnFour) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 200, 150);
  chart.SetCentX(100);
  chart.SetCentY(75);
  chart.SetViewAngles(170, -10, 15);
  TRandom random(10);
  const int items = 220'000;
  ASSERT_EQ(TDataLayer::PartsFor(items, 200 * 150, 4), 4);
  for (int i = 0; i < items; ++i) {
    chart.SetDataColor(random.Color());
    if (i % 1000 == 999)
      chart.AddDrawTo(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1));
    else
      chart.AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1),
                           i % 500 == 0 ? random.CharacterCode() : random.ShapeCode());
  }
  chart.MakeVisible();
  chart.SetThreadCount(1);
  const platform::TPixmap one = chart.DrawPicture().Pixels();
  chart.SetThreadCount(4);
  const platform::TPixmap four = chart.DrawPicture().Pixels();
  EXPECT_TRUE(SamePixels(four, one));
}

// ---- Nearest in front ----

// The units of nearest in front sorted by std::stable_sort, the farthest first, as a state
// of their own, which the single run then draws in that order.
class TNearestReference {
 public:
  explicit TNearestReference(const TDataLayerState& s) : State(s) {
    const std::size_t n = s.ItemFlags.size();
    const auto depth = [&](std::size_t k) {
      return std::int64_t{s.RotMatrix[6]} * s.ItemX[k] + std::int64_t{s.RotMatrix[7]} * s.ItemY[k] +
             std::int64_t{s.RotMatrix[8]} * s.ItemZ[k];
    };
    struct TUnit {
      std::int64_t Depth;  // doubled
      std::size_t Item;
      std::optional<std::size_t> Start;
    };
    std::vector<TUnit> units;
    std::optional<std::size_t> pen;
    for (std::size_t k = 0; k < n; ++k) {
      const int kind = s.ItemFlags[k] & DrawKindMask;
      if (kind == dkMark) units.push_back({2 * depth(k), k, {}});
      if (kind == dkLineTo && pen) units.push_back({depth(*pen) + depth(k), k, pen});
      if (kind == dkMoveTo || kind == dkLineTo || (kind == dkMark && s.ItemMark[k] >= 33)) pen = k;
    }
    std::stable_sort(units.begin(), units.end(), [](const TUnit& a, const TUnit& b) { return a.Depth > b.Depth; });
    for (const TUnit& u : units) {
      if (u.Start) Put(s, *u.Start, dkMoveTo);
      Put(s, u.Item, s.ItemFlags[u.Item]);
    }
    for (std::size_t b = 0; b < Colors.size(); b += OwnColorBlock) Blocks.push_back(Colors.data() + b);
    State.ItemX = X, State.ItemY = Y, State.ItemZ = Z, State.ItemFlags = Flags, State.ItemMark = Marks;
    State.OwnColors = Blocks;
  }

  TDataLayerState State;

 private:
  void Put(const TDataLayerState& s, std::size_t k, std::uint8_t flags) {
    X.push_back(s.ItemX[k]), Y.push_back(s.ItemY[k]), Z.push_back(s.ItemZ[k]);
    Flags.push_back(flags), Marks.push_back(flags == dkMoveTo ? 0 : s.ItemMark[k]);
    Colors.push_back(s.OwnColors.empty() || !(flags & OwnColorFlag) ? platform::clBlack
                                                                    : s.OwnColors[k / OwnColorBlock][k % OwnColorBlock]);
  }

  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Marks;
  std::vector<TColor> Colors;
  std::vector<const TColor*> Blocks;
};

class DataLayerNearestInFront : public ::testing::TestWithParam<PartsCase> {};

INSTANTIATE_TEST_SUITE_P(Charts, DataLayerNearestInFront, ::testing::ValuesIn(AllPartsCases()), PartsCaseName);

// Charts of pixels and glyphs are drawn by depth, the others rearranged; both paint what
// the stable sort paints, in every number of parts.
TEST_P(DataLayerNearestInFront, PaintsWhatTheStableSortPaintsAndLeavesTheSameCanvas) {
  const auto& [chartCase, parts] = GetParam();
  auto chart = chartCase.Make();
  chart->MakeVisible();
  const TDataLayerState state = chart->DataLayerState();
  const TNearestReference reference(state);
  auto expected = LayersBefore(*chart);
  DrawDataLayer(reference.State, *expected, chartCase.Monochrome);

  TDataLayer layer;
  for (int picture = 0; picture < 2; ++picture) {  // the second on the kept depths and layers
    auto nearest = LayersBefore(*chart);
    layer.DrawNearestInFront(state, *nearest, chartCase.Monochrome, parts);
    EXPECT_TRUE(SamePixels(nearest->Pixels(), expected->Pixels())) << "picture " << picture;
    ExpectSameCanvasState(nearest->Canvas(), expected->Canvas());
  }
}

// Two marks on one screen place: the nearer shows, in either list order; of two equally
// near ones, the later. With a character mark elsewhere the list is rearranged instead.
TEST(DataLayer, NearestInFrontTheNearerOfTwoMarksOnOnePlaceWins) {
  for (const bool withCharacter : {false, true})
    for (const bool nearFirst : {false, true}) {
      auto chart = Chart(60, 60, 0.1);  // angles 0, 0, 0: the depth is 500 z, smaller nearer
      const auto add = [&](double z, TColor color) {
        chart->SetDataColor(color);
        chart->AddMarkedPoint(0, 0, z, 9);
      };
      if (nearFirst) add(-1, platform::clRed), add(1, platform::clBlue);
      else add(1, platform::clBlue), add(-1, platform::clRed);
      chart->SetDataColor(platform::clGreen);
      chart->AddMarkedPoint(5, 5, 0, 9);  // an equally near pair off the centre: the later wins
      chart->SetDataColor(platform::clLime);
      chart->AddMarkedPoint(5, 5, 0, 9);
      if (withCharacter) chart->AddMarkedPoint(-5, -5, 0, 'A');
      chart->MakeVisible();
      TDataLayer layer;
      TBitmap bitmap(60, 60);
      layer.DrawNearestInFront(chart->DataLayerState(), bitmap, false, 1);
      const std::string why = std::string(nearFirst ? "near first" : "far first") + (withCharacter ? ", rearranged" : "");
      const TPoint centre = chart->ProjectPoint(chart->ItemX()[0], chart->ItemY()[0], chart->ItemZ()[0]);
      EXPECT_EQ(bitmap.Canvas().Pixel(centre.X, centre.Y), platform::clRed) << why;
      const TPoint pair = chart->ProjectPoint(chart->ItemX()[2], chart->ItemY()[2], chart->ItemZ()[2]);
      EXPECT_EQ(bitmap.Canvas().Pixel(pair.X, pair.Y), platform::clLime) << why;
    }
}

// Thousands of pixel marks on one place, at depths a few units apart and often equal, in
// a part whose depths reach across all 16 bits: every number of parts shows the nearest,
// of equally near ones the later, as the rule picks it out of the items.
TEST(DataLayer, NearestInFrontTellsApartMarksOfAlmostTheSameDepth) {
  constexpr std::size_t Count = 3000;
  std::vector<std::int16_t> xs(Count), ys(Count, 0), zs(Count, 0);
  std::vector<std::uint8_t> flags(Count), marks(Count, 0);
  std::mt19937 engine(5);
  std::uniform_int_distribution<int> near(-20, 20);
  for (std::size_t k = 0; k < Count; ++k) {
    xs[k] = static_cast<std::int16_t>(near(engine));
    flags[k] = static_cast<std::uint8_t>(dkMark | (k % 32));
    if (k % 700 == 0) zs[k] = 32767;                   // far behind, on the same place
    if (k % 700 == 1) zs[k] = -32768, ys[k] = 2;       // nearest of all, two pixels off
  }
  TDataLayerState state;
  state.ItemX = xs, state.ItemY = ys, state.ItemZ = zs, state.ItemFlags = flags, state.ItemMark = marks;
  for (std::size_t i = 0; i < state.ColorTable.size(); ++i) state.ColorTable[i] = static_cast<TColor>(0x102030 + 0x030507 * i);
  state.RotMatrix = {0, 1, 0, 0, 0, 0, 1, 0, 500};  // the screen's x is CentX + y; the depth x + 500 z
  state.CentX = state.CentY = 3;
  std::size_t nearest = 0;
  const auto depth = [&](std::size_t k) { return xs[k] + 500 * zs[k]; };
  for (std::size_t k = 0; k < Count; ++k)
    if (ys[k] == 0 && depth(k) <= depth(nearest)) nearest = k;
  for (const int parts : {1, 2, 3, 4, 7}) {
    TDataLayer layer;
    TBitmap bitmap(8, 8);
    layer.DrawNearestInFront(state, bitmap, false, parts);
    EXPECT_EQ(bitmap.Canvas().Pixel(3, 3), state.ColorTable[nearest % 32]) << parts << " parts";
  }
}

// A layer kept from a picture in list order serves the next one nearest in front, and back.
TEST(DataLayer, PicturesInListOrderAndNearestInFrontShowNothingOfEachOther) {
  auto chart = OverlappingGlyphs();
  chart->MakeVisible();
  const TDataLayerState state = chart->DataLayerState();
  auto inOrder = LayersBefore(*chart);
  DrawDataLayer(state, *inOrder, false);
  auto byDepth = LayersBefore(*chart);
  DrawDataLayer(TNearestReference(state).State, *byDepth, false);
  TDataLayer layer;
  for (int picture = 0; picture < 4; ++picture) {
    auto drawn = LayersBefore(*chart);
    if (picture % 2) layer.DrawNearestInFront(state, *drawn, false, 4);
    else layer.Draw(state, *drawn, false, 4);
    EXPECT_TRUE(SamePixels(drawn->Pixels(), (picture % 2 ? byDepth : inOrder)->Pixels())) << "picture " << picture;
  }
}

// A chart nearest in front paints the same whole picture with 1, 2, 4 and 7 threads.
TEST(DataLayer, NearestInFrontPaintsTheSamePictureOnEveryNumberOfThreads) {
  TRot3D chart(nullptr);
  chart.SetBounds(0, 0, 200, 150);
  chart.SetViewAngles(170, -10, 15);
  chart.SetDrawOrder(TDrawOrder::doNearestInFront);
  TRandom random(12);
  for (int i = 0; i < 400'000; ++i) {
    chart.SetDataColor(random.Color());
    chart.AddMarkedPoint(random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1), random.ShapeCode());
  }
  chart.MakeVisible();
  chart.SetThreadCount(1);
  const platform::TPixmap one = chart.DrawPicture().Pixels();
  for (const int threads : {2, 4, 7}) {
    chart.SetThreadCount(threads);
    EXPECT_TRUE(SamePixels(chart.DrawPicture().Pixels(), one)) << threads << " threads";
  }
}

}  // namespace
}  // namespace rot3d
