// The text members of TCanvas, on the default face (Liberation Sans: 2048 units to the em,
// Windows ascent 1854, descent 434). At 8 points (11 pixels) the cell is
// round(1854 * 11 / 2048) + round(434 * 11 / 2048) = 10 + 2 = 12 pixels high.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <rot3d/platform/Canvas.h>

namespace rot3d::platform {
namespace {

// A raw pixel value that differs from both ink and paper, so untouched, glyph and cell pixels can
// be told apart.
constexpr std::uint32_t Background = 0x00FF00;
constexpr TColor Ink = clBlue;
constexpr TColor Paper = clYellow;
constexpr int DefaultAscent = 10;
constexpr int DefaultCellHeight = 12;

// Pixmap.At returns raw pixels while Ink and Paper are TColor values, so comparisons go through
// this conversion.
std::uint32_t PixelOf(TColor color) { return ColorToPixel(color); }

class CanvasTextTest : public testing::Test {
 protected:
  CanvasTextTest() : Pixmap(160, 60, Background), Canvas(Pixmap.View()) {
    Canvas.Font.SetColor(Ink);
    Canvas.Brush.SetColor(Paper);
  }

  // The pixels whose colour is `pixel`, and the bounds of the others, in the pixmap.
  std::vector<TPoint> PixelsOf(std::uint32_t pixel) const {
    std::vector<TPoint> points;
    for (int y = 0; y < Pixmap.Height(); ++y)
      for (int x = 0; x < Pixmap.Width(); ++x)
        if (Pixmap.At(x, y) == pixel) points.push_back({x, y});
    return points;
  }
  TRect Changed() const {
    // Starting from inverted limits lets the first changed pixel set all four sides. Right and
    // bottom are one past the last pixel, and if nothing changed the bounds stay inverted and an
    // all-zero TRect is returned.
    TRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < Pixmap.Height(); ++y)
      for (int x = 0; x < Pixmap.Width(); ++x)
        if (Pixmap.At(x, y) != Background) {
          bounds = {std::min(bounds.Left, x), std::min(bounds.Top, y), std::max(bounds.Right, x + 1),
                    std::max(bounds.Bottom, y + 1)};
        }
    return bounds.IsEmpty() ? TRect{} : bounds;
  }
  // Every pixel inside `area` has one of the colours, every pixel outside it is untouched.
  void ExpectOnlyInside(const TRect& area, const std::set<std::uint32_t>& colours) const {
    for (int y = 0; y < Pixmap.Height(); ++y)
      for (int x = 0; x < Pixmap.Width(); ++x) {
        const std::uint32_t p = Pixmap.At(x, y);
        // A wrong colour inside is recorded and the scan goes on; the first touched pixel outside
        // ends the scan, which avoids a flood of messages.
        if (area.Contains(x, y))
          EXPECT_TRUE(colours.count(p)) << "(" << x << "," << y << ") is " << std::hex << p;
        else
          ASSERT_EQ(p, Background) << "(" << x << "," << y << ") outside the area";
      }
  }

  // Must be declared before Canvas, whose constructor argument is a view of these pixels.
  TPixmap Pixmap;
  TCanvas Canvas;
};

// The height comes from the font's ascent and descent, not from the letters, so even an empty text
// and bytes above 0x7F measure one cell.
TEST_F(CanvasTextTest, ExtentHeightIsTheCellForEveryText) {
  const std::string texts[] = {"", "i", "W", "170", "0.80", "(8g]}\xDC\xC4\xA7", std::string(300, 'x')};
  for (const std::string& text : texts) EXPECT_EQ(Canvas.TextExtent(text).Height, DefaultCellHeight) << text;
  EXPECT_EQ(Canvas.TextExtent("").Width, 0);
  EXPECT_EQ(Canvas.TextHeight("g"), DefaultCellHeight);

  Canvas.Font.SetSize(10);  // 13 pixels: round(1854 * 13 / 2048) + round(434 * 13 / 2048) = 12 + 3
  EXPECT_EQ(Canvas.TextExtent("(8g]}\xDC\xC4\xA7").Height, 15);
}

TEST_F(CanvasTextTest, WidthIsTheSumOfWholePixelAdvances) {
  const int i = Canvas.TextWidth("i");
  EXPECT_GT(i, 0);
  // Exact doubling shows that advances are whole pixels: no fraction builds up and no kerning
  // changes the pair.
  EXPECT_EQ(Canvas.TextWidth("ii"), 2 * i);
  EXPECT_EQ(Canvas.TextWidth("170"), Canvas.TextWidth("1") + Canvas.TextWidth("7") + Canvas.TextWidth("0"));
  EXPECT_GT(Canvas.TextWidth("W"), i);
  // Liberation Sans gives all digits one advance.
  EXPECT_EQ(Canvas.TextWidth("0123456789"), 10 * Canvas.TextWidth("8"));

  const int regular = Canvas.TextWidth("Hello World 0.80");
  Canvas.Font.SetStyle({TFontStyle::fsBold});
  EXPECT_GE(Canvas.TextWidth("Hello World 0.80"), regular);
}

TEST_F(CanvasTextTest, OpaqueTextFillsExactlyItsCell) {
  const TSize size = Canvas.TextExtent("170");
  Canvas.TextOut(10, 20, "170");
  ExpectOnlyInside({10, 20, 10 + size.Width, 20 + size.Height}, {PixelOf(Ink), PixelOf(Paper)});
  EXPECT_FALSE(PixelsOf(PixelOf(Ink)).empty());
  // Together with the check above, this shows that the brush fills the cell out to its edges and
  // goes no further.
  EXPECT_EQ(Changed(), (TRect{10, 20, 10 + size.Width, 20 + size.Height}));
  // The pen moves right by the width of the text and keeps the top of the cell as its y.
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10 + size.Width, 20}));
}

TEST_F(CanvasTextTest, ClearTextPaintsOnlyGlyphPixelsInTheFontColour) {
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  const TSize size = Canvas.TextExtent("0.80");
  Canvas.TextOut(10, 20, "0.80");
  // Only pure ink or untouched background is allowed, so glyph edges may not be blended with what
  // lies beneath.
  ExpectOnlyInside({10, 20, 10 + size.Width, 20 + size.Height}, {PixelOf(Ink), Background});
  const std::size_t ink = PixelsOf(PixelOf(Ink)).size();
  EXPECT_GT(ink, 10u);
  // Fewer than half the cell's pixels rules out a filled box being taken for glyphs.
  EXPECT_LT(ink, static_cast<std::size_t>(size.Width * size.Height / 2));
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10 + size.Width, 20}));
}

TEST_F(CanvasTextTest, GlyphsStandOnTheBaseline) {
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Canvas.TextOut(10, 20, "H");
  const TRect ink = Changed();
  // The cell starts at row 20 and the ascent is 10, so H ends in row 29, and the exclusive bottom
  // is 30.
  EXPECT_EQ(ink.Bottom, 20 + DefaultAscent);  // the row above the baseline is H's last
  EXPECT_GT(ink.Top, 20);
  EXPECT_GE(ink.Left, 10);
}

TEST_F(CanvasTextTest, CodePageBytesDrawTheirCharacters) {
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Canvas.TextOut(10, 20, "A");
  const TRect a = Changed();
  Pixmap = TPixmap(160, 60, Background);
  // The replaced pixmap has new pixels, so the canvas needs a fresh view before it draws again.
  Canvas.SetView(Pixmap.View());
  Canvas.TextOut(10, 20, "\xC4");  // A with diaeresis: the same letter with dots above
  const TRect umlaut = Changed();
  // The dots reach higher than the plain letter, while the foot and the advance stay the same.
  EXPECT_LT(umlaut.Top, a.Top);
  EXPECT_EQ(umlaut.Bottom, a.Bottom);
  EXPECT_EQ(Canvas.TextWidth("\xC4"), Canvas.TextWidth("A"));
}

TEST_F(CanvasTextTest, TextRectFillsTheClipAndDrawsNothingOutsideIt) {
  const TRect clip{20, 10, 45, 25};
  Canvas.MoveTo(3, 4);
  // The text starts left of the clip, and its cell covers rows 12 to 23 of a clip that spans 10 to
  // 24. The brush must therefore fill the whole clip, not just the cell, and the pen must stay
  // where it was.
  Canvas.TextRect(clip, 15, 12, "Hello World");
  ExpectOnlyInside(clip, {PixelOf(Ink), PixelOf(Paper)});
  EXPECT_FALSE(PixelsOf(PixelOf(Ink)).empty());
  EXPECT_EQ(Changed(), clip);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{3, 4}));
}

TEST_F(CanvasTextTest, ClearTextRectDrawsGlyphsOnlyInsideTheClip) {
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  const TRect clip{20, 10, 45, 25};
  Canvas.TextRect(clip, 15, 12, "Hello World");
  ExpectOnlyInside(clip, {PixelOf(Ink), Background});
  EXPECT_FALSE(PixelsOf(PixelOf(Ink)).empty());
}

TEST_F(CanvasTextTest, UnderlineAndStrikeOutPaintFullRows) {
  for (TFontStyle style : {TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}) {
    Pixmap = TPixmap(160, 60, Background);
    Canvas.SetView(Pixmap.View());
    Canvas.Brush.SetStyle(TBrushStyle::bsClear);
    Canvas.Font.SetStyle({style});
    const TSize size = Canvas.TextExtent("ace");
    Canvas.TextOut(10, 20, "ace");
    std::vector<int> fullRows;
    for (int y = 20; y < 20 + size.Height; ++y) {
      bool full = true;
      // Letters leave gaps between them, so a row that is ink across the whole width must come
      // from the line and not from the glyphs.
      for (int x = 10; x < 10 + size.Width; ++x) full = full && Pixmap.At(x, y) == PixelOf(Ink);
      if (full) fullRows.push_back(y);
    }
    ASSERT_FALSE(fullRows.empty()) << "style " << static_cast<int>(style);
    // Rows from 30 on lie below the baseline, where an underline belongs; a strike-out must stay
    // above it.
    if (style == TFontStyle::fsUnderline)
      EXPECT_GE(fullRows.front(), 20 + DefaultAscent);  // below the baseline
    else
      EXPECT_LT(fullRows.back(), 20 + DefaultAscent);  // through the small letters
    ExpectOnlyInside({10, 20, 10 + size.Width, 20 + size.Height}, {PixelOf(Ink), Background});
  }
}

TEST_F(CanvasTextTest, TextCutByTheTargetEdgeKeepsItsPixels) {
  const TSize size = Canvas.TextExtent("170");
  Canvas.TextOut(-3, -4, "170");
  // Three columns and four rows fall off the top left corner, so that much is missing from the
  // visible cell.
  ExpectOnlyInside({0, 0, size.Width - 3, size.Height - 4}, {PixelOf(Ink), PixelOf(Paper)});

  // The visible part equals the same text drawn uncut, shifted.
  TPixmap whole(160, 60, Background);
  TCanvas reference(whole.View());
  // Equal font and brush make the uncut text a fair reference; its pixel (x + 3, y + 4) must
  // appear at (x, y) here.
  reference.Font = Canvas.Font;
  reference.Brush = Canvas.Brush;
  reference.TextOut(0, 0, "170");
  for (int y = 0; y < size.Height - 4; ++y)
    for (int x = 0; x < size.Width - 3; ++x) ASSERT_EQ(Pixmap.At(x, y), whole.At(x + 3, y + 4)) << x << "," << y;
}

TEST_F(CanvasTextTest, FarAwayTextPaintsNothing) {
  // Covers both ends of the int range, starts whose right or bottom side would overflow, and row
  // 60, the first one below the pixmap.
  const TPoint places[] = {{INT_MIN, INT_MIN}, {INT_MAX, 10}, {INT_MAX - 5, 10}, {10, INT_MAX - 3},
                           {-1000000, 10},     {100000, 10},  {10, -100000},     {10, 60}};
  const std::string text = "Far away 0.80";
  const int width = Canvas.TextWidth(text);
  for (const TPoint& p : places) {
    // The underline takes part too, since its row also has to be clipped at these positions.
    Canvas.Font.SetStyle({TFontStyle::fsUnderline});
    Canvas.TextOut(p.X, p.Y, text);
    // The pen's x saturates instead of wrapping.
    const TPoint end{static_cast<int>(std::min<long long>(1LL * p.X + width, INT_MAX)), p.Y};
    EXPECT_EQ(Canvas.PenPos(), end);
    // The sides are clamped in the same way, because adding 20 to INT_MAX - 3 would overflow an
    // int.
    Canvas.TextRect({p.X, p.Y, end.X, static_cast<int>(std::min<long long>(1LL * p.Y + 20, INT_MAX))}, p.X, p.Y, text);
  }
  EXPECT_TRUE(Changed().IsEmpty());
}

TEST_F(CanvasTextTest, EmptyTextPaintsNothing) {
  Canvas.Font.SetStyle({TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
  // Both line styles are on, but a text of width 0 has no columns for them to cover, and the pen
  // does not move.
  Canvas.TextOut(10, 20, "");
  EXPECT_TRUE(Changed().IsEmpty());
  EXPECT_EQ(Canvas.PenPos(), (TPoint{10, 20}));
}

// Records the buffer areas a canvas reports as painted.
class TAreaRecorder : public TCanvasObserver {
 public:
  void Changed(const TRect& bufferArea) override { Areas.push_back(bufferArea); }
  std::vector<TRect> Areas;
};

TEST_F(CanvasTextTest, ViewOriginAndClipPlaceTheText) {
  TPixelView view = Pixmap.View();
  view.Origin = {30, 20};
  view.Clip = {30, 20, 50, 40};
  TCanvas canvas(view);
  TAreaRecorder recorder;
  canvas.SetObserver(&recorder);
  canvas.Brush.SetColor(Paper);
  // Starts left of the clip and, as the expected area shows, runs on past its right edge, so both
  // sides are cut.
  canvas.TextOut(-5, 0, "Hello World");
  // Ink is black here because this canvas is a new one and its font colour has not been set.
  ExpectOnlyInside({30, 20, 50, 20 + DefaultCellHeight}, {PixelOf(clBlack), PixelOf(Paper)});
  // Filling the cell and drawing the glyphs must count as one operation with a single report.
  ASSERT_EQ(recorder.Areas.size(), 1u);
  EXPECT_EQ(recorder.Areas.front(), (TRect{30, 20, 50, 20 + DefaultCellHeight}));
}

}  // namespace
}  // namespace rot3d::platform
