// How the read-out paints itself onto its parent's surface. Every position is computed
// from the measured text height th and text widths, so the checks hold for any font;
// glyph shapes come from a scratch canvas, positions from the layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/components/NumLab.h>
#include <rot3d/platform/Bitmap.h>

#include "../ParamName.h"

namespace {

using namespace rot3d::numlab;
using rot3d::platform::ColorToPixel;
using rot3d::platform::EnumName;
using rot3d::platform::TColor;
using rot3d::platform::TFont;
using rot3d::platform::TRect;

// The background, box, number and caption colours all differ, and none of them equals the surface
// fill, so the checks can tell from a pixel's colour which drawing step left it.
constexpr TColor OutBakG = rot3d::platform::clYellow;
constexpr TColor LabBakG = rot3d::platform::clAqua;
constexpr TColor LabText = rot3d::platform::clBlue;
constexpr TColor OutText = rot3d::platform::clRed;
constexpr std::uint32_t SurfaceFill = 0x123456;
constexpr int OffX = 20, OffY = 7;  // the control's place on the surface

using Points = std::vector<std::pair<int, int>>;

// Measured on a fresh canvas rather than asked of the label, so expected positions do not rest on
// the control's own layout.
int TextHeightOf(const TFont& font) {
  rot3d::platform::TCanvas canvas;
  canvas.Font = font;
  return canvas.TextHeight(std::string(HeightSampleText));
}

int TextWidthOf(const TFont& font, const std::string& text) {
  rot3d::platform::TCanvas canvas;
  canvas.Font = font;
  return canvas.TextWidth(text);
}

// The ink pixels of `text` drawn with its top-left corner at (x, y), inside `clip`.
Points TextInk(const TFont& font, const std::string& text, int x, int y, const TRect& clip) {
  // Glyph ink may reach past the measured width, so the scratch bitmap is eight pixels wider.
  const int w = TextWidthOf(font, text) + 8, th = TextHeightOf(font);
  rot3d::platform::TBitmap scratch(w, th);
  auto& canvas = scratch.Canvas();
  canvas.Font = font;
  canvas.Font.SetColor(rot3d::platform::clBlack);
  canvas.Brush.SetColor(rot3d::platform::clWhite);
  canvas.TextOut(0, 0, text);
  Points ink;
  // Pure black pixels count as ink and are moved to their place before the clip test: scratch
  // pixel (2, 5) drawn at (37, 3) becomes (39, 8). InkOf also scans row by row from the left, so
  // the two lists can be compared directly without sorting.
  for (int sy = 0; sy < th; ++sy)
    for (int sx = 0; sx < w; ++sx)
      if (scratch.Pixels().At(sx, sy) == 0 && clip.Contains(x + sx, y + sy)) ink.emplace_back(x + sx, y + sy);
  return ink;
}

// Puts the label at an offset on a larger surface, so that painting beyond its edges becomes
// visible. The helpers take control coordinates and add or subtract the offset themselves.
class NumLabPaint : public testing::Test {
 protected:
  NumLabPaint() {
    Lab.SetBounds(OffX, OffY, 160, 28);
    Lab.SetColorOutBakG(OutBakG);
    Lab.SetColorLabBakG(LabBakG);
    Lab.SetColorLabText(LabText);
    Lab.SetColorOutText(OutText);
    // The parent comes last, so the setters before it have no surface to paint on.
    Lab.SetParent(&Surface);
  }

  // Measured anew at each call, so it follows a SetFont made during a test.
  int Th() const { return TextHeightOf(Lab.Font()); }
  std::uint32_t At(int x, int y) const { return Surface.Pixmap().At(OffX + x, OffY + y); }

  // Pixels of one colour inside an area of the control, in control coordinates.
  Points InkOf(TColor color, const TRect& area) const {
    Points ink;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (At(x, y) == ColorToPixel(color)) ink.emplace_back(x, y);
    return ink;
  }
  TRect ControlArea() const { return {0, 0, Lab.Width(), Lab.Height()}; }
  // The right and bottom edges are exclusive. With L = 35, W = 80 and a text height of 16 this
  // gives {38, 2, 114, 19}, the rectangle written out in FollowsTheLayoutExample.
  TRect NumberClip() const {
    const int L = Lab.LeftSpace(), W = Lab.LabelWidth(), h = Th() + 2;
    return {L + 3, 2, L + W - 1, h + 1};
  }

  // Every surface pixel outside the painted control area keeps the surface's fill.
  void ExpectNothingOutside(const TRect& painted) const {
    // The area is given in control coordinates, so the offset is taken off each surface position.
    // An empty rectangle extends the check to the whole surface.
    int changed = 0;
    const auto& pm = Surface.Pixmap();
    for (int y = 0; y < pm.Height(); ++y)
      for (int x = 0; x < pm.Width(); ++x)
        if (!painted.Contains(x - OffX, y - OffY) && pm.At(x, y) != SurfaceFill) ++changed;
    EXPECT_EQ(changed, 0);
  }

  // Members are destroyed in reverse order, so the label goes before the surface it was given as
  // parent.
  rot3d::platform::TMemorySurface Surface{240, 60, SurfaceFill};
  TNumLab Lab{nullptr};
};

// LineA is the line along the top and left inside the box, LineB the one along the bottom and
// right outside it. When Lines is false neither is read, so those rows carry 0. fsNone takes the
// box colour as its outline, which makes the outline merge with the fill.
struct FrameCase {
  TFrameStyle Style;
  TColorScheme Scheme;
  TColor Outline;
  bool Lines;
  TColor LineA;
  TColor LineB;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << "style " << static_cast<int>(c.Style) << " scheme " << static_cast<int>(c.Scheme);
}

constexpr TColor Gray = rot3d::platform::clGray, White = rot3d::platform::clWhite, Black = rot3d::platform::clBlack;
constexpr TColor BtnShadow = rot3d::platform::clBtnShadow, BtnHighlight = rot3d::platform::clBtnHighlight;
using enum rot3d::numlab::TFrameStyle;
using enum rot3d::numlab::TColorScheme;

const FrameCase FrameCases[] = {
    {fsNone, csBWG, LabBakG, false, 0, 0},
    {fsSimple, csBWG, Gray, false, 0, 0},
    {fsLowered, csBWG, Gray, true, Black, White},
    {fsRaised, csBWG, Gray, true, White, Black},
    {fsEmbossed, csBWG, White, true, Gray, Gray},
    {fsEngraved, csBWG, Gray, true, White, White},
    {fsLowered, csSytem, BtnShadow, true, Black, BtnHighlight},
    {fsEmbossed, csSytem, BtnHighlight, true, BtnShadow, BtnShadow},
};

// The colour each control pixel must have for an empty label without captions.
TColor ExpectedFramePixel(const FrameCase& c, int L, int W, int h, int x, int y) {
  // The lines are tested before the box because LineA lies within it. With L = 35, W = 80 and h =
  // 18, LineA takes column 36 and row 1, while LineB takes row 21 and column 117, just past the
  // box that ends at (116, 20).
  if (c.Lines) {
    if ((x == L + 1 && y >= 1 && y <= h + 1) || (y == 1 && x >= L + 1 && x <= L + W)) return c.LineA;
    if ((y == h + 3 && x >= L + 1 && x <= L + W + 1) || (x == L + W + 2 && y >= 1 && y <= h + 3)) return c.LineB;
  }
  const bool inBox = x >= L && x <= L + W + 1 && y >= 0 && y <= h + 2;
  const bool onOutline = x == L || x == L + W + 1 || y == 0 || y == h + 2;
  if (inBox) return onOutline ? c.Outline : LabBakG;
  return OutBakG;
}

class NumLabFrame : public NumLabPaint, public testing::WithParamInterface<std::tuple<FrameCase, int>> {};

TEST_P(NumLabFrame, DrawsBackgroundBoxAndLinesForAnyFont) {
  const auto& [c, fontHeight] = GetParam();
  TFont font = Lab.Font();
  font.SetHeight(fontHeight);
  Lab.SetFont(font);
  // Without a number and a left caption, only background, box and lines remain, which is all that
  // ExpectedFramePixel describes.
  Lab.SetEmpty(true);
  Lab.SetLeftText("");
  Lab.SetFrameStyle(c.Style);
  Lab.SetColorScheme(c.Scheme);
  // A height that Paint has to replace. The lowest line lies in row h + 3 = th + 5, counted from
  // 0, so the control needs th + 6 rows.
  Lab.SetHeight(40);
  Lab.Paint();

  const int th = Th(), h = th + 2;
  ASSERT_EQ(Lab.Height(), th + 6);
  int wrong = 0;
  // The 35 and 80 are the label's own left space and width, which this test leaves unset. Only the
  // first five wrong pixels are reported, but all are counted.
  for (int y = 0; y < Lab.Height(); ++y)
    for (int x = 0; x < Lab.Width(); ++x)
      if (At(x, y) != ColorToPixel(ExpectedFramePixel(c, 35, 80, h, x, y))) {
        if (wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
  EXPECT_EQ(wrong, 0);
  ExpectNothingOutside(ControlArea());
}

// fsLowered_csBWG_Height16: the frame, the scheme and the font height.
std::string FrameCaseName(const testing::TestParamInfo<std::tuple<FrameCase, int>>& info) {
  const auto& [c, fontHeight] = info.param;
  return std::string(EnumName(c.Style)) + "_" + std::string(EnumName(c.Scheme)) + "_Height" +
         rot3d::testing::NumberName(fontHeight);
}

// Eight frame cases with three font heights give 24 tests.
INSTANTIATE_TEST_SUITE_P(NumLab, NumLabFrame, testing::Combine(testing::ValuesIn(FrameCases), testing::Values(-11, 16, 20)),
                         FrameCaseName);

// Font height 16 gives the example's text height of 16 with the platform's default face.
TEST_F(NumLabPaint, FollowsTheLayoutExample) {
  TFont font = Lab.Font();
  font.SetHeight(16);
  Lab.SetFont(font);
  ASSERT_EQ(Th(), 16) << "the example needs a font with text height 16";
  Lab.SetRightText("deg");
  Lab.SetDisplayType(TDisplay::dtInt);
  Lab.SetValue(170);  // paints

  EXPECT_EQ(Lab.Height(), 22);
  const auto shadow = ColorToPixel(Gray);
  for (auto [x, y] : {std::pair{35, 0}, {116, 0}, {35, 20}, {116, 20}, {35, 10}, {76, 20}}) EXPECT_EQ(At(x, y), shadow);
  for (int y = 1; y <= 17; ++y) EXPECT_EQ(At(36, y), ColorToPixel(Black)) << y;
  for (int x = 36; x <= 115; ++x) EXPECT_EQ(At(x, 1), ColorToPixel(Black)) << x;
  for (int x = 36; x <= 116; ++x) EXPECT_EQ(At(x, 21), ColorToPixel(White)) << x;
  for (int y = 1; y <= 21; ++y) EXPECT_EQ(At(117, y), ColorToPixel(White)) << y;
  EXPECT_EQ(At(117, 0), ColorToPixel(OutBakG));

  const TRect r{38, 2, 114, 19};
  const int tw = TextWidthOf(font, "170");
  // Centring starts from L + 2 = 37 and halves what the text leaves of the width: a text 24 wide
  // would begin at 37 + 28 = 65.
  EXPECT_EQ(InkOf(LabText, ControlArea()), TextInk(font, "170", 37 + (80 - tw) / 2, 3, r));
  const TRect left{0, 0, 35, 22}, right{117, 0, 160, 22};
  // The left caption ends seven pixels before the box, at 35 - 7 = 28, so its start depends on its
  // width. The right one begins at L + W + 9 = 124.
  EXPECT_EQ(InkOf(OutText, left), TextInk(font, "X:", 28 - TextWidthOf(font, "X:"), 3, left));
  EXPECT_EQ(InkOf(OutText, right), TextInk(font, "deg", 124, 3, right));
}

// X computes the expected left edge of the text. Lambdas without captures convert to this plain
// function pointer, so each case brings its own formula.
struct AlignCase {
  TAlignment Alignment;
  int (*X)(int L, int W, int tw);
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << "alignment " << static_cast<int>(c.Alignment); }

class NumLabAlign : public NumLabPaint, public testing::WithParamInterface<AlignCase> {};

TEST_P(NumLabAlign, PlacesTheNumberInItsClip) {
  Lab.SetLeftText("");
  Lab.SetLeftSpace(30);
  Lab.SetLabelWidth(90);
  Lab.SetDisplayType(TDisplay::dtExp);
  Lab.SetValue(-5);
  Lab.SetAlignment(GetParam().Alignment);
  Lab.Paint();
  const std::string text = "-5.0E+000";
  const int tw = TextWidthOf(Lab.Font(), text);
  // A text wider than the box less six pixels would give way to the overflow indicator, and the
  // comparison would then look for the wrong string.
  ASSERT_LE(tw, 90 - 6);
  EXPECT_EQ(InkOf(LabText, ControlArea()), TextInk(Lab.Font(), text, GetParam().X(30, 90, tw), 3, NumberClip()));
}

// With L = 30, W = 90 and a text 50 wide, the starts are 34 for left, 68 for right and 52 for
// centre.
INSTANTIATE_TEST_SUITE_P(
    NumLab, NumLabAlign,
    testing::Values(AlignCase{TAlignment::taLeftJustify, [](int L, int, int) { return L + 4; }},
                    AlignCase{TAlignment::taRightJustify, [](int L, int W, int tw) { return L + W - 2 - tw; }},
                    AlignCase{TAlignment::taCenter, [](int L, int W, int tw) { return L + 2 + (W - tw) / 2; }}),
    [](const auto& test) { return std::string(EnumName(test.param.Alignment)); });

TEST_F(NumLabPaint, ShowsATextExactlySixPixelsNarrowerThanTheBox) {
  Lab.SetLeftText("");
  Lab.SetDisplayType(TDisplay::dtInt);
  Lab.SetValue(170);
  const int tw = TextWidthOf(Lab.Font(), "170");
  const int L = Lab.LeftSpace();

  // Exactly six pixels to spare is the last width at which the number is shown, and it starts at L
  // + 5. One pixel less, below, brings the indicator instead.
  Lab.SetLabelWidth(static_cast<std::int16_t>(tw + 6));
  EXPECT_EQ(InkOf(LabText, ControlArea()), TextInk(Lab.Font(), "170", L + 2 + 6 / 2, 3, NumberClip()));

  Lab.SetLabelWidth(static_cast<std::int16_t>(tw + 5));
  const std::string ov = Lab.OverflowIndicator();
  const int ow = TextWidthOf(Lab.Font(), ov);
  ASSERT_GT(ow, tw + 5);  // wider than the box, so its start lies left of L + 2
  EXPECT_EQ(InkOf(LabText, ControlArea()), TextInk(Lab.Font(), ov, L + 2 + (tw + 5 - ow) / 2, 3, NumberClip()));
}

// A box 7 pixels narrower than the overflow text: (W - tw) / 2 is -3 (truncated towards
// zero), not -4, so the text starts one pixel right of L + 2 - 4.
TEST_F(NumLabPaint, CentresATextWiderThanTheBoxWithTheHalfTruncatedTowardsZero) {
  Lab.SetLeftText("");
  Lab.SetOverflowIndicator("8888");
  Lab.SetDisplayType(TDisplay::dtInt);
  Lab.SetValue(12345678);  // twice as many digits as the indicator: it overflows
  const int ow = TextWidthOf(Lab.Font(), "8888");
  const int L = Lab.LeftSpace();
  Lab.SetLabelWidth(static_cast<std::int16_t>(ow - 7));
  ASSERT_GT(TextWidthOf(Lab.Font(), "12345678"), ow - 7 - 6);
  // Two empty lists would compare equal, so this makes sure that there is ink to compare.
  ASSERT_FALSE(TextInk(Lab.Font(), "8888", L + 2 - 3, 3, NumberClip()).empty());
  EXPECT_EQ(InkOf(LabText, ControlArea()), TextInk(Lab.Font(), "8888", L + 2 - 3, 3, NumberClip()));
}

TEST_F(NumLabPaint, ClipsAWideOverflowTextToTheNumberRectangle) {
  TFont font = Lab.Font();
  font.SetStyle({rot3d::platform::TFontStyle::fsUnderline});  // the underline runs across the whole clip
  Lab.SetFont(font);
  Lab.SetLabelWidth(40);
  Lab.SetOverflowIndicator(std::string(50, '8'));
  Lab.SetDisplayType(TDisplay::dtHex);
  Lab.SetValue(1e10);  // out of range

  const TRect clip = NumberClip();
  const Points ink = InkOf(LabText, ControlArea());
  ASSERT_FALSE(ink.empty());
  int fullRows = 0;
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    // lo starts above and hi below every possible column, so the first ink pixel of a row sets
    // both.
    int lo = 1 << 20, hi = -1, n = 0;
    for (auto [x, py] : ink)
      if (py == y) lo = std::min(lo, x), hi = std::max(hi, x), ++n;
    // A row inked across the full clip width shows that the text was cut at both edges and not
    // merely short of them. At least one such row is required, or the edge checks would never run.
    if (n == clip.Width()) {
      ++fullRows;
      EXPECT_EQ(lo, clip.Left);
      EXPECT_EQ(hi, clip.Right - 1);
    }
  }
  EXPECT_GE(fullRows, 1);
  for (auto [x, y] : ink) EXPECT_TRUE(clip.Contains(x, y)) << x << ", " << y;
}

TEST_F(NumLabPaint, EmptyDrawsTheBoxAndCaptionsWithoutANumber) {
  // The number is set first and the label emptied afterwards, so the test also shows that the
  // earlier number disappears.
  Lab.SetValue(12.5);
  Lab.SetRightText("mm");
  Lab.SetEmpty(true);
  EXPECT_TRUE(InkOf(LabText, ControlArea()).empty());
  // Leaves out the outline and the dark line in column 36 and row 1, so only the plain box colour
  // may remain.
  const TRect inside{36 + 1, 2, 35 + 80 + 1, Th() + 3};
  for (int y = inside.Top; y < inside.Bottom; ++y)
    for (int x = inside.Left; x < inside.Right; ++x) ASSERT_EQ(At(x, y), ColorToPixel(LabBakG)) << x << ", " << y;
  EXPECT_FALSE(InkOf(OutText, {0, 0, 35, Lab.Height()}).empty());
  EXPECT_FALSE(InkOf(OutText, {117, 0, 160, Lab.Height()}).empty());
}

TEST_F(NumLabPaint, CutsOffCaptionsOutsideTheControl) {
  Lab.SetLeftSpace(0);
  Lab.SetLeftText("Left");
  Lab.SetRightText("a right caption far too long for the control");
  const TRect area = ControlArea();
  const int L = 0, W = Lab.LabelWidth();
  // With no left space the caption would end at x = -7, wholly outside the control, so its
  // expected ink is empty.
  const Points expectedLeft = TextInk(Lab.Font(), "Left", L - 7 - TextWidthOf(Lab.Font(), "Left"), 3, area);
  const Points expectedRight = TextInk(Lab.Font(), Lab.RightText(), L + W + 9, 3, area);
  Points expected = expectedLeft;
  expected.insert(expected.end(), expectedRight.begin(), expectedRight.end());
  // The two captions share rows, so their joined list is sorted by row and then by column to match
  // the order in which InkOf scans.
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
  EXPECT_TRUE(expectedLeft.empty());
  EXPECT_FALSE(expectedRight.empty());
  EXPECT_EQ(InkOf(OutText, area), expected);
  ExpectNothingOutside(area);
}

TEST_F(NumLabPaint, InvisibleLabelPaintsNothingAndKeepsItsHeight) {
  Lab.SetVisible(false);
  Lab.SetHeight(40);
  const int flushes = Surface.FlushCount();
  Lab.SetValue(99);
  Lab.Paint();
  EXPECT_EQ(Lab.Height(), 40);
  EXPECT_EQ(Surface.FlushCount(), flushes);
  // The empty rectangle means that no pixel of the surface may have changed, inside the control or
  // out.
  ExpectNothingOutside({0, 0, 0, 0});

  Lab.SetDesigning(true);  // a designed form shows invisible controls
  Lab.Paint();
  EXPECT_EQ(Lab.Height(), Th() + 6);
  EXPECT_EQ(At(0, 0), ColorToPixel(OutBakG));
}

TEST_F(NumLabPaint, ReachesTheSurfaceInOneCopy) {
  const int flushes = Surface.FlushCount();
  Lab.SetValue(1);
  // One repaint draws background, box, captions and number but may flush only once; a higher count
  // would mean that partial stages reached the surface.
  EXPECT_EQ(Surface.FlushCount(), flushes + 1);
  Lab.Paint();
  EXPECT_EQ(Surface.FlushCount(), flushes + 2);
}

// Extreme but accepted field values: the box lies wholly or partly outside the control.
TEST_F(NumLabPaint, PaintsExtremeBoxesWithoutFault) {
  Lab.SetLabelWidth(-32768);
  Lab.SetValue(1);
  EXPECT_TRUE(InkOf(LabText, ControlArea()).empty());  // no room for any text
  // Together with the left space set below, L + W + 2 comes to 65536, which no longer fits 16
  // bits, so positions have to be computed in a wider type.
  Lab.SetLabelWidth(32767);
  Lab.SetWidth(32767);
  Lab.SetLeftSpace(32767);
  Lab.SetWidth(160);
  Lab.Paint();
  EXPECT_EQ(At(0, 0), ColorToPixel(OutBakG));
  // Nothing can be seen at width 0, yet Paint must still set the height from the font.
  Lab.SetWidth(0);
  Lab.Paint();
  EXPECT_EQ(Lab.Height(), Th() + 6);
}

TEST_F(NumLabPaint, WithoutAParentOnlyTheHeightChanges) {
  // There is no surface to draw on here, so the height has to come from measuring the font alone.
  TNumLab orphan(nullptr);
  orphan.SetValue(5);
  EXPECT_EQ(orphan.Height(), TextHeightOf(orphan.Font()) + 6);
}

}  // namespace
