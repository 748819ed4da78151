/*
 * Checks a pixel canvas against separate models of its drawing rules: hand-written pictures and
 * pixel lists, a closed line formula, a step-by-step line walk and a crossing-count polygon test.
 * One fixture draws on a 64 x 48 bitmap. The other gives the canvas a shifted, clipped window on a
 * larger surface and records the areas it reports. Many tests collect the pixels that are no
 * longer white, in row order, and compare them with a sorted model. Earlier painting would be
 * counted too, so loops that compare pixels start each case on a white surface.
 */
#include <rot3d/platform/Canvas.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <rot3d/platform/Bitmap.h>

namespace rot3d::platform {
namespace {

// Differences of int coordinates reach 2^32 - 1, so twice the product of two of them can pass 2^64
// and needs more than 64 bits. __extension__ keeps pedantic builds from complaining about the
// non-standard type.
__extension__ using Int128 = __int128;
using Int64 = std::int64_t;

// Pen, brush and background must stay three different colours, because Picture and the references
// tell outline, fill and untouched pixels apart by colour alone.
constexpr TColor PenColor = clRed;
constexpr TColor BrushColor = clBlue;
// This is a stored pixel value, not a TColor. It is compared directly with what At returns.
constexpr std::uint32_t White = 0xFFFFFF;

// Coordinates are 64-bit so that a reference point can be shifted by an origin even when it starts
// at INT_MAX.
struct TPixel {
  Int64 X;
  Int64 Y;
  friend bool operator==(const TPixel&, const TPixel&) = default;
  // Orders by row first, then by column, so (5,1) comes before (0,2). This is the scan order of
  // NonWhite, which lets its result be compared without sorting.
  friend auto operator<=>(const TPixel& a, const TPixel& b) {
    return a.Y != b.Y ? a.Y <=> b.Y : a.X <=> b.X;
  }
};
using TPixels = std::vector<TPixel>;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TPixel. Failures then show coordinates.
void PrintTo(const TPixel& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }

// Turns a list in drawing order into a set: pixels painted twice, such as shared corners, count
// once. unique only removes neighbours, so the sort has to come first.
TPixels Sorted(TPixels pixels) {
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

// The result is already sorted and free of duplicates because of the loop order. A pixel painted
// in white cannot be told from an untouched one and is left out.
TPixels NonWhite(const TPixmap& pixmap) {
  TPixels result;
  for (int y = 0; y < pixmap.Height(); ++y)
    for (int x = 0; x < pixmap.Width(); ++x)
      if (pixmap.At(x, y) != White) result.push_back({x, y});
  return result;
}

// Division in C++ rounds towards zero, so a negative quotient with a remainder is lowered by one:
// -7 / 2 gives -3 remainder -1, and the result is -4. b must not be 0.
Int128 FloorDiv(Int128 a, Int128 b) {
  // Moves the sign to the numerator, so the test below only has to look at a.
  if (b < 0) a = -a, b = -b;
  const Int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
// Uses ceil(v) = -floor(-v): for 7 / 2, FloorDiv(-7, 2) is -4 and the result is 4.
Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

// The closed formula of a line, evaluated for each major coordinate inside `clip`:
// x = x1 + i sign(dx), y = y1 + ceil(i dy / |dx| - 1/2) for x-major.
TPixels ReferenceLine(Int64 x1, Int64 y1, Int64 x2, Int64 y2, const TRect& clip) {
  // Taken in 64 bits, since INT_MAX - INT_MIN does not fit in an int.
  const Int64 dx = x2 - x1, dy = y2 - y1;
  TPixels result;
  // An exact diagonal counts as y-major. Either choice gives the same pixels there, because the
  // minor coordinate moves by a whole pixel at each step.
  const bool xMajor = std::llabs(dx) > std::llabs(dy);
  const Int64 n = xMajor ? std::llabs(dx) : std::llabs(dy);
  // Walks the clip rather than the line, so a line of 2^32 steps costs no more than the width or
  // height of the clip.
  for (Int64 u = xMajor ? clip.Left : clip.Top; u < (xMajor ? clip.Right : clip.Bottom); ++u) {
    const Int64 start = xMajor ? x1 : y1;
    // i is the number of steps from the start point, counted in the direction of the line. It is
    // negative for coordinates that lie before the start.
    const Int64 i = (xMajor ? dx : dy) > 0 ? u - start : start - u;
    // Leaving out i = n drops the end point. For a zero-length line n is 0, so everything is
    // skipped before the division by 2n.
    if (i < 0 || i >= n) continue;
    // With (10,10) to (14,12), n is 4 and dminor is 2: i = 1 gives ceil(0 / 8) = 0, row 10, and i
    // = 2 gives ceil(4 / 8) = 1, row 11. With dminor -2, i = 1 gives ceil(-8 / 8) = -1, row 9, so
    // a half goes to the smaller coordinate both ways.
    const Int64 dminor = xMajor ? dy : dx;
    // ceil(i dminor / n - 1/2) = ceil((2 i dminor - n) / 2n)
    const Int64 w = (xMajor ? y1 : x1) + static_cast<Int64>(CeilDiv(Int128{2} * i * dminor - n, Int128{2} * n));
    const TPixel p = xMajor ? TPixel{u, w} : TPixel{w, u};
    // The loop bounds only the major coordinate, so the minor one still has to be checked against
    // the clip.
    if (p.X >= clip.Left && p.X < clip.Right && p.Y >= clip.Top && p.Y < clip.Bottom) result.push_back(p);
  }
  // An x-major line is collected by column, which is not row order, hence the sort.
  return Sorted(result);
}

// The right and bottom of the clip are exclusive, so a bitmap's width and height serve directly as
// its limits.
TPixels ReferenceLine(Int64 x1, Int64 y1, Int64 x2, Int64 y2, int width, int height) {
  return ReferenceLine(x1, y1, x2, y2, TRect{0, 0, width, height});
}

// Bresenham as the rules state it, walking every step.
TPixels BresenhamLine(Int64 x1, Int64 y1, Int64 x2, Int64 y2) {
  // There is no clipping here and the work grows with the length, so this walk suits short lines
  // that lie inside the bitmap.
  const Int64 dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) > std::llabs(dy);
  const Int64 dmajor = std::llabs(xMajor ? dx : dy), dminor = std::llabs(xMajor ? dy : dx);
  const Int64 sminor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const Int64 smajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
  Int64 u = xMajor ? x1 : y1, w = xMajor ? y1 : x1;
  // At step i, after k minor steps, d equals 2 (i + 1) dminor - dmajor - 2 k dmajor. Its sign
  // tells whether the next ideal point lies past the middle between two pixels, without any
  // fractions.
  Int64 d = 2 * dminor - dmajor;
  TPixels result;
  for (Int64 i = 0; i < dmajor; ++i) {
    result.push_back(xMajor ? TPixel{u, w} : TPixel{w, u});
    // d == 0 is an exact half. The minor step is then taken only when it goes down, which lands on
    // the smaller coordinate as the closed formula does. For a 4:2 line d starts at 0, so the
    // first two pixels share a row.
    if (d > 0 || (d == 0 && sminor < 0)) {
      w += sminor;
      d -= 2 * dmajor;
    }
    d += 2 * dminor;
    u += smajor;
  }
  return Sorted(result);
}

class CanvasTest : public ::testing::Test {
 protected:
  TBitmap Bitmap{64, 48};
  // Bound to the canvas inside Bitmap, so Bitmap has to be declared first. The tests go on using
  // this reference after Reset has resized the bitmap.
  TCanvas& Canvas = Bitmap.Canvas();

  // Runs once before each test, not at Reset. A test that changes the brush between cases has to
  // set it again itself.
  void SetUp() override { Canvas.Pen.Color = PenColor; Canvas.Brush.SetColor(BrushColor); }

  // All white again; the canvas keeps pen and brush.
  void Reset() {
    // At 0 x 0 there are no pixels left, so the second call has no old ones to carry over.
    Bitmap.SetSize(0, 0);
    Bitmap.SetSize(64, 48);
  }

  // Returns every non-white pixel of the bitmap, not just those of this line, so call Reset first
  // unless the bitmap is still white.
  TPixels Line(int x1, int y1, int x2, int y2) {
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
    return NonWhite(Bitmap.Pixels());
  }

  // Rows of the area [left, left + width) x [top, ...): '.' untouched, 'P' pen, 'B' brush.
  std::vector<std::string> Picture(int left, int top, int width, int height) const {
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
      std::string row;
      for (int x = left; x < left + width; ++x) {
        const std::uint32_t p = Bitmap.Pixels().At(x, y);
        // A colour that is neither background, pen nor brush becomes '?', which no expected
        // picture contains, so it shows up as a mismatch.
        row += p == White ? '.' : p == ColorToPixel(PenColor) ? 'P' : p == ColorToPixel(BrushColor) ? 'B' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

// ---- LineTo -----------------------------------------------------------------------------

struct TLineExample {
  // End of a line that starts at (32, 24).
  TPoint To;
  // Listed in drawing order. The test sorts it before comparing.
  TPixels Expected;
};

TEST_F(CanvasTest, LineExamplesFromThePixelRules) {
  // The first eight lines have a 4:2 slope, one in each octant, so steps 1 and 3 are exact halves
  // in all of them. The last two are a single step and a line of no length.
  const TLineExample examples[] = {
      {{36, 26}, {{32, 24}, {33, 24}, {34, 25}, {35, 25}}},
      {{28, 22}, {{32, 24}, {31, 23}, {30, 23}, {29, 22}}},
      {{28, 26}, {{32, 24}, {31, 24}, {30, 25}, {29, 25}}},
      {{36, 22}, {{32, 24}, {33, 23}, {34, 23}, {35, 22}}},
      {{34, 28}, {{32, 24}, {32, 25}, {33, 26}, {33, 27}}},
      {{30, 28}, {{32, 24}, {31, 25}, {31, 26}, {30, 27}}},
      {{30, 20}, {{32, 24}, {31, 23}, {31, 22}, {30, 21}}},
      {{34, 20}, {{32, 24}, {32, 23}, {33, 22}, {33, 21}}},
      {{33, 24}, {{32, 24}}},
      {{32, 24}, {}},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(::testing::Message() << "to (" << e.To.X << ", " << e.To.Y << ")");
    Reset();
    EXPECT_EQ(Line(32, 24, e.To.X, e.To.Y), Sorted(e.Expected));
    // The pen moves to the end point although that pixel is not painted.
    EXPECT_EQ(Canvas.PenPos(), e.To);
  }
}

// Every direction up to 9 pixels away: the closed formula, the Bresenham walk and the
// canvas agree, the end point is left out, and the reverse line differs only at the ends.
TEST_F(CanvasTest, ShortLinesInEveryOctantFollowBothRules) {
  // This point is more than 9 pixels from each edge, so no line is clipped and the unclipped walk
  // can be compared directly.
  const TPoint a{30, 24};
  for (int dy = -9; dy <= 9; ++dy)
    for (int dx = -9; dx <= 9; ++dx) {
      SCOPED_TRACE(::testing::Message() << "dx " << dx << " dy " << dy);
      const TPoint b{a.X + dx, a.Y + dy};
      Reset();
      const TPixels forward = Line(a.X, a.Y, b.X, b.Y);
      EXPECT_EQ(forward, ReferenceLine(a.X, a.Y, b.X, b.Y, 64, 48));
      EXPECT_EQ(forward, BresenhamLine(a.X, a.Y, b.X, b.Y));
      // One pixel per major step: dx 9, dy -4 gives 9 pixels.
      EXPECT_EQ(forward.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy))));
      EXPECT_EQ(std::count(forward.begin(), forward.end(), TPixel{b.X, b.Y}), 0);

      Reset();
      TPixels backward = Line(b.X, b.Y, a.X, a.Y);
      TPixels forwardWithEnd = forward;
      // A zero-length line paints nothing in either direction, so there is no missing end to add.
      if (dx != 0 || dy != 0) {
        forwardWithEnd.push_back({b.X, b.Y});
        backward.push_back({a.X, a.Y});
      }
      // Once each line gets its own missing end, both directions cover the same pixels. This holds
      // because halves are settled by coordinate and not by drawing direction.
      EXPECT_EQ(Sorted(forwardWithEnd), Sorted(backward));
    }
}

TEST_F(CanvasTest, ExactHalvesGoToTheSmallerCoordinate) {
  // From (10, 10) the step i = 1 of a 4:2 line lies exactly half-way between two rows.
  EXPECT_EQ(Line(10, 10, 14, 12), (TPixels{{10, 10}, {11, 10}, {12, 11}, {13, 11}}));
  Reset();
  // The line goes upwards, so its drawing order is not row order and the list needs sorting.
  EXPECT_EQ(Line(10, 10, 14, 8), Sorted({{10, 10}, {11, 9}, {12, 9}, {13, 8}}));
  Reset();
  EXPECT_EQ(Line(10, 10, 8, 14), Sorted({{10, 10}, {9, 11}, {9, 12}, {8, 13}}));
}

TEST_F(CanvasTest, ChainOfLinesIsTheUnionOfItsSegments) {
  Canvas.MoveTo(5, 5);
  Canvas.LineTo(9, 5);
  Canvas.LineTo(9, 8);
  // Each LineTo starts where the last one ended. Returning to (5, 5) closes the chain, so the end
  // each segment leaves out is painted as the start of the next.
  Canvas.LineTo(5, 5);
  TPixels expected = BresenhamLine(5, 5, 9, 5);
  for (const TPixels& part : {BresenhamLine(9, 5, 9, 8), BresenhamLine(9, 8, 5, 5)})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(NonWhite(Bitmap.Pixels()), Sorted(expected));
}

struct TFarLine {
  // Kept in 64 bits for the reference formula, but each value must fit in an int, since the tests
  // cast it for the canvas calls.
  Int64 X1, Y1, X2, Y2;
};

// Far end points, well beyond 16 bits, through or past a 64 x 48 bitmap.
TEST_F(CanvasTest, FarLinesPaintExactlyTheVisiblePixelsOfTheUnboundedLine) {
  constexpr Int64 p27 = Int64{1} << 27;
  const TFarLine cases[] = {
      {-30000, 10, 30000, 30},          {-30000, -30000, 30000, 30000},  {30000, 47, -30000, 0},
      {-70000, -69980, 70000, 70030},   {70000, -3, -70000, 50},         {20, -70000, 40, 70000},
      {-1000000, 24, 1000000, 25},      {-1000000, -999990, 1000000, 1000010},
      {5, 1000000, 60, -1000000},       {-p27, -p27 + 3, p27, p27 + 40}, {p27, -5, -p27, 52},
      {31, -p27, 32, p27},              {-p27, 0, 63, 47},               {0, p27, 63, 0},
      {INT_MIN, 20, INT_MAX, 21},       {-5, INT_MIN, 60, INT_MAX},      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {-30000, -100, 30000, -90},  // passes above the bitmap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.X1 << ", " << c.Y1 << ") to (" << c.X2 << ", " << c.Y2 << ")");
    Reset();
    const TPixels painted = Line(static_cast<int>(c.X1), static_cast<int>(c.Y1), static_cast<int>(c.X2),
                                 static_cast<int>(c.Y2));
    // The closed formula is used here because walking up to 2^32 steps per line would take far too
    // long.
    const TPixels expected = ReferenceLine(c.X1, c.Y1, c.X2, c.Y2, 64, 48);
    EXPECT_EQ(painted, expected);
    // The case that starts at row -100 is the one that misses the bitmap. For the others a
    // non-empty expectation makes sure the comparison above did not merely match two empty lists.
    if (c.Y1 != -100) {
      EXPECT_FALSE(expected.empty());
    }
    // Clipping affects the pixels only. The pen position keeps the full far coordinate.
    EXPECT_EQ(Canvas.PenPos(), (TPoint{static_cast<int>(c.X2), static_cast<int>(c.Y2)}));
  }
}

TEST_F(CanvasTest, ZeroLengthLineOnlyMovesNothing) {
  Canvas.MoveTo(7, 7);
  Canvas.LineTo(7, 7);
  EXPECT_TRUE(NonWhite(Bitmap.Pixels()).empty());
  EXPECT_EQ(Canvas.PenPos(), (TPoint{7, 7}));
}

// ---- Rectangle ----------------------------------------------------------------------------

struct TRectangleCase {
  TRect Corners;  // as passed: x1, y1, x2, y2
  bool ClearBrush;
  // The window starts one pixel above and to the left of (10, 10), so painting outside the
  // rectangle on those sides would show.
  std::vector<std::string> Picture;  // pixels (9..14, 9..14)
};

TEST_F(CanvasTest, RectanglesFollowThePixelRules) {
  // The larger coordinate on each axis is exclusive: corners 10 and 13 paint 10 to 12, which
  // leaves one brush pixel in the middle. A 2 x 1 rectangle paints both pixels, while 1 x 1 paints
  // none, as an outline of zero-length lines would.
  const TRectangleCase cases[] = {
      {{10, 10, 12, 11}, false, {"......", ".PP...", "......", "......", "......", "......"}},  // 2 x 1
      {{10, 10, 11, 15}, false, {"......", ".P....", ".P....", ".P....", ".P....", ".P...."}},  // 1 x 5
      {{10, 10, 12, 12}, false, {"......", ".PP...", ".PP...", "......", "......", "......"}},  // 2 x 2
      {{10, 10, 13, 13}, false, {"......", ".PPP..", ".PBP..", ".PPP..", "......", "......"}},  // 3 x 3
      {{13, 13, 10, 10}, false, {"......", ".PPP..", ".PBP..", ".PPP..", "......", "......"}},  // inverted
      {{13, 10, 10, 13}, false, {"......", ".PPP..", ".PBP..", ".PPP..", "......", "......"}},
      {{10, 10, 15, 14}, false, {"......", ".PPPPP", ".PBBBP", ".PBBBP", ".PPPPP", "......"}},  // 5 x 4
      {{10, 10, 15, 14}, true, {"......", ".PPPPP", ".P...P", ".P...P", ".PPPPP", "......"}},
      {{10, 10, 11, 11}, false, {"......", "......", "......", "......", "......", "......"}},  // 1 x 1
      {{10, 10, 10, 14}, false, {"......", "......", "......", "......", "......", "......"}},  // 0 wide
      {{10, 10, 14, 10}, false, {"......", "......", "......", "......", "......", "......"}},  // 0 high
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Rectangle(" << c.Corners.Left << ", " << c.Corners.Top << ", "
                                      << c.Corners.Right << ", " << c.Corners.Bottom << ")");
    Reset();
    Canvas.Brush.SetColor(BrushColor);
    // Set after the colour, so that the clear style is in force when drawing, whatever setting a
    // colour does to the style.
    if (c.ClearBrush) Canvas.Brush.SetStyle(TBrushStyle::bsClear);
    // An arbitrary position that the check after the call expects to find unchanged.
    Canvas.MoveTo(1, 2);
    Canvas.Rectangle(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
    EXPECT_EQ(Picture(9, 9, 6, 6), c.Picture);
    EXPECT_EQ(Canvas.PenPos(), (TPoint{1, 2}));
  }
}

TEST_F(CanvasTest, RectangleOverTheWholeBitmapFillsEveryPixel) {
  // With one colour for outline and fill, any gap between the two or along the edges would stay
  // white.
  Canvas.Pen.Color = clGreen;
  Canvas.Brush.SetColor(clGreen);
  Canvas.Rectangle(0, 0, 64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Bitmap.Pixels().At(x, y), ColorToPixel(clGreen)) << x << "," << y;
}

TEST_F(CanvasTest, FarRectangleIsClippedToItsVisiblePart) {
  // The left side at -100000 and the bottom row at 2^28 - 1 are off the bitmap, so only the top
  // and right sides of the outline are visible.
  Canvas.Rectangle(-100000, 10, 20, 1 << 28);
  // Outline: the column x = 19 and the top row y = 10 reach into the bitmap; the rest is brush.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t expected = (y < 10 || x > 19) ? White
                                     : (y == 10 || x == 19) ? ColorToPixel(PenColor)
                                                            : ColorToPixel(BrushColor);
      ASSERT_EQ(Bitmap.Pixels().At(x, y), expected) << x << "," << y;
    }
}

// Corners at the ends of the int range: the outline's far sides lie outside, the rows and
// columns that reach into the bitmap are pen, the rest of the inside is brush.
TEST_F(CanvasTest, RectanglesAcrossTheWholeIntRangeAreClippedLikeAnyOther) {
  struct TCase {
    TRect Corners;  // as passed: x1, y1, x2, y2
    // -1 never equals a loop coordinate, so that side simply matches no pixel.
    int PenRow1, PenRow2, PenColumn1, PenColumn2;  // -1: outside the bitmap
  };
  const TCase cases[] = {
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, -1, -1, -1, -1},
      {{INT_MAX, 10, INT_MIN, 20}, 10, 19, -1, -1},
      {{5, INT_MAX, 30, INT_MIN}, -1, -1, 5, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Rectangle(" << c.Corners.Left << ", " << c.Corners.Top << ", "
                                      << c.Corners.Right << ", " << c.Corners.Bottom << ")");
    Reset();
    Canvas.Rectangle(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
    // Corners may come in either order: INT_MAX and INT_MIN give l = INT_MIN and r = INT_MAX, with
    // r itself excluded.
    const Int64 l = std::min(c.Corners.Left, c.Corners.Right), r = std::max(c.Corners.Left, c.Corners.Right);
    const Int64 t = std::min(c.Corners.Top, c.Corners.Bottom), b = std::max(c.Corners.Top, c.Corners.Bottom);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= l && x < r && y >= t && y < b;
        const bool pen = inside && (y == c.PenRow1 || y == c.PenRow2 || x == c.PenColumn1 || x == c.PenColumn2);
        const std::uint32_t expected = !inside ? White : pen ? ColorToPixel(PenColor) : ColorToPixel(BrushColor);
        ASSERT_EQ(Bitmap.Pixels().At(x, y), expected) << x << "," << y;
      }
  }
}

// ---- Polygon ------------------------------------------------------------------------------

// Inside test of the alternate rule with the top-left convention, written as cross products:
// an edge counts for (x, y) when ya <= y < yb and its crossing X(y) <= x.
bool ReferenceInside(const std::vector<TPoint>& polygon, Int64 x, Int64 y) {
  // Each counted edge to the left of the point, or through it, flips the result. In the triangle
  // (30,30), (33,31), (31,33), the point (31,31) is flipped once, by the left edge, and is inside.
  // (33,31) is flipped by two edges and is outside.
  bool inside = false;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    TPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    // A horizontal edge has no single crossing with a row. Its neighbours decide those pixels.
    if (a.Y == b.Y) continue;
    // With a above b, b.Y - a.Y is positive, so multiplying the inequality by it does not turn it
    // round.
    if (a.Y > b.Y) std::swap(a, b);
    // The lower end is left out, so a vertex where the outline passes through a row is counted
    // once and not for both edges.
    if (y < a.Y || y >= b.Y) continue;
    // Comparing products avoids a rounded crossing. The left one can exceed 63 bits when the
    // vertices lie at the ends of the int range.
    if (Int128{y - a.Y} * (Int64{b.X} - a.X) <= Int128{x - a.X} * (Int64{b.Y} - a.Y)) inside = !inside;
  }
  return inside;
}

// The polygon as the rules compose it: fill in the brush colour, then the closed outline.
std::vector<std::uint32_t> ReferencePolygon(const std::vector<TPoint>& polygon, bool fill, int width, int height) {
  // Row by row, with (x, y) at y * width + x, the same layout that AllPixels returns.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, White);
  if (fill)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (ReferenceInside(polygon, x, y)) pixels[y * width + x] = ColorToPixel(BrushColor);
  // The outline comes after the fill, so pen replaces brush where they overlap. The modulo adds
  // the closing edge from the last vertex to the first.
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const TPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    for (const TPixel& p : ReferenceLine(a.X, a.Y, b.X, b.Y, width, height))
      pixels[p.Y * width + p.X] = ColorToPixel(PenColor);
  }
  return pixels;
}

std::vector<std::uint32_t> AllPixels(const TPixmap& pixmap) {
  std::vector<std::uint32_t> pixels;
  // Copies one row at a time and so assumes nothing about how rows follow each other in memory.
  for (int y = 0; y < pixmap.Height(); ++y) pixels.insert(pixels.end(), pixmap.Row(y), pixmap.Row(y) + pixmap.Width());
  return pixels;
}

TEST_F(CanvasTest, PolygonFillExamplesFromThePixelRules) {
  // The fill alone, from the rules, before the outline is drawn over it.
  struct TCase {
    std::vector<TPoint> Polygon;
    std::vector<TPixel> Fill;
  };
  const TCase cases[] = {
      {{{30, 30}, {32, 30}, {32, 32}, {30, 32}}, {{30, 30}, {31, 30}, {30, 31}, {31, 31}}},
      {{{30, 30}, {33, 31}, {31, 33}}, {{31, 31}, {32, 31}, {31, 32}}},
  };
  for (const auto& c : cases) {
    // The model is checked first: each listed pixel must be inside, and the count below rules out
    // any others. Only then is the canvas compared with the list.
    for (TPixel p : c.Fill) EXPECT_TRUE(ReferenceInside(c.Polygon, p.X, p.Y)) << p.X << "," << p.Y;
    int inside = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) inside += ReferenceInside(c.Polygon, x, y);
    EXPECT_EQ(inside, static_cast<int>(c.Fill.size()));

    Reset();
    Canvas.Polygon(c.Polygon);
    std::vector<std::uint32_t> expected(64 * 48, White);
    // The outline below overwrites part of the fill. In the square from 30 to 32, only (31, 31)
    // keeps the brush colour.
    for (TPixel p : c.Fill) expected[p.Y * 64 + p.X] = ColorToPixel(BrushColor);
    for (std::size_t i = 0; i < c.Polygon.size(); ++i) {
      const TPoint a = c.Polygon[i], b = c.Polygon[(i + 1) % c.Polygon.size()];
      for (TPixel p : BresenhamLine(a.X, a.Y, b.X, b.Y)) expected[p.Y * 64 + p.X] = ColorToPixel(PenColor);
    }
    EXPECT_EQ(AllPixels(Bitmap.Pixels()), expected);
  }
}

TEST_F(CanvasTest, PolygonOutlineReachesTheRightAndBottomVertices) {
  const std::vector<TPoint> square{{10, 10}, {30, 10}, {30, 25}, {10, 25}};
  Canvas.MoveTo(3, 4);
  Canvas.Polygon(square);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Both ends are inclusive, unlike Rectangle, which with the same corners would stop at
      // column 29 and row 24.
      const bool onOutline = (x == 10 || x == 30 || y == 10 || y == 25) && x >= 10 && x <= 30 && y >= 10 && y <= 25;
      const bool inFill = x > 10 && x < 30 && y > 10 && y < 25;
      const std::uint32_t expected = onOutline ? ColorToPixel(PenColor) : inFill ? ColorToPixel(BrushColor) : White;
      ASSERT_EQ(Bitmap.Pixels().At(x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(Canvas.PenPos(), (TPoint{3, 4}));

  Reset();
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Canvas.Polygon(square);
  EXPECT_EQ(Bitmap.Pixels().At(20, 20), White);
  EXPECT_EQ(Bitmap.Pixels().At(30, 25), ColorToPixel(PenColor));
}

TEST_F(CanvasTest, PolygonsMatchTheReferenceComposition) {
  constexpr int p27 = 1 << 27;
  const std::vector<TPoint> polygons[] = {
      {{5, 5}, {40, 12}, {20, 40}},
      {{3, 40}, {60, 2}, {50, 45}, {10, 8}},               // self-intersecting: alternate rule
      {{10, 10}, {50, 10}, {50, 40}, {30, 20}, {10, 40}},  // concave
      {{-p27, -5}, {p27, 20}, {30, p27}},                  // far vertices
      {{-1000000, 47}, {20, -1000000}, {1000000, 30}, {25, 1000000}},
      {{-70000, -70000}, {70000, 3}, {-30000, 30000}},
      {{INT_MIN, INT_MIN}, {INT_MAX, 24}, {INT_MIN, INT_MAX}},
  };
  for (bool fill : {true, false})
    for (const auto& polygon : polygons) {
      SCOPED_TRACE(::testing::Message() << "first vertex (" << polygon[0].X << ", " << polygon[0].Y
                                        << "), fill " << fill);
      Reset();
      Canvas.Brush.SetColor(BrushColor);
      if (!fill) Canvas.Brush.SetStyle(TBrushStyle::bsClear);
      Canvas.Polygon(polygon);
      // Comparing whole bitmaps also catches a wrong colour or a stray pixel, which a list of
      // non-white positions would not tell apart.
      EXPECT_EQ(AllPixels(Bitmap.Pixels()), ReferencePolygon(polygon, fill, 64, 48));
    }
}

TEST_F(CanvasTest, DegeneratePolygons) {
  const std::vector<TPoint> one{{10, 10}};
  const std::vector<TPoint> same{{10, 10}, {10, 10}, {10, 10}};
  Canvas.Polygon(one);
  Canvas.Polygon(same);
  // With no vertices there is not even a first point to start from, so the call must cope with an
  // empty span.
  Canvas.Polygon(std::span<const TPoint>());
  EXPECT_TRUE(NonWhite(Bitmap.Pixels()).empty());

  // Two points: the line there and back (the same pixels), so both ends are painted.
  const std::vector<TPoint> two{{10, 10}, {14, 12}};
  // No Reset is needed, because the check above has just shown that the bitmap is still white.
  Canvas.Polygon(two);
  EXPECT_EQ(NonWhite(Bitmap.Pixels()), Sorted({{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}));
}

// ---- SetPixel, Pixel and FillRect ------------------------------------------------------------

TEST_F(CanvasTest, SetPixelPaintsOnlyInsideTheBitmap) {
  struct TCase {
    int X, Y;
    bool Inside;
  };
  // The last x times 4 is 256 modulo 2^32, the byte width of a 64-pixel row, so a byte offset held
  // in 32 bits would wrap to a valid-looking place.
  const TCase cases[] = {{0, 0, true},         {63, 47, true},         {63, 0, true},         {0, 47, true},
                         {-1, 0, false},       {0, -1, false},         {64, 0, false},        {0, 48, false},
                         {INT_MIN, 0, false},  {INT_MAX, 5, false},    {5, INT_MIN, false},   {5, INT_MAX, false},
                         {64 - (1 << 30), 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.X << ", " << c.Y << ")");
    Reset();
    Canvas.SetPixel(c.X, c.Y, clLime);
    EXPECT_EQ(NonWhite(Bitmap.Pixels()), (c.Inside ? TPixels{{c.X, c.Y}} : TPixels{}));
    // Reading outside gives clBlack, which is also a real colour, so the result alone does not
    // tell a caller that the point was outside.
    EXPECT_EQ(Canvas.Pixel(c.X, c.Y), c.Inside ? clLime : clBlack);
  }
}

TEST_F(CanvasTest, ColoursAreResolvedWhenDrawn) {
  Canvas.SetPixel(1, 1, clBtnShadow);
  Canvas.Pen.Color = clBtnHighlight;
  // A TColor and a stored pixel have their red and blue bytes in opposite places: 0x123456 is
  // stored as 0x563412, and Pixel turns it back.
  Canvas.Brush.SetColor(0x123456);
  Canvas.MoveTo(0, 0);
  Canvas.LineTo(0, 1);
  Canvas.FillRect({2, 2, 3, 3});
  EXPECT_EQ(Bitmap.Pixels().At(1, 1), 0x808080u);
  EXPECT_EQ(Bitmap.Pixels().At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Bitmap.Pixels().At(2, 2), 0x563412u);
  EXPECT_EQ(Canvas.Pixel(2, 2), 0x123456);
}

TEST_F(CanvasTest, FillRectUsesTheBrushAndSkipsAClearOne) {
  // Clipping leaves columns 0 to 2 of rows 46 and 47, six pixels. The inverted and the clear fills
  // below must not change that count.
  Canvas.FillRect({-5, 46, 3, 100});
  EXPECT_EQ(NonWhite(Bitmap.Pixels()), Sorted({{0, 46}, {1, 46}, {2, 46}, {0, 47}, {1, 47}, {2, 47}}));
  EXPECT_EQ(Canvas.Pixel(0, 46), BrushColor);
  Canvas.FillRect({10, 10, 5, 20});  // inverted: empty
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Canvas.FillRect({10, 10, 20, 20});
  EXPECT_EQ(NonWhite(Bitmap.Pixels()).size(), 6u);
}

// ---- A canvas on part of a surface --------------------------------------------------------

class TRecordingObserver : public TCanvasObserver {
 public:
  // Appends each call, so the tests compare the number and order of reports as well as their
  // areas.
  void Changed(const TRect& area) override { Areas.push_back(area); }
  std::vector<TRect> Areas;
};

class ControlCanvasTest : public ::testing::Test {
 protected:
  // A 40 x 30 surface with a control at (10, 5) of 10 x 8 pixels.
  TPixmap Surface{40, 30, White};
  TCanvas Canvas;
  TRecordingObserver Observer;

  void SetUp() override {
    // The view is edited as a local value and handed over with SetView. Origin is the surface
    // point of canvas (0, 0). Clip is in surface coordinates with exclusive ends: 10 + 10 = 20 and
    // 5 + 8 = 13.
    TPixelView view = Surface.View();
    view.Origin = {10, 5};
    view.Clip = {10, 5, 20, 13};
    Canvas.SetView(view);
    Canvas.SetObserver(&Observer);
    Canvas.Pen.Color = PenColor;
    Canvas.Brush.SetColor(BrushColor);
  }
};

TEST_F(ControlCanvasTest, PaintsOnlyInsideItsClipAndReportsWhatItPainted) {
  Canvas.Rectangle(-100, -100, 100, 100);
  TPixels expected;
  for (int y = 5; y < 13; ++y)
    for (int x = 10; x < 20; ++x) expected.push_back({x, y});
  EXPECT_EQ(NonWhite(Surface), expected);
  // Outline and fill belong to one operation, so a single report is expected, cut down to the
  // clip.
  EXPECT_EQ(Observer.Areas, (std::vector<TRect>{{10, 5, 20, 13}}));
  EXPECT_EQ(Surface.At(10, 5), ColorToPixel(BrushColor));
}

TEST_F(ControlCanvasTest, ReportsTheBufferAreaOfEachOperation) {
  struct TCase {
    const char* Name;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    void (*Draw)(TCanvas&);
    std::vector<TRect> Areas;
  };
  // Expected areas are in surface coordinates. The diagonal paints (1,1) to (3,3) without its end,
  // and with the origin added and exclusive ends that is {11, 6, 14, 9}. An operation that paints
  // nothing must not report at all, not even an empty area.
  const TCase cases[] = {
      {"line across", [](TCanvas& c) { c.MoveTo(-3, 2); c.LineTo(50, 2); }, {{10, 7, 20, 8}}},
      {"diagonal line", [](TCanvas& c) { c.MoveTo(1, 1); c.LineTo(4, 4); }, {{11, 6, 14, 9}}},
      {"line outside", [](TCanvas& c) { c.MoveTo(-3, -2); c.LineTo(50, -2); }, {}},
      {"pixel", [](TCanvas& c) { c.SetPixel(0, 0, clRed); }, {{10, 5, 11, 6}}},
      {"pixel outside", [](TCanvas& c) { c.SetPixel(10, 0, clRed); }, {}},
      {"fill", [](TCanvas& c) { c.FillRect({8, 6, 30, 7}); }, {{18, 11, 20, 12}}},
      {"small rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 5, 5); }, {{12, 8, 15, 10}}},
      {"bitmap", [](TCanvas& c) {
         static const TBitmap picture(4, 4);
         c.Draw(8, -1, picture);
       }, {{18, 5, 20, 8}}},
      {"bitmap outside", [](TCanvas& c) {
         static const TBitmap picture(4, 4);
         c.Draw(-4, 0, picture);
       }, {}},
      {"polygon", [](TCanvas& c) {
         const TPoint p[] = {{1, 1}, {5, 1}, {5, 20}};
         c.Polygon(p);
       }, {{11, 6, 16, 13}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The observer keeps collecting across cases. The surface may stay painted, because only the
    // reports are compared.
    Observer.Areas.clear();
    c.Draw(Canvas);
    EXPECT_EQ(Observer.Areas, c.Areas);
  }
}

TEST_F(ControlCanvasTest, FarLinesThroughTheOriginShiftKeepTheirPixels) {
  const TFarLine cases[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 3, INT_MIN, 4},   {2, INT_MAX, 7, INT_MIN},
      {-70000, -70003, 70000, 69997},       {-(1 << 27), 0, 9, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.X1 << ", " << c.Y1 << ") to (" << c.X2 << ", " << c.Y2 << ")");
    Surface = TPixmap(40, 30, White);
    // The assignment replaces the surface, so the canvas needs a view of the new pixels before it
    // draws again.
    SetUp();
    Canvas.MoveTo(static_cast<int>(c.X1), static_cast<int>(c.Y1));
    Canvas.LineTo(static_cast<int>(c.X2), static_cast<int>(c.Y2));
    // The origin is added in 64 bits. In an int, INT_MAX + 10 would overflow.
    const TPixels expected = ReferenceLine(c.X1 + 10, c.Y1 + 5, c.X2 + 10, c.Y2 + 5, TRect{10, 5, 20, 13});
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(NonWhite(Surface), expected);
  }
}

TEST_F(ControlCanvasTest, CanvasPointsAreOffsetByTheOrigin) {
  Canvas.SetPixel(2, 3, clLime);
  EXPECT_EQ(Surface.At(12, 8), ColorToPixel(clLime));
  EXPECT_EQ(Canvas.Pixel(2, 3), clLime);
  EXPECT_EQ(Canvas.Pixel(-1, 0), clBlack);  // on the surface, but outside the clip
  Canvas.MoveTo(0, 0);
  Canvas.LineTo(4, 2);
  // The line covers canvas points (0,0), (1,0), (2,1) and (3,1), each moved by (10, 5). The pixel
  // set earlier at (12, 8) is still there.
  EXPECT_EQ(NonWhite(Surface), Sorted({{10, 5}, {11, 5}, {12, 6}, {13, 6}, {12, 8}}));
}

TEST(CanvasView, ClipIsCutDownToTheBuffer) {
  TPixmap pixmap(4, 4, White);
  TPixelView view = pixmap.View();
  view.Clip = {-10, -10, 100, 100};
  TCanvas canvas(view);
  EXPECT_EQ(canvas.View().Clip, (TRect{0, 0, 4, 4}));
  canvas.Brush.SetColor(clBlack);
  // Black differs from the white start, so the pixel checked below proves that the fill reached
  // the last corner.
  canvas.FillRect({-100, -100, 100, 100});
  EXPECT_EQ(pixmap.At(3, 3), 0u);

  view.Clip = {3, 3, 1, 1};  // inverted: nothing may be painted
  canvas.SetView(view);
  // (2, 2) is already black from the fill, so a red pixel painted through the inverted clip would
  // be noticed.
  canvas.SetPixel(2, 2, clRed);
  EXPECT_EQ(pixmap.At(2, 2), 0u);

  // A default canvas has no pixels behind it. Drawing must do nothing, and reading gives clBlack,
  // as it does outside a clip.
  TCanvas unattached;
  unattached.SetPixel(0, 0, clRed);
  unattached.MoveTo(-5, -5);
  unattached.LineTo(5, 5);
  unattached.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(unattached.Pixel(0, 0), clBlack);
}

// ---- Save and Restore -------------------------------------------------------------------------

TEST_F(CanvasTest, RestoreGivesBackPenBrushFontAndPenPositionButNotTheView) {
  Canvas.Font.SetSize(12);
  Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Canvas.MoveTo(2, 3);
  const TCanvasState saved = Canvas.Save();

  TPixmap other(8, 8, White);
  TCanvas layer(other.View());
  // Pen, brush, font and position are all set to other values first, so the checks below can only
  // pass through Restore.
  layer.Pen.Color = clLime;
  layer.Brush.SetColor(clYellow);
  layer.Font.SetStyle(TFontStyles{TFontStyle::fsBold});
  layer.MoveTo(-7, 40);
  layer.Restore(saved);

  EXPECT_EQ(layer.Pen.Color, PenColor);
  EXPECT_EQ(layer.Brush.Color(), BrushColor);
  EXPECT_EQ(layer.Brush.Style(), TBrushStyle::bsClear);
  EXPECT_EQ(layer.Font, Canvas.Font);
  EXPECT_EQ(layer.PenPos(), (TPoint{2, 3}));
  EXPECT_EQ(layer.View().Bits, other.View().Bits);
  layer.LineTo(5, 3);  // from the restored position, in the restored colour, on its own pixels
  EXPECT_EQ(other.At(2, 3), ColorToPixel(PenColor));
  EXPECT_EQ(other.At(4, 3), ColorToPixel(PenColor));
  EXPECT_TRUE(NonWhite(Bitmap.Pixels()).empty());
}

// ---- Draw ------------------------------------------------------------------------------------

TEST_F(CanvasTest, DrawCopiesTheBitmapClippedAtAnyOffset) {
  TBitmap source(4, 3);
  // Each source pixel gets its own non-white value, column + 1 in the high byte and row + 1 in the
  // low one: (3, 2) becomes 0x040003. A shifted or mirrored copy would not match.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.ScanLine(y)[x] = static_cast<std::uint32_t>(0x010000 * (x + 1) + y + 1);
  // At (-4, 0), (64, 0) and (0, -3) the 4 x 3 picture just touches the bitmap from outside, so
  // nothing may be painted.
  const TPoint offsets[] = {{0, 0}, {5, 7}, {-2, -1}, {62, 46}, {-3, 45}, {-4, 0}, {64, 0}, {0, -3}, {INT_MIN, INT_MAX}};
  for (const TPoint& at : offsets) {
    SCOPED_TRACE(::testing::Message() << "at (" << at.X << ", " << at.Y << ")");
    Reset();
    Canvas.Draw(at.X, at.Y, source);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        // 64-bit, because subtracting INT_MIN from x would overflow an int.
        const Int64 sx = Int64{x} - at.X, sy = Int64{y} - at.Y;
        const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        const std::uint32_t expected = covered ? source.Pixels().At(static_cast<int>(sx), static_cast<int>(sy)) : White;
        ASSERT_EQ(Bitmap.Pixels().At(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(CanvasTest, DrawOfABitmapOntoItsOwnCanvasUsesTheOldPixels) {
  TBitmap picture(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) picture.ScanLine(y)[x] = static_cast<std::uint32_t>(y * 3 + x);
  // Source and target overlap. A plain forward copy would write 0 to (1, 1) and then read it back
  // for (2, 2), where the old value 4 is expected.
  picture.Canvas().Draw(1, 1, picture);
  const std::uint32_t expected[3][3] = {{0, 1, 2}, {3, 0, 1}, {6, 3, 4}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.Pixels().At(x, y), expected[y][x]) << x << "," << y;
}

}  // namespace
}  // namespace rot3d::platform
