// The chart's initial state, its write rules with their repaints, and its published properties.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CountingChart.h"
#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Component.h>

namespace rot3d {
namespace {

using namespace rot3d::platform;
using testing::CountingChart;

// Inputs for the rules on non-finite values. NaN compares unequal to every number, itself
// included, so a setter that only asks whether the value changed would store it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(Rot3DNew, ReadsItsDefaults) {
  CountingChart c;
  EXPECT_EQ(c.Width(), 450);
  EXPECT_EQ(c.Height(), 300);
  EXPECT_EQ(c.CentX(), 225);
  EXPECT_EQ(c.CentY(), 150);
  EXPECT_EQ(c.BoundBoxSize(), 800);
  EXPECT_EQ(c.HalfBoxSize(), 400);
  EXPECT_EQ(c.AxSize(), 900);
  EXPECT_EQ(c.ViewDistance(), 3000);
  // The magnification is derived from the stored integer distance, 2000 / 3000 here.
  EXPECT_DOUBLE_EQ(c.Magnification(), 2000.0 / 3000.0);
  EXPECT_EQ(c.ViewAngleX(), 60);
  EXPECT_EQ(c.ViewAngleY(), 45);
  EXPECT_EQ(c.ViewAngleZ(), 15);
  EXPECT_EQ(c.ColorFrame(), clBlack);
  EXPECT_EQ(c.ColorChart(), clWhite);
  EXPECT_EQ(c.ColorDark(), clBlack);
  EXPECT_EQ(c.ColorShadow(), clGray);
  EXPECT_EQ(c.ColorHighlight(), clWhite);
  EXPECT_EQ(c.ColorScheme(), TColorScheme::csBWG);
  EXPECT_EQ(c.ColorCubeFrame(), 0x404040);
  EXPECT_EQ(c.ColorCubeHidLin(), 0xB0B0B0);
  EXPECT_EQ(c.ColorCubeFaceHigh(), 0xEEEEEE);
  EXPECT_EQ(c.ColorCubeFaceLow(), clSilver);
  EXPECT_EQ(c.FrameStyle(), TFrameStyle::fsLowered);
  EXPECT_EQ(c.MouseAction(), MouseActMode::maRotate);
  EXPECT_EQ(c.BoundBoxStyle(), TBoundingBox::bbFaces);
  EXPECT_TRUE(c.ShowAxes());
  EXPECT_EQ(c.TextFontStyle(), TFontStyles{});
  EXPECT_EQ(c.TextMarkSize(), 8);
  EXPECT_EQ(c.DataColor(), clBlack);
  EXPECT_EQ(c.ItemCount(), 0u);
  EXPECT_TRUE(c.ItemX().empty());
  EXPECT_TRUE(c.ItemFlags().empty());
  EXPECT_TRUE(c.DataList().Empty());
  EXPECT_EQ(c.MouseStartX(), 0);
  EXPECT_EQ(c.MouseStartY(), 0);
  EXPECT_EQ(c.CentStartX(), 0);
  EXPECT_EQ(c.CentStartY(), 0);
  EXPECT_EQ(c.MagnStart(), 0);
  // The bitmap measures two pixels less than the 450 x 300 control in each direction under the
  // initial fsLowered frame.
  EXPECT_EQ(c.ChartBitmap().Width(), 448);
  EXPECT_EQ(c.ChartBitmap().Height(), 298);
  EXPECT_EQ(c.BoxCorners()[7], (TPoint3{400, 400, 400}));
  // The first matrix entry fits 500 * cos(45) * cos(15) = 341.5, rounded to 342, so the matrix
  // already belongs to the initial angles.
  EXPECT_EQ(c.RotMatrix()[0], 342);
  // Construction adds nothing to the paint count, so the tests below can compare Paints with
  // absolute numbers.
  EXPECT_EQ(c.Paints, 0);
}

TEST(Rot3DNew, ColorTableStartsWithTheStandardColours) {
  // The order matters as well as the set: each entry is checked at its own index. The table has 32
  // places, and the 16 after these are expected to be black.
  const std::vector<TColor> standard = {clBlack, clMaroon, clGreen,  clOlive, clNavy, clPurple,
                                        clTeal,  clGray,   clSilver, clRed,   clLime, clYellow,
                                        clBlue,  clFuchsia, clAqua,  clWhite};
  CountingChart c;
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(c.ColorTable()[i], i < 16 ? standard[i] : clBlack) << i;
}

// While the base constructor runs no derived override exists yet, so construction computes
// the matrix with the chart's own CalcRotMatrix; every later computation goes through the
// virtual slot.
TEST(Rot3DNew, LaterMatrixComputationsReachTheOverride) {
  CountingChart c;
  EXPECT_EQ(c.MatrixComputations, 0);
  // The angle has to differ from the initial 60, since writing the current angle computes no
  // matrix and the count would stay at 0.
  c.SetViewAngleX(61);
  EXPECT_EQ(c.MatrixComputations, 1);
}

// A named write to a chart; the name goes into the failure message, so that a failing row of a
// table can be told from the others.
struct Write {
  const char* Name;
  std::function<void(TRot3D&)> Apply;
};

// Every write repaints, the current value included.
TEST(Rot3DWriteRules, StoreAndRepaintEvenWhenUnchanged) {
  // Each entry writes back what its own getter returns, so the value is unchanged whatever the
  // defaults are.
  const std::vector<Write> writes = {
      {"ColorFrame", [](TRot3D& c) { c.SetColorFrame(c.ColorFrame()); }},
      {"ColorChart", [](TRot3D& c) { c.SetColorChart(c.ColorChart()); }},
      {"ColorCubeFrame", [](TRot3D& c) { c.SetColorCubeFrame(c.ColorCubeFrame()); }},
      {"ColorCubeHidLin", [](TRot3D& c) { c.SetColorCubeHidLin(c.ColorCubeHidLin()); }},
      {"ColorCubeFaceLow", [](TRot3D& c) { c.SetColorCubeFaceLow(c.ColorCubeFaceLow()); }},
      {"ColorCubeFaceHigh", [](TRot3D& c) { c.SetColorCubeFaceHigh(c.ColorCubeFaceHigh()); }},
      {"TextFontStyle", [](TRot3D& c) { c.SetTextFontStyle(c.TextFontStyle()); }},
      {"TextMarkSize", [](TRot3D& c) { c.SetTextMarkSize(c.TextMarkSize()); }},
  };
  for (const auto& w : writes) {
    // A new chart for each property starts the count at zero. With two unchanged writes, a setter
    // that skips equal values would give 0 paints, and these must give 2.
    CountingChart c;
    w.Apply(c);
    w.Apply(c);
    EXPECT_EQ(c.Paints, 2) << w.Name;
  }
}

TEST(Rot3DWriteRules, StoreAndRepaintStoresTheValue) {
  CountingChart c;
  // A system colour reads back as the same system colour, and a text size of 0 is stored without
  // being raised to a minimum. Three writes make three paints.
  c.SetColorCubeFaceHigh(clBtnHighlight);
  c.SetTextFontStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  c.SetTextMarkSize(0);
  EXPECT_EQ(c.ColorCubeFaceHigh(), clBtnHighlight);
  EXPECT_EQ(c.TextFontStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(c.TextMarkSize(), 0);
  EXPECT_EQ(c.Paints, 3);
}

// The current value does nothing, another one stores and repaints once.
TEST(Rot3DWriteRules, RepaintOnlyWhenChanged) {
  // Same must write the value a new chart holds, because it is the first call on a new chart and
  // is expected to paint nothing. HoldsOther confirms that Other was stored as well as painted.
  struct Case {
    const char* Name;
    std::function<void(TRot3D&)> Same, Other;
    std::function<bool(const TRot3D&)> HoldsOther;
  };
  const std::vector<Case> cases = {
      {"FrameStyle", [](TRot3D& c) { c.SetFrameStyle(TFrameStyle::fsLowered); },
       [](TRot3D& c) { c.SetFrameStyle(TFrameStyle::fsEngraved); },
       [](const TRot3D& c) { return c.FrameStyle() == TFrameStyle::fsEngraved; }},
      {"BoundBoxStyle", [](TRot3D& c) { c.SetBoundBoxStyle(TBoundingBox::bbFaces); },
       [](TRot3D& c) { c.SetBoundBoxStyle(TBoundingBox::bbNone); },
       [](const TRot3D& c) { return c.BoundBoxStyle() == TBoundingBox::bbNone; }},
      {"ShowAxes", [](TRot3D& c) { c.SetShowAxes(true); }, [](TRot3D& c) { c.SetShowAxes(false); },
       [](const TRot3D& c) { return !c.ShowAxes(); }},
  };
  for (const auto& k : cases) {
    CountingChart c;
    k.Same(c);
    EXPECT_EQ(c.Paints, 0) << k.Name;
    k.Other(c);
    EXPECT_EQ(c.Paints, 1) << k.Name;
    EXPECT_TRUE(k.HoldsOther(c)) << k.Name;
    // By now the other value is the current one, so repeating it must leave the count at 1. This
    // shows that the comparison is with the stored value and not with the default.
    k.Other(c);
    EXPECT_EQ(c.Paints, 1) << k.Name;
  }
}

// Compared before clamping, clamped to 0..bound, stored, repainted.
TEST(Rot3DWriteRules, ClampAfterComparingTheWrittenValue) {
  enum Prop { CentX, CentY, AxSize };
  // Start is the value held before the write, Value the one written, Stored the one read back. The
  // row {CentX, 0, -5, 0, 1} shows the order of steps: -5 differs from 0, so it passes the
  // comparison, is held to 0 and repaints although the stored value stays the same. Clamping first
  // would give no paint.
  struct Case {
    Prop Property;
    std::int16_t Start, Value, Stored;
    int Paints;
  };
  const Case cases[] = {
      {CentX, 225, 225, 225, 0},   {CentX, 225, 100, 100, 1},  {CentX, 225, 450, 450, 1},
      {CentX, 225, 451, 450, 1},   {CentX, 225, -5, 0, 1},     {CentX, 0, -5, 0, 1},
      {CentX, 0, 0, 0, 0},         {CentY, 150, 150, 150, 0},  {CentY, 150, 301, 300, 1},
      {CentY, 150, -1, 0, 1},      {AxSize, 900, 900, 900, 0}, {AxSize, 900, 2000, 2000, 1},
      {AxSize, 900, 2001, 2000, 1}, {AxSize, 900, 32767, 2000, 1}, {AxSize, 900, -32768, 0, 1},
  };
  for (const auto& k : cases) {
    CountingChart c;
    const auto set = [&](std::int16_t v) {
      if (k.Property == CentX) c.SetCentX(v);
      if (k.Property == CentY) c.SetCentY(v);
      if (k.Property == AxSize) c.SetAxSize(v);
    };
    const auto get = [&] { return k.Property == CentX ? c.CentX() : k.Property == CentY ? c.CentY() : c.AxSize(); };
    // The start value is written only if the chart does not hold it yet, and the counts are reset
    // afterwards, so that Paints covers the tested write alone.
    if (get() != k.Start) set(k.Start);
    ASSERT_EQ(get(), k.Start);
    c.ResetCounts();
    set(k.Value);
    EXPECT_EQ(get(), k.Stored) << k.Property << " " << k.Value;
    EXPECT_EQ(c.Paints, k.Paints) << k.Property << " " << k.Value;
  }
}

TEST(Rot3DWriteRules, CentBoundsFollowTheCurrentSize) {
  // The limits are the width and height at the time of the write. Had the initial 450 x 300 been
  // kept as the limit, 1000 would be held to 450 and 300 instead of 457 and 345.
  CountingChart c;
  c.SetWidth(457);
  c.SetHeight(345);
  c.SetCentX(1000);
  c.SetCentY(1000);
  EXPECT_EQ(c.CentX(), 457);
  EXPECT_EQ(c.CentY(), 345);
}

// The size is twice the half size, so an odd write reads back one less.
TEST(Rot3DWriteRules, BoxSizeIsStoredAsItsHalf) {
  CountingChart c;
  // 701 halves to 350 in whole numbers, and twice that reads back as 700.
  c.SetBoundBoxSize(701);
  EXPECT_EQ(c.HalfBoxSize(), 350);
  EXPECT_EQ(c.BoundBoxSize(), 700);
  EXPECT_EQ(c.BoxCorners()[7], (TPoint3{350, 350, 350}));
  EXPECT_EQ(c.Paints, 1);
  // The written value is compared with the size read back. 700 equals it and does nothing, while
  // 701 below differs from it and repaints again, although it is stored as the same half of 350.
  c.SetBoundBoxSize(700);
  EXPECT_EQ(c.Paints, 1);
  c.SetBoundBoxSize(701);
  EXPECT_EQ(c.Paints, 2);
  EXPECT_EQ(c.BoundBoxSize(), 700);

  // The size is held to 0..2000, so the half size reaches 1000 at most. Corner 0 has the negative
  // half on all three axes and corner 7 the positive one. At size 0 all corners meet at the
  // origin.
  c.SetBoundBoxSize(5000);
  EXPECT_EQ(c.BoundBoxSize(), 2000);
  EXPECT_EQ(c.BoxCorners()[0], (TPoint3{-1000, -1000, -1000}));
  c.SetBoundBoxSize(-3);
  EXPECT_EQ(c.BoundBoxSize(), 0);
  for (const auto& corner : c.BoxCorners()) EXPECT_EQ(corner, (TPoint3{0, 0, 0}));
  EXPECT_EQ(c.Paints, 4);
}

// Exact comparison, no reduction to 0..360; a non-finite angle is ignored.
TEST(Rot3DWriteRules, AnglesCompareExactlyAndIgnoreNonFiniteValues) {
  CountingChart c;
  // These are the initial angles, so neither a matrix nor a paint may follow.
  c.SetViewAngleX(60);
  c.SetViewAngleY(45);
  c.SetViewAngleZ(15);
  EXPECT_EQ(c.Paints, 0);
  EXPECT_EQ(c.MatrixComputations, 0);

  // 420 is 60 plus a full turn and gives the same view, yet it counts as a change and is stored as
  // written.
  c.SetViewAngleX(420);
  EXPECT_EQ(c.ViewAngleX(), 420);
  EXPECT_EQ(c.Paints, 1);
  EXPECT_EQ(c.MatrixComputations, 1);
  // A difference of a billionth of a degree is still a change: the comparison has no tolerance.
  c.SetViewAngleY(45.000000001);
  c.SetViewAngleZ(-15);
  EXPECT_EQ(c.ViewAngleY(), 45.000000001);
  EXPECT_EQ(c.ViewAngleZ(), -15);
  EXPECT_EQ(c.Paints, 3);
  EXPECT_EQ(c.MatrixComputations, 3);

  // Keeps a copy of the matrix, so the check after the bad writes compares with the values from
  // before them.
  const auto matrix = c.RotMatrix();
  for (double bad : {NaN, Inf, -Inf}) {
    c.SetViewAngleX(bad);
    c.SetViewAngleY(bad);
    c.SetViewAngleZ(bad);
  }
  EXPECT_EQ(c.ViewAngleX(), 420);
  EXPECT_EQ(c.ViewAngleY(), 45.000000001);
  EXPECT_EQ(c.ViewAngleZ(), -15);
  EXPECT_EQ(c.RotMatrix(), matrix);
  EXPECT_EQ(c.Paints, 3);
}

TEST(Rot3DWriteRules, SetViewAnglesComputesAndRepaintsOnce) {
  CountingChart c;
  c.SetViewAngles(60, 45, 15);
  EXPECT_EQ(c.Paints, 0);
  EXPECT_EQ(c.MatrixComputations, 0);

  // One differing angle out of three is enough to store, compute and repaint.
  c.SetViewAngles(60, 45, 16);
  EXPECT_EQ(c.ViewAngleZ(), 16);
  EXPECT_EQ(c.Paints, 1);
  EXPECT_EQ(c.MatrixComputations, 1);

  // All three angles change, yet there is one matrix and one paint, where three single setters
  // would make three of each. The entry fits 500 * cos(-10) * cos(15) = 475.6, rounded to 476.
  c.SetViewAngles(170, -10, 15);
  EXPECT_EQ(c.ViewAngleX(), 170);
  EXPECT_EQ(c.ViewAngleY(), -10);
  EXPECT_EQ(c.ViewAngleZ(), 15);
  EXPECT_EQ(c.RotMatrix()[0], 476);
  EXPECT_EQ(c.Paints, 2);
  EXPECT_EQ(c.MatrixComputations, 2);
}

TEST(Rot3DWriteRules, SetViewAnglesWithANonFiniteAngleChangesNothing) {
  // In the first three rows the finite angles are 0, unlike the initial 60, 45 and 15, so a setter
  // that stored the good angles and skipped only the bad one would be caught.
  const double cases[][3] = {{NaN, 0, 0}, {0, Inf, 0}, {0, 0, -Inf}, {NaN, NaN, NaN}};
  for (const auto& a : cases) {
    CountingChart c;
    const auto matrix = c.RotMatrix();
    c.SetViewAngles(a[0], a[1], a[2]);
    EXPECT_EQ(c.ViewAngleX(), 60);
    EXPECT_EQ(c.ViewAngleY(), 45);
    EXPECT_EQ(c.ViewAngleZ(), 15);
    EXPECT_EQ(c.RotMatrix(), matrix);
    EXPECT_EQ(c.Paints, 0);
  }
}

// The frame colours follow the scheme; ColorDark stays black.
TEST(Rot3DWriteRules, SchemeSetsTheFrameColours) {
  CountingChart c;
  c.SetColorScheme(TColorScheme::csBWG);
  EXPECT_EQ(c.Paints, 0);
  // Two frame colours change with the scheme, but the chart repaints once. The negative numbers
  // are system colours, stored unresolved.
  c.SetColorScheme(TColorScheme::csSystem);
  EXPECT_EQ(c.ColorShadow(), -17);
  EXPECT_EQ(c.ColorHighlight(), -21);
  EXPECT_EQ(c.ColorDark(), clBlack);
  EXPECT_EQ(c.Paints, 1);
  c.SetColorScheme(TColorScheme::csSystem);
  EXPECT_EQ(c.Paints, 1);
  c.SetColorScheme(TColorScheme::csBWG);
  EXPECT_EQ(c.ColorShadow(), clGray);
  EXPECT_EQ(c.ColorHighlight(), clWhite);
  EXPECT_EQ(c.ColorDark(), clBlack);
  EXPECT_EQ(c.Paints, 2);
}

// Magnification: held to 0.1..5.0 (NaN counts as below), ViewDistance the nearest integer of
// 2000 / v; every write repaints.
TEST(Rot3DWriteRules, MagnificationIsHeldAndRoundedToADistance) {
  struct Case {
    double Value;
    std::int16_t Distance;
  };
  // The hold comes before the division: 0.05 becomes 0.1 and gives 20000, whereas 2000 / 0.05 =
  // 40000 would not fit the 16-bit distance. Rounding is to the nearest integer, as 2000 / 0.3 =
  // 6666.67 gives 6667.
  const Case cases[] = {
      {0, 20000},  {0.05, 20000}, {0.1, 20000}, {0.3, 6667}, {0.8, 2500}, {1, 2000}, {5, 400},
      {5.0, 400},  {10, 400},     {-1, 20000},  {NaN, 20000}, {Inf, 400}, {-Inf, 20000},
      // 2000 / 0.32 = 6250 exactly; 2000 / 1.6 = 1250; 2000 / 2.5 = 800.
      {0.32, 6250}, {1.6, 1250},  {2.5, 800},
  };
  for (const auto& k : cases) {
    CountingChart c;
    c.SetMagnification(k.Value);
    EXPECT_EQ(c.ViewDistance(), k.Distance) << k.Value;
    EXPECT_DOUBLE_EQ(c.Magnification(), 2000.0 / k.Distance) << k.Value;
    c.SetMagnification(k.Value);
    EXPECT_EQ(c.Paints, 2) << k.Value;
  }
}

TEST(Rot3DWriteRules, MagnificationReadsBackThroughTheRoundedDistance) {
  CountingChart c;
  // 0.8 survives the round trip because 2000 / 0.8 is the whole number 2500. 0.3 does not: its
  // distance is rounded up to 6667, which reads back slightly below 0.3.
  c.SetMagnification(0.8);
  EXPECT_EQ(c.Magnification(), 0.8);
  c.SetMagnification(0.3);
  EXPECT_LT(c.Magnification(), 0.3);
  EXPECT_EQ(c.Magnification(), 2000.0 / 6667);
}

// The wheel's zoom: from the magnification read back, times 1.25 a step, then the
// magnification's own hold and rounding; a step that is not finite changes nothing.
TEST(Rot3DWriteRules, ZoomByStepsMultipliesBy1_25AStep) {
  struct Case {
    double Start, Steps;
    std::int16_t Distance;
    int Paints;
  };
  // The row starting at 0.3 tells the two possible bases apart. From the stored distance, 6667 /
  // 1.25 = 5333.6 gives 5334; from 0.3 itself, 2000 / 0.375 = 5333.3 would give 5333.
  const Case cases[] = {
      {0.8, 1, 2000, 1},                        // 2500 / 1.25
      {0.8, -1, 3125, 1},                       // 2500 x 1.25
      {0.8, 2, 1600, 1},                        // 2500 / 1.5625
      {0.8, 0.5, 2236, 1},                      // 2500 / sqrt(1.25) = 2236.07
      {0.8, 0, 2500, 1},                        // a write that repaints, as SetMagnification
      {0.3, 1, 5334, 1},                        // 6667 / 1.25 = 5333.6: from the distance stored
      {0.8, 100, 400, 1},  {0.8, -100, 20000, 1},  // held to 5.0 and 0.1
      {0.8, NaN, 2500, 0}, {0.8, Inf, 2500, 0}, {0.8, -Inf, 2500, 0},
  };
  for (const auto& k : cases) {
    CountingChart c;
    c.SetMagnification(k.Start);
    // SetMagnification has just repainted; without the reset its paint would be added to that of
    // the zoom.
    c.ResetCounts();
    c.ZoomBySteps(k.Steps);
    EXPECT_EQ(c.ViewDistance(), k.Distance) << k.Start << " " << k.Steps;
    EXPECT_EQ(c.Paints, k.Paints) << k.Start << " " << k.Steps;
  }
}

TEST(Rot3DWriteRules, MouseActionNeverRepaints) {
  CountingChart c;
  c.SetMouseAction(MouseActMode::maRotate);
  c.SetMouseAction(MouseActMode::maPan);
  EXPECT_EQ(c.MouseAction(), MouseActMode::maPan);
  EXPECT_EQ(c.Paints, 0);
}

// ---- Published properties ----

TEST(Rot3DPublished, PropertiesInTypeDataOrder) {
  // The order is part of what is checked, so a newly published property has to be entered here at
  // its place.
  const std::vector<std::string> expected = {
      "CentX",          "CentY",           "ColorFrame",        "ColorChart",    "ColorScheme",
      "ColorCubeFrame", "ColorCubeHidLin", "ColorCubeFaceLow",  "ColorCubeFaceHigh",
      "FrameStyle",     "Magnification",   "MouseAction",       "BoundBoxStyle", "BoundBoxSize",
      "AxSize",         "ShowAxes",        "TextFontStyle",     "TextMarkSize",  "ViewAngleX",
      "ViewAngleY",     "ViewAngleZ",
      // the chart's own options after those of the type data
      "Title", "ShowAxisTitles", "AxisTitleX", "AxisTitleY", "AxisTitleZ", "ShowTicks", "BoxFitsData", "Aspect",
      "DrawOrder", "DragPointBudget"};
  const TClassInfo& info = TRot3D::StaticClassInfo();
  EXPECT_EQ(info.Name, "TRot3D");
  EXPECT_EQ(info.Parent, &TGraphicControl::StaticClassInfo());
  std::vector<std::string> names;
  for (const auto& p : info.Properties) names.push_back(p.Name);
  EXPECT_EQ(names, expected);

  // Inherited properties come first, so Width and Height load before CentX and CentY.
  const auto all = info.AllProperties();
  // Guards the unsigned subtraction below, which would wrap round if there were fewer properties
  // in all than expected here. The order matters because CentX is held to the current width: a
  // CentX of 600 loaded before a Width of 900 would be cut to 450.
  ASSERT_GE(all.size(), expected.size());
  EXPECT_EQ(all[all.size() - expected.size()]->Name, "CentX");
  EXPECT_NE(info.FindProperty("Width"), nullptr);
  EXPECT_NE(info.FindEvent("OnMouseMove"), nullptr);
}

TEST(Rot3DPublished, EnumerationsAndSetsByTheirValueNames) {
  const TClassInfo& info = TRot3D::StaticClassInfo();
  // Needs the name of a published property, since it reads straight through the pointer that
  // FindProperty returns.
  const auto names = [&](const char* prop) { return info.FindProperty(prop)->Names; };
  EXPECT_EQ(names("FrameStyle"),
            (std::vector<std::string>{"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"}));
  EXPECT_EQ(names("ColorScheme"), (std::vector<std::string>{"csBWG", "csSystem"}));
  EXPECT_EQ(names("BoundBoxStyle"), (std::vector<std::string>{"bbNone", "bbFrame", "bbFaces"}));
  EXPECT_EQ(names("MouseAction"),
            (std::vector<std::string>{"maNone", "maRotate", "maZoom", "maRotAndZoom", "maPan"}));
  EXPECT_EQ(names("TextFontStyle"), (std::vector<std::string>{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  // A set lists the names of its possible members just as an enumeration lists its values, so only
  // the type tells the two apart.
  EXPECT_EQ(info.FindProperty("TextFontStyle")->Type, TPropType::Set);
  EXPECT_EQ(info.FindProperty("Magnification")->Type, TPropType::Float);
  EXPECT_EQ(info.FindProperty("ColorChart")->Type, TPropType::Color);
}

TEST(Rot3DPublished, WritesByNameGoThroughTheRules) {
  CountingChart c;
  // The value's C++ type selects the kind of property value, hence the explicit std::int64_t and
  // std::string. Enumerations are written by value name and sets as a list of names.
  SetPropertyByName(c, "BoundBoxSize", std::int64_t{701});
  EXPECT_EQ(c.BoundBoxSize(), 700);
  EXPECT_EQ(c.Paints, 1);
  SetPropertyByName(c, "BoundBoxSize", std::int64_t{700});
  EXPECT_EQ(c.Paints, 1);

  SetPropertyByName(c, "ColorScheme", std::string("csSystem"));
  EXPECT_EQ(c.ColorShadow(), clBtnShadow);
  SetPropertyByName(c, "Magnification", 0.0);
  EXPECT_EQ(c.ViewDistance(), 20000);
  SetPropertyByName(c, "TextFontStyle", std::vector<std::string>{"fsBold", "fsUnderline"});
  EXPECT_EQ(c.TextFontStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
  // 60 is the current angle, so this write adds no paint. The four counted are those of the box
  // size 701, the scheme, the magnification and the font style.
  SetPropertyByName(c, "ViewAngleX", 60.0);
  EXPECT_EQ(c.Paints, 4);

  // std::get throws if the value holds another type, so these lines also check that enumerations
  // read back as names and integers as 64-bit numbers.
  EXPECT_EQ(std::get<std::string>(GetPropertyByName(c, "FrameStyle")), "fsLowered");
  EXPECT_EQ(std::get<std::int64_t>(GetPropertyByName(c, "CentX")), 225);
  EXPECT_EQ(std::get<std::string>(GetPropertyByName(c, "ColorScheme")), "csSystem");
}

TEST(Rot3DPublished, OutOfTypeValuesAreRejectedByName) {
  CountingChart c;
  // A value that fits the type but exceeds the bound is clamped, as 451 is for CentX; one outside
  // the type is refused before anything is stored or painted. Narrowed to 16 bits, 40000 would
  // wrap to -25536 and end up as 0, and 256 cut to eight bits would become 0, a size the setter
  // accepts.
  EXPECT_THROW(SetPropertyByName(c, "CentX", std::int64_t{40000}), EPropertyError);
  EXPECT_THROW(SetPropertyByName(c, "FrameStyle", std::string("fsNothing")), EPropertyError);
  EXPECT_THROW(SetPropertyByName(c, "TextMarkSize", std::int64_t{256}), EPropertyError);
  EXPECT_EQ(c.CentX(), 225);
  EXPECT_EQ(c.TextMarkSize(), 8);
  EXPECT_EQ(c.Paints, 0);
}

}  // namespace
}  // namespace rot3d
