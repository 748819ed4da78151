// Pictures of TRot3D: the paint pipeline, the frame styles, the data layer and its marks,
// the bounding box and the axes. Expected pixels are built from the drawing rules: lines
// paint their start and not their end, minor coordinates round to the nearest integer
// with halves to the smaller coordinate.
#include <rot3d/components/Rot3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PixelChecks.h"
#include "PlainDataLayer.h"

namespace rot3d {
namespace {

using platform::ColorToPixel;
using platform::TPixmap;
using testing::SamePixels;

constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// ---- Expected pictures ----

// A picture painted by the drawing rules, independent of the canvas.
class TExpected {
 public:
  TExpected(int width, int height, TColor background) : FPixels(width, height, ColorToPixel(background)) {}

  void Set(int x, int y, TColor color) {
    if (x >= 0 && y >= 0 && x < FPixels.Width() && y < FPixels.Height()) FPixels.Row(y)[x] = ColorToPixel(color);
  }
  // Every pixel of [x0, x1] x [y0, y1].
  void Fill(int x0, int y0, int x1, int y1, TColor color) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, color);
  }
  // A line from a to b: n = max(|dx|, |dy|) pixels, the minor coordinate the exact line
  // value rounded to the nearest integer, halves to the smaller coordinate.
  void Line(TPoint a, TPoint b, TColor color) {
    const std::int64_t dx = std::int64_t{b.X} - a.X, dy = std::int64_t{b.Y} - a.Y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    for (std::int64_t i = 0; i < n; ++i) {
      if (std::abs(dx) > std::abs(dy)) {
        Set(static_cast<int>(a.X + (dx > 0 ? i : -i)), static_cast<int>(a.Y + RoundedStep(i, dy, std::abs(dx))), color);
      } else {
        Set(static_cast<int>(a.X + RoundedStep(i, dx, std::abs(dy))), static_cast<int>(a.Y + (dy > 0 ? i : -i)), color);
      }
    }
  }
  void Polyline(std::initializer_list<TPoint> points, TColor color) {
    for (auto p = points.begin(); p + 1 != points.end(); ++p) Line(p[0], p[1], color);
  }
  const TPixmap& Pixels() const { return FPixels; }

 private:
  // ceil(i * d / m - 1/2) = ceil((2 i d - m) / (2 m)), m > 0.
  static std::int64_t RoundedStep(std::int64_t i, std::int64_t d, std::int64_t m) {
    const std::int64_t num = 2 * i * d - m, den = 2 * m;
    return num >= 0 ? (num + den - 1) / den : -((-num) / den);
  }
  TPixmap FPixels;
};

// ---- Charts ----

// A chart with nothing but its background: no frame, box or axes, angles 0, 0, 0 (model x
// to the right, y downwards) and a view distance of 500, so that one model unit is one
// pixel; a single item therefore lies on (CentX, CentY).
std::unique_ptr<TRot3D> PlainChart(int width, int height, TColor background = platform::clWhite) {
  auto chart = std::make_unique<TRot3D>(nullptr);
  chart->SetBounds(0, 0, width, height);
  chart->SetFrameStyle(TFrameStyle::fsNone);
  chart->SetBoundBoxStyle(TBoundingBox::bbNone);
  chart->SetShowAxes(false);
  chart->SetColorChart(background);
  chart->SetViewAngles(0, 0, 0);
  chart->SetMagnification(4.0);
  chart->SetCentX(static_cast<std::int16_t>(width / 2));
  chart->SetCentY(static_cast<std::int16_t>(height / 2));
  return chart;
}

TColor PixelAt(const TRot3D& chart, int x, int y) {
  return platform::PixelToColor(chart.ChartBitmap().Pixels().At(x, y));
}

// Checks that every pixel a white expected picture paints has `color` in the chart;
// returns how many there were.
int ExpectPaintedPixels(const TRot3D& chart, const TExpected& painted, TColor color, const std::string& what) {
  int count = 0;
  for (int y = 0; y < painted.Pixels().Height(); ++y)
    for (int x = 0; x < painted.Pixels().Width(); ++x) {
      if (painted.Pixels().At(x, y) == ColorToPixel(platform::clWhite)) continue;
      ++count;
      EXPECT_EQ(PixelAt(chart, x, y), color) << what << " at " << x << "," << y;
    }
  return count;
}

void AddMark(TRot3D& chart, TColor color, std::uint8_t mark, double x = 0, double y = 0, double z = 0) {
  chart.SetDataColor(color);
  chart.AddMarkedPoint(x, y, z, mark);
}

// ---- Paint pipeline and frames ----

TEST(Rot3DPaint, PaintCopiesTheBitmapToTheControlsPlaceOnItsSurface) {
  platform::TMemorySurface surface(30, 20, 0x123456);
  auto chart = PlainChart(10, 8, platform::clRed);
  chart->SetBounds(5, 3, 10, 8);
  chart->SetParent(&surface);
  chart->Paint();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 3 && y < 11;
      EXPECT_EQ(surface.Pixmap().At(x, y), inside ? ColorToPixel(platform::clRed) : 0x123456u) << x << "," << y;
    }
}

TEST(Rot3DPaint, BitmapTakesTheControlsSizeOnEveryPaint) {
  auto chart = PlainChart(9, 7, platform::clAqua);
  chart->SetFrameStyle(TFrameStyle::fsSimple);
  chart->SetColorFrame(platform::clOlive);
  chart->SetBounds(0, 0, 12, 5);
  chart->Paint();
  TExpected expected(12, 5, platform::clAqua);
  expected.Polyline({{0, 0}, {0, 4}, {11, 4}, {11, 0}, {0, 0}}, platform::clOlive);
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), expected.Pixels()));
}

// Frame colours: shadow grey, highlight white, dark black (csBWG), background aqua.
struct FrameColors {
  TColor Chart = platform::clAqua, Frame = platform::clOlive, Shadow = platform::clGray,
         Highlight = platform::clWhite, Dark = platform::clBlack;
};

// The frame as its polylines give it, for any size.
TPixmap PolylineFrame(TFrameStyle style, int w, int h) {
  const FrameColors c;
  TExpected e(w, h, c.Chart);
  const int r = w - 1, b = h - 1;
  const auto box = [&](int l, int t, int rr, int bb, TColor color) {
    e.Polyline({{l, t}, {l, bb}, {rr, bb}, {rr, t}, {l, t}}, color);
  };
  switch (style) {
    case TFrameStyle::fsSimple: box(0, 0, r, b, c.Frame); break;
    case TFrameStyle::fsLowered:
    case TFrameStyle::fsRaised: {
      const bool lowered = style == TFrameStyle::fsLowered;
      box(0, 0, r - 1, b - 1, c.Shadow);
      e.Polyline({{1, b - 2}, {1, 1}, {r - 1, 1}}, lowered ? c.Dark : c.Highlight);
      e.Polyline({{1, b}, {r, b}, {r, 0}}, lowered ? c.Highlight : c.Dark);
      break;
    }
    case TFrameStyle::fsEmbossed: box(1, 1, r, b, c.Shadow); box(0, 0, r - 1, b - 1, c.Highlight); break;
    case TFrameStyle::fsEngraved: box(1, 1, r, b, c.Highlight); box(0, 0, r - 1, b - 1, c.Shadow); break;
    default: break;
  }
  return e.Pixels();
}

std::unique_ptr<TRot3D> FramedChart(TFrameStyle style, int w, int h) {
  const FrameColors c;
  auto chart = PlainChart(w, h, c.Chart);
  chart->SetColorScheme(TColorScheme::csBWG);
  chart->SetColorFrame(c.Frame);
  chart->SetFrameStyle(style);
  chart->Paint();
  return chart;
}

const TFrameStyle AllFrameStyles[] = {TFrameStyle::fsNone,    TFrameStyle::fsSimple,   TFrameStyle::fsLowered,
                                      TFrameStyle::fsRaised,  TFrameStyle::fsEmbossed, TFrameStyle::fsEngraved};

// The pixels of each style on a 7 x 5 chart, as described pixel by pixel.
TEST(Rot3DPaint, FrameStylesPaintTheirBorderPixels) {
  const int w = 7, h = 5, r = w - 1, b = h - 1;
  const FrameColors c;
  const auto outline = [](TExpected& e, int l, int t, int rr, int bb, TColor color) {
    e.Fill(l, t, rr, t, color);
    e.Fill(l, bb, rr, bb, color);
    e.Fill(l, t, l, bb, color);
    e.Fill(rr, t, rr, bb, color);
  };
  for (const TFrameStyle style : AllFrameStyles) {
    TExpected e(w, h, c.Chart);
    switch (style) {
      case TFrameStyle::fsSimple: outline(e, 0, 0, r, b, c.Frame); break;
      case TFrameStyle::fsLowered:
      case TFrameStyle::fsRaised: {
        const bool lowered = style == TFrameStyle::fsLowered;
        outline(e, 0, 0, w - 2, h - 2, c.Shadow);
        e.Fill(1, 1, 1, h - 3, lowered ? c.Dark : c.Highlight);
        e.Fill(1, 1, w - 3, 1, lowered ? c.Dark : c.Highlight);
        e.Fill(1, h - 1, w - 2, h - 1, lowered ? c.Highlight : c.Dark);
        e.Fill(w - 1, 1, w - 1, h - 1, lowered ? c.Highlight : c.Dark);
        break;
      }
      case TFrameStyle::fsEmbossed: outline(e, 1, 1, r, b, c.Shadow); outline(e, 0, 0, r - 1, b - 1, c.Highlight); break;
      case TFrameStyle::fsEngraved: outline(e, 1, 1, r, b, c.Highlight); outline(e, 0, 0, r - 1, b - 1, c.Shadow); break;
      default: break;
    }
    auto chart = FramedChart(style, w, h);
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << "style " << int(style);
    if (style >= TFrameStyle::fsLowered) {
      EXPECT_EQ(PixelAt(*chart, w - 1, 0), c.Chart) << "style " << int(style);
      EXPECT_EQ(PixelAt(*chart, 0, h - 1), c.Chart) << "style " << int(style);
    }
  }
}

TEST(Rot3DPaint, FrameStylesOnTinyBitmapsPaintWhatTheirPolylinesReach) {
  for (const TFrameStyle style : AllFrameStyles)
    for (int w = 1; w <= 3; ++w)
      for (int h = 1; h <= 3; ++h) {
        auto chart = FramedChart(style, w, h);
        EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), PolylineFrame(style, w, h)))
            << "style " << int(style) << ", " << w << "x" << h;
      }
}

TEST(Rot3DPaint, AFrameStyleOutsideTheListDrawsNoFrame) {
  auto chart = FramedChart(static_cast<TFrameStyle>(6), 6, 4);
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), TExpected(6, 4, FrameColors{}.Chart).Pixels()));
}

TEST(Rot3DPaint, SystemFrameColoursAreResolvedWhenDrawn) {
  auto chart = PlainChart(6, 4);
  chart->SetFrameStyle(TFrameStyle::fsLowered);
  chart->SetColorScheme(TColorScheme::csSystem);
  EXPECT_EQ(PixelAt(*chart, 0, 0), platform::ColorToRGB(platform::clBtnShadow));
  EXPECT_EQ(PixelAt(*chart, 5, 3), platform::ColorToRGB(platform::clBtnHighlight));
}

TEST(Rot3DPaint, ResizingBetweenPaintsMovesTheFrameToTheNewBorder) {
  auto chart = FramedChart(TFrameStyle::fsLowered, 8, 6);
  chart->SetBounds(0, 0, 5, 9);
  chart->Paint();
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), PolylineFrame(TFrameStyle::fsLowered, 5, 9)));
  chart->SetBounds(0, 0, 11, 4);
  chart->Paint();
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), PolylineFrame(TFrameStyle::fsLowered, 11, 4)));
}

TEST(Rot3DPaint, AOneByOneChartIsFilledWithItsBackground) {
  auto chart = PlainChart(1, 1, platform::clRed);
  chart->Paint();
  EXPECT_EQ(PixelAt(*chart, 0, 0), platform::clRed);
}

TEST(Rot3DPaint, AnEmptyControlPaintsNothingAndDoesNotFail) {
  platform::TMemorySurface surface(4, 4, 0x111111);
  auto chart = PlainChart(0, 0);
  chart->SetParent(&surface);
  chart->AddMarkedPoint(0, 0, 0, 9);
  chart->MakeVisible();
  chart->SetFrameStyle(TFrameStyle::fsEngraved);
  chart->SetBoundBoxStyle(TBoundingBox::bbFaces);
  EXPECT_EQ(chart->ChartBitmap().Width(), 0);
  EXPECT_EQ(surface.Pixmap(), TPixmap(4, 4, 0x111111));
}

// The wire frame and a character mark leave the brush clear; the next picture is still
// filled with the background.
TEST(Rot3DPaint, AClearBrushLeftByThePreviousPictureDoesNotStopTheBackground) {
  struct Case {
    const char* Name;
    TBoundingBox Box;
    std::uint8_t Mark;
  };
  for (const Case& c : {Case{"wire frame", TBoundingBox::bbFrame, 9}, Case{"character mark", TBoundingBox::bbNone, 'A'}}) {
    auto chart = PlainChart(40, 30);
    chart->SetBoundBoxSize(20);
    AddMark(*chart, platform::clBlue, c.Mark);
    chart->MakeVisible();
    chart->SetBoundBoxStyle(c.Box);
    chart->Paint();
    ASSERT_EQ(chart->ChartBitmap().Canvas().Brush.Style(), platform::TBrushStyle::bsClear) << c.Name;
    chart->SetColorChart(platform::clLime);
    EXPECT_EQ(PixelAt(*chart, 2, 2), platform::clLime) << c.Name;
    EXPECT_EQ(PixelAt(*chart, 37, 27), platform::clLime) << c.Name;
  }
}

TEST(Rot3DPaint, TheDemoFrameIsGreyAndBlackTopLeftAndWhiteAndGreyBottomRight) {
  auto chart = PlainChart(457, 345, Rgb(224, 248, 255));
  chart->SetColorScheme(TColorScheme::csBWG);
  chart->SetFrameStyle(TFrameStyle::fsLowered);
  EXPECT_EQ(PixelAt(*chart, 200, 0), platform::clGray);
  EXPECT_EQ(PixelAt(*chart, 200, 1), platform::clBlack);
  EXPECT_EQ(PixelAt(*chart, 0, 100), platform::clGray);
  EXPECT_EQ(PixelAt(*chart, 1, 100), platform::clBlack);
  EXPECT_EQ(PixelAt(*chart, 200, 344), platform::clWhite);
  EXPECT_EQ(PixelAt(*chart, 200, 343), platform::clGray);
  EXPECT_EQ(PixelAt(*chart, 456, 100), platform::clWhite);
  EXPECT_EQ(PixelAt(*chart, 455, 100), platform::clGray);
  EXPECT_EQ(PixelAt(*chart, 200, 2), Rgb(224, 248, 255));
}

// ---- Marks ----

struct Offset {
  int Dx, Dy;
  friend bool operator<(Offset a, Offset b) { return a.Dy != b.Dy ? a.Dy < b.Dy : a.Dx < b.Dx; }
  friend bool operator==(Offset a, Offset b) = default;
};

// The offsets from the point of every pixel a mark painted on a white 21 x 21 chart.
std::vector<Offset> MarkPixels(std::uint8_t mark, TPoint at = {10, 10}) {
  auto chart = PlainChart(21, 21);
  chart->SetCentX(static_cast<std::int16_t>(at.X));
  chart->SetCentY(static_cast<std::int16_t>(at.Y));
  AddMark(*chart, platform::clRed, mark);
  chart->MakeVisible();
  chart->Paint();
  std::vector<Offset> painted;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      const TColor p = PixelAt(*chart, x, y);
      if (p == platform::clWhite) continue;
      EXPECT_EQ(p, platform::clRed) << "mark " << int(mark) << " at " << x << "," << y;
      painted.push_back({x - at.X, y - at.Y});
    }
  return painted;
}

std::vector<Offset> Block(int x0, int y0, int x1, int y1) {
  std::vector<Offset> v;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) v.push_back({x, y});
  return v;
}

TEST(Rot3DPaint, GlyphMarksPaintTheirPictures) {
  struct Case {
    std::uint8_t Mark;
    std::vector<Offset> Pixels;
  };
  const std::vector<Offset> smallPlus = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
  std::vector<Offset> bigOpenSquare;
  for (Offset o : Block(-3, -3, 3, 3))
    if (std::abs(o.Dx) == 3 || std::abs(o.Dy) == 3) bigOpenSquare.push_back(o);
  std::vector<Offset> bigPlus;
  for (Offset o : Block(-3, -3, 3, 3))
    if (o.Dx == 0 || o.Dy == 0) bigPlus.push_back(o);
  const Case cases[] = {
      {1, smallPlus},
      {13, smallPlus},
      {3, bigPlus},
      {9, Block(-3, -3, 3, 3)},
      {7, Block(-1, -1, 1, 1)},
      {10, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {12, bigOpenSquare},
      {4, {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}},
      // upward chevron: apex three rows up, arms ending on the point's row
      {21, {{0, -3}, {-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-3, 0}, {3, 0}}},
      // downward chevron: arms three rows up, tip on the point
      {23, {{-3, -3}, {3, -3}, {-2, -2}, {2, -2}, {-1, -1}, {1, -1}, {0, 0}}},
      {18, [] {
         std::vector<Offset> v;
         for (Offset o : Block(-3, -3, 3, 3))
           if ((o.Dx + o.Dy) % 2 == 0) v.push_back(o);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    std::vector<Offset> expected = c.Pixels;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MarkPixels(c.Mark), expected) << "mark " << int(c.Mark);
  }
}

TEST(Rot3DPaint, EveryGlyphStaysWithinSevenBySevenAndMatchesItsRowBytes) {
  for (int code = 1; code <= 25; ++code) {
    std::vector<Offset> expected;
    for (int i = 0; i < 7; ++i)
      for (int b = 0; b < 7; ++b)
        if (MarkGlyphs[code - 1][i] & (1 << b)) expected.push_back({3 - b, i - 3});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MarkPixels(static_cast<std::uint8_t>(code)), expected) << "mark " << code;
    // cut by the top-left and the bottom-right border
    for (const TPoint at : {TPoint{1, 2}, TPoint{19, 18}}) {
      std::vector<Offset> inside;
      for (Offset o : expected)
        if (at.X + o.Dx >= 0 && at.X + o.Dx < 21 && at.Y + o.Dy >= 0 && at.Y + o.Dy < 21) inside.push_back(o);
      EXPECT_EQ(MarkPixels(static_cast<std::uint8_t>(code), at), inside) << "mark " << code << " at " << at.X;
    }
    for (std::uint8_t row : MarkGlyphs[code - 1]) EXPECT_EQ(row & 0x80, 0) << "mark " << code;
  }
}

TEST(Rot3DPaint, CodesZeroAndTwentySixToThirtyTwoPaintOnePixel) {
  for (int code : {0, 26, 27, 30, 31, 32}) {
    EXPECT_EQ(MarkPixels(static_cast<std::uint8_t>(code)), (std::vector<Offset>{{0, 0}})) << "mark " << code;
  }
}

// Every pixel mark lands where ProjectPoint and ClampScreenPoint put its item, for view
// distances of every kind (odd, even, the limits) and points on both sides of the centre.
TEST(Rot3DPaint, MarksLandWhereTheProjectionPutsThem) {
  struct View {
    double Magnification;
    double AngleX, AngleY, AngleZ;
    std::int16_t CentX, CentY;
  };
  const View views[] = {
      {5.0, 170, -10, 15, 300, 250},  {0.1, 33, 71, 200, 10, 490},  {0.8, 60, 45, 15, 300, 250},
      {0.3, -95, 12, 300, 599, 0},    {1.7, 1, 2, 3, 150, 100},     {2000.0 / 3001, 250, 130, -40, 300, 250},
      {2000.0 / 401, 0, 0, 0, 0, 0},  {2000.0 / 19999, 90, 0, 0, 300, 250},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  for (const View& v : views) {
    auto chart = PlainChart(600, 500);
    chart->SetMagnification(v.Magnification);
    chart->SetViewAngles(v.AngleX, v.AngleY, v.AngleZ);
    chart->SetCentX(v.CentX);
    chart->SetCentY(v.CentY);
    chart->SetDataColor(platform::clRed);
    for (int i = 0; i < 3000; ++i) chart->AddMarkedPoint(coordinate(random), coordinate(random), coordinate(random), 0);
    chart->MakeVisible();
    chart->Paint();
    TExpected e(600, 500, platform::clWhite);
    for (std::size_t k = 0; k < chart->ItemCount(); ++k) {
      TPoint p = chart->ProjectPoint(chart->ItemX()[k], chart->ItemY()[k], chart->ItemZ()[k]);
      TRot3D::ClampScreenPoint(p.X, p.Y);
      e.Set(p.X, p.Y, platform::clRed);
    }
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << "magnification " << v.Magnification;
  }
}

// The same near the end of the 16-bit range, where a pan can put the centre: at the
// largest magnification the points spread up to about 2200 pixels around a centre of
// 31000 or 32767, and those beyond 30000 are all drawn at 30000.
TEST(Rot3DPaint, MarksNearTheScreenLimitLandWhereTheClampedProjectionPutsThem) {
  struct View {
    int Width, Height;
    std::int16_t CentX, CentY;
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  for (const View& v : {View{32767, 48, 31000, 24}, View{48, 32767, 24, 31000}, View{32767, 48, 32767, 5}}) {
    auto chart = PlainChart(v.Width, v.Height);
    chart->SetMagnification(5.0);
    chart->SetViewAngles(37, -12, 71);
    chart->SetCentX(v.CentX);
    chart->SetCentY(v.CentY);
    chart->SetDataColor(platform::clRed);
    for (int i = 0; i < 4000; ++i) chart->AddMarkedPoint(coordinate(random), coordinate(random), coordinate(random), 0);
    chart->MakeVisible();
    chart->Paint();
    TExpected e(v.Width, v.Height, platform::clWhite);
    int atLimit = 0;
    for (std::size_t k = 0; k < chart->ItemCount(); ++k) {
      TPoint p = chart->ProjectPoint(chart->ItemX()[k], chart->ItemY()[k], chart->ItemZ()[k]);
      TRot3D::ClampScreenPoint(p.X, p.Y);
      atLimit += p.X == 30000 || p.Y == 30000;
      e.Set(p.X, p.Y, platform::clRed);
    }
    EXPECT_GT(atLimit, 0);
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << v.Width << " x " << v.Height;
  }
}

// Random views with the centre anywhere in 16 bits (as pans leave it), on charts that show
// the whole clamped range of one axis, and on a small chart around its centre: the layer
// paints what the plain rule paints and leaves the pen in the same place.
TEST(Rot3DPaint, TheDataLayerPaintsWhatThePlainRulePaints) {
  std::mt19937 random(23);
  const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int view = 0; view < 36; ++view) {
    const bool wide = view % 3 == 0, tall = view % 3 == 1;
    const int width = wide ? 32767 : tall ? 24 : 300, height = wide ? 24 : tall ? 32767 : 200;
    auto chart = PlainChart(width, height);
    chart->SetCentX(static_cast<std::int16_t>(integer(0, width)));
    chart->SetCentY(static_cast<std::int16_t>(integer(0, height)));
    // A pan that wraps puts the centre outside the property's range as well.
    chart->SetMouseAction(MouseActMode::maPan);
    const int panX = wide ? integer(-32767, 32767) : 0, panY = tall ? integer(-32767, 32767) : 0;
    chart->MouseMove({}, std::max(0, -panX), std::max(0, -panY));
    chart->MouseMove({platform::TShiftFlag::ssLeft}, std::max(0, panX), std::max(0, panY));
    const double magnifications[] = {0.1, 5.0, 2000.0 / 401, 2000.0 / 19999};
    chart->SetMagnification(view < 4 ? magnifications[view] : uniform(0.1, 5.0));
    chart->SetViewAngles(uniform(-360, 360), uniform(-360, 360), uniform(-360, 360));
    chart->SetTextMarkSize(static_cast<std::uint8_t>(integer(1, 20)));
    for (int i = 0; i < 300; ++i) {
      chart->SetDataColor(integer(0, 0xFFFFFF));
      const double x = uniform(-1, 1), y = uniform(-1, 1), z = uniform(-1, 1);
      switch (integer(0, 4)) {
        case 0: chart->AddMoveTo(x, y, z); break;
        case 1: chart->AddDrawTo(x, y, z); break;
        case 2: chart->AddLine(x, y, z, uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)); break;
        default: chart->AddMarkedPoint(x, y, z, static_cast<std::uint8_t>(integer(0, 3) == 0 ? integer(33, 255) : integer(0, 32)));
      }
    }
    chart->MakeVisible();
    platform::TBitmap fast(width, height), plain(width, height);
    DrawDataLayer(chart->DataLayerState(), fast, false);
    testing::PlainDataLayer(*chart, plain.Canvas());
    EXPECT_TRUE(SamePixels(fast.Pixels(), plain.Pixels()))
        << "view " << view << ": centre " << chart->CentX() << ", " << chart->CentY() << ", distance "
        << chart->ViewDistance();
    EXPECT_EQ(fast.Canvas().PenPos(), plain.Canvas().PenPos()) << "view " << view;
  }
}

// Glyphs cut by the bitmap's border keep exactly their pixels inside; nothing wraps into
// a neighbouring row.
TEST(Rot3DPaint, GlyphsAtTheBorderAreClippedPixelByPixel) {
  const int w = 12, h = 9;
  for (const TPoint p : {TPoint{0, 0}, TPoint{1, 4}, TPoint{11, 4}, TPoint{10, 8}, TPoint{5, 7}, TPoint{9, 2},
                         TPoint{3, 3}, TPoint{8, 5}, TPoint{5, 4}, TPoint{9, 4}, TPoint{2, 4}}) {
    auto chart = PlainChart(w, h);
    chart->SetCentX(static_cast<std::int16_t>(p.X));
    chart->SetCentY(static_cast<std::int16_t>(p.Y));
    AddMark(*chart, platform::clRed, 9);
    chart->MakeVisible();
    chart->Paint();
    TExpected e(w, h, platform::clWhite);
    e.Fill(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3, platform::clRed);
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << p.X << "," << p.Y;
  }
}

// Items are drawn in array order: a later mark covers an earlier one.
TEST(Rot3DPaint, ItemsAreDrawnInTheirOrderInTheirOwnColours) {
  auto chart = PlainChart(40, 30);
  chart->SetMagnification(0.1);  // items at -500 and 500 land 12 pixels left and right
  AddMark(*chart, platform::clRed, 9, 0, 0, 0);
  AddMark(*chart, platform::clBlue, 7, 10, 0, 0);
  AddMark(*chart, Rgb(1, 2, 3), 7, 0, 0, 0);
  chart->AddMoveTo(10, 0, 0);  // centres the mean
  chart->MakeVisible();
  chart->Paint();
  TExpected e(40, 30, platform::clWhite);
  e.Fill(5, 12, 11, 18, platform::clRed);
  e.Fill(7, 14, 9, 16, Rgb(1, 2, 3));
  e.Fill(31, 14, 33, 16, platform::clBlue);
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels()));
}

TEST(Rot3DPaint, MonochromeDrawsEveryItemInBlack) {
  auto chart = PlainChart(40, 30);
  chart->SetMagnification(0.1);
  AddMark(*chart, platform::clRed, 9, 0, 0, 0);
  AddMark(*chart, Rgb(10, 20, 30), 'W', 10, 0, 0);
  chart->SetDataColor(platform::clLime);
  chart->AddDrawTo(5, 10, 0);
  chart->MakeVisible();
  chart->Paint();

  platform::TBitmap mono(40, 30);
  mono.Canvas().Brush.SetColor(platform::clWhite);
  mono.Canvas().FillRect({0, 0, 40, 30});
  DrawDataLayer(chart->DataLayerState(), mono, true);

  int painted = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inColour = PixelAt(*chart, x, y) != platform::clWhite;
      const TColor m = platform::PixelToColor(mono.Pixels().At(x, y));
      EXPECT_EQ(m, inColour ? platform::clBlack : platform::clWhite) << x << "," << y;
      painted += inColour;
    }
  EXPECT_GT(painted, 49);  // the glyph, the character and the line all show
  EXPECT_EQ(PixelAt(*chart, 8, 7), platform::clRed);
}

// The character is drawn with TextOut in the chart's own font settings, its cell centred
// on the point (halves truncated), without a background.
TEST(Rot3DPaint, CharacterMarksAreCentredCellsInTheMarkFont) {
  struct Case {
    std::uint8_t Mark;
    std::uint8_t Size;
    platform::TFontStyles Style;
  };
  const Case cases[] = {
      {'A', 8, {}},
      {'i', 8, {}},
      {'W', 14, {platform::TFontStyle::fsBold, platform::TFontStyle::fsItalic}},
      {'g', 11, {platform::TFontStyle::fsUnderline}},
      {0xC4, 10, {}},
  };
  for (const Case& c : cases) {
    auto chart = PlainChart(60, 50, platform::clYellow);
    chart->SetTextMarkSize(c.Size);
    chart->SetTextFontStyle(c.Style);
    AddMark(*chart, platform::clNavy, c.Mark);
    chart->MakeVisible();
    chart->Paint();

    platform::TBitmap expected(60, 50);
    platform::TCanvas& canvas = expected.Canvas();
    canvas.Brush.SetColor(platform::clYellow);
    canvas.FillRect({0, 0, 60, 50});
    canvas.Font.SetSize(c.Size);
    canvas.Font.SetStyle(c.Style);
    canvas.Font.SetColor(platform::clNavy);
    const std::string text(1, static_cast<char>(c.Mark));
    const platform::TSize extent = canvas.TextExtent(text);
    ASSERT_GT(extent.Width, 0);
    canvas.Brush.SetStyle(platform::TBrushStyle::bsClear);
    canvas.TextOut(30 - extent.Width / 2, 25 - extent.Height / 2, text);
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), expected.Pixels())) << "mark " << int(c.Mark);

    const platform::TFont& font = chart->ChartBitmap().Canvas().Font;
    EXPECT_EQ(font.Size(), c.Size);
    EXPECT_EQ(font.Style(), c.Style);
    EXPECT_EQ(font.Color(), platform::clNavy);
  }
}

// ---- Pen position and line items ----

TEST(Rot3DPaint, ALineAfterACharacterMarkStartsRightOfTheCellsTopRightPixel) {
  auto chart = PlainChart(60, 50);
  chart->SetMagnification(0.1);  // the mark lands at x 18, the line's end at x 42
  AddMark(*chart, platform::clNavy, 'A', 0, 0, 0);
  chart->SetDataColor(platform::clRed);
  chart->AddDrawTo(10, 0, 0);
  chart->MakeVisible();
  chart->Paint();

  platform::TCanvas probe;
  probe.Font.SetSize(8);
  const platform::TSize extent = probe.TextExtent("A");
  const TPoint start{18 - extent.Width / 2 + extent.Width, 25 - extent.Height / 2};
  TExpected line(60, 50, platform::clWhite);
  line.Line(start, {42, 25}, platform::clRed);
  EXPECT_GE(ExpectPaintedPixels(*chart, line, platform::clRed, "line"), 10);
  EXPECT_NE(PixelAt(*chart, 42, 25), platform::clRed);
}

TEST(Rot3DPaint, MoveToItemsMoveThePenAndItemsWithoutADrawKindLeaveItAlone) {
  auto chart = PlainChart(60, 50);
  chart->SetMagnification(0.1);
  chart->SetDataColor(platform::clRed);
  // x: -10, the line's 20 (and -20 for its range only), 10; mean 20/3, scale 1000/40
  chart->AddMoveTo(-10, 0, 0);
  chart->AddLine(20, 0, 0, -20, 0, 0);
  chart->AddDrawTo(10, 0, 0);
  chart->MakeVisible();
  ASSERT_EQ(chart->ItemX(), (std::vector<std::int16_t>{-417, 333, 83}));
  chart->Paint();
  // x offsets 500 * x / 20000, truncated: -10, 8, 2
  TExpected e(60, 50, platform::clWhite);
  e.Line({20, 25}, {32, 25}, platform::clRed);
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels()));
}

// Angles 0, 0, 0 with half box 10 at one pixel per unit: the back corner 7 is at (+10, +10)
// and its last edge, to corner 6, ends there too; the x axis ends 25 to the right.
TEST(Rot3DPaint, TheFirstLineStartsWhereTheBoxOrTheAxesLeftThePen) {
  struct Case {
    const char* Name;
    TBoundingBox Box;
    bool Axes;
    TPoint Start;
  };
  const Case cases[] = {
      {"box", TBoundingBox::bbFrame, false, {40, 30}},
      {"box and axes", TBoundingBox::bbFaces, true, {40, 30}},
      {"axes only", TBoundingBox::bbNone, true, {55, 20}},
  };
  for (const Case& c : cases) {
    auto chart = PlainChart(60, 40);
    chart->SetBoundBoxSize(20);
    chart->SetAxSize(25);
    chart->SetDataColor(platform::clRed);
    chart->AddDrawTo(0, 0, 0);
    chart->MakeVisible();
    chart->SetColorCubeFrame(platform::clBlue);
    chart->SetColorCubeHidLin(platform::clLime);
    chart->SetShowAxes(c.Axes);
    chart->SetBoundBoxStyle(c.Box);
    TExpected line(60, 40, platform::clWhite);
    line.Line(c.Start, {30, 20}, platform::clRed);
    EXPECT_GE(ExpectPaintedPixels(*chart, line, platform::clRed, c.Name), 10) << c.Name;
    EXPECT_NE(PixelAt(*chart, 30, 20), platform::clRed) << c.Name;
  }
}

// Without box and axes the first line starts where the previous picture left the pen:
// at the end of the frame's last polyline.
TEST(Rot3DPaint, WithoutBoxOrAxesTheFirstLineStartsWhereTheLastFrameEnded) {
  struct Case {
    TFrameStyle Style;
    TPoint FrameEnd;
  };
  for (const Case& c : {Case{TFrameStyle::fsSimple, {0, 0}}, Case{TFrameStyle::fsLowered, {39, 0}},
                        Case{TFrameStyle::fsEmbossed, {0, 0}}}) {
    auto chart = PlainChart(40, 30);
    chart->SetFrameStyle(c.Style);
    chart->SetDataColor(platform::clRed);
    chart->AddDrawTo(0, 0, 0);
    chart->MakeVisible();
    chart->Paint();
    TExpected line(40, 30, platform::clWhite);
    line.Line(c.FrameEnd, {20, 15}, platform::clRed);
    TExpected inner(40, 30, platform::clWhite);  // the part the frame does not cover
    for (int y = 2; y < 28; ++y)
      for (int x = 2; x < 38; ++x)
        if (line.Pixels().At(x, y) != ColorToPixel(platform::clWhite)) inner.Set(x, y, platform::clRed);
    EXPECT_GE(ExpectPaintedPixels(*chart, inner, platform::clRed, "line"), 10) << int(c.Style);
  }
}

// CentX 30600 on a chart 32767 pixels wide: points beyond 30000 are drawn at 30000, and a
// line towards them ends there.
TEST(Rot3DPaint, PointsProjectedBeyondThirtyThousandAreDrawnAtThirtyThousand) {
  auto chart = PlainChart(32767, 8);
  chart->SetMagnification(5.0);  // view distance 400: -500 and 500 land 625 pixels away
  chart->SetCentX(30600);
  chart->SetCentY(4);
  chart->SetDataColor(platform::clRed);
  chart->AddMoveTo(0, 0, 0);
  chart->AddDrawTo(10, 0, 0);
  AddMark(*chart, platform::clBlue, 0, 10, 0, 0);
  chart->AddMoveTo(0, 0, 0);  // centres the mean: the items lie at -500 and 500
  chart->MakeVisible();
  chart->Paint();
  TExpected e(32767, 8, platform::clWhite);
  e.Line({29975, 4}, {30000, 4}, platform::clRed);
  e.Set(30000, 4, platform::clBlue);
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels()));
}

TEST(Rot3DPaint, NoItemsLeaveTheCanvasAsTheLayersBeforeLeftIt) {
  auto chart = PlainChart(40, 30);
  chart->SetShowAxes(true);
  chart->SetAxSize(10);
  const platform::TPoint pen = chart->ChartBitmap().Canvas().PenPos();
  EXPECT_EQ(pen, (platform::TPoint{30, 15}));
  EXPECT_EQ(chart->ChartBitmap().Canvas().Pen.Color, chart->ColorCubeFrame());
}

// ---- Box and axes ----

// Angles 0, 0, 0, half box 20 at one pixel per unit, centre (30, 25). The front corner is
// corner 0 (the lowest of the tied nearest corners), so faces 5, 3 and 2 are drawn: 5 and 3
// edge-on as lines, 2 square on, filled with ColorCubeFaceHigh. The hidden edges from
// corner 7 run along the bottom and the right side, the front edges from corner 0 along
// the left side and the top.
TEST(Rot3DPaint, TheBoxSeenSquareOnShowsFaceTwoAndItsEdges) {
  const TColor frame = platform::clMaroon, hidden = platform::clLime, low = Rgb(100, 0, 0), high = Rgb(200, 50, 10);
  for (const TBoundingBox style : {TBoundingBox::bbFaces, TBoundingBox::bbFrame}) {
    auto chart = PlainChart(60, 50);
    chart->SetColorCubeFrame(frame);
    chart->SetColorCubeHidLin(hidden);
    chart->SetColorCubeFaceLow(low);
    chart->SetColorCubeFaceHigh(high);
    chart->SetBoundBoxSize(40);
    chart->SetBoundBoxStyle(style);
    const int l = 10, r = 50, t = 5, b = 45;
    TExpected e(60, 50, platform::clWhite);
    if (style == TBoundingBox::bbFaces) e.Fill(l + 1, t + 1, r - 1, b - 1, high);
    e.Fill(l, t, r, t, frame);
    e.Fill(l, t, l, b, frame);
    e.Fill(l + 1, b, r, b, hidden);
    e.Fill(r, t + 1, r, b, hidden);
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << "style " << int(style);
  }
}

// A face's colour runs channel by channel from ColorCubeFaceLow (t = 0, edge-on) to
// ColorCubeFaceHigh (t = 200, facing the viewer); t is minus the face's depth sum over 10.
TEST(Rot3DPaint, FacesAreShadedByHowSquarelyTheyFaceTheViewer) {
  struct View {
    const char* Name;
    double AngleX;
    std::array<std::int32_t, 3> DepthRow;
    std::int16_t BoxSize;
    double Magnification;
    int Width, Height;
    std::int16_t CentY;
    TPoint Sample;  // inside the face, away from every line
  };
  // Face 2 (z = -H) straight on: t = 4 * 500 / 10.
  const View straight{"t 200", 0, {0, 0, 500}, 40, 4.0, 60, 50, 25, {30, 30}};
  // Turned 60 degrees about x: face 2 has t = 4 * 250 / 10, face 3 (y = -H) 4 * 433 / 10.
  const View half{"t 100", 60, {0, 433, 250}, 200, 4.0, 240, 320, 150, {120, 236}};
  const View face3{"t 173", 60, {0, 433, 250}, 200, 4.0, 240, 320, 150, {120, 100}};
  // Turned 0.23 degrees: face 3 is a strip 10 pixels high with t = 4 * 2 / 10 = 0.
  const View edgeOn{"t 0", 0.23, {0, 2, 500}, 2000, 5.0, 20, 1300, 1300, {10, 1300 - 1250}};
  struct Case {
    View V;
    TColor Low, High, Expected;
  };
  const TColor demoLow = Rgb(255, 238, 238), demoHigh = Rgb(255, 252, 252);
  const Case cases[] = {
      {straight, demoLow, demoHigh, demoHigh},
      {half, demoLow, demoHigh, Rgb(255, 245, 245)},
      {half, Rgb(128, 10, 200), Rgb(64, 30, 100), Rgb(96, 20, 150)},
      {face3, demoLow, demoHigh, Rgb(255, 250, 250)},  // 238 + 14 * 173 / 200
      {edgeOn, demoLow, demoHigh, demoLow},
      {straight, platform::clBtnShadow, platform::clBlack, Rgb(0, 0, 0)},  // -17 taken as plain bits
      {half, platform::clBtnShadow, platform::clBlack, Rgb(120, 128, 128)},  // 239 - 119, 255 - 127
  };
  for (const Case& c : cases) {
    auto chart = PlainChart(c.V.Width, c.V.Height);
    chart->SetViewAngles(c.V.AngleX, 0, 0);
    ASSERT_EQ(chart->RotMatrix()[6], c.V.DepthRow[0]) << c.V.Name;
    ASSERT_EQ(chart->RotMatrix()[7], c.V.DepthRow[1]) << c.V.Name;
    ASSERT_EQ(chart->RotMatrix()[8], c.V.DepthRow[2]) << c.V.Name;
    chart->SetMagnification(c.V.Magnification);
    chart->SetCentY(c.V.CentY);
    chart->SetBoundBoxSize(c.V.BoxSize);
    chart->SetColorCubeFaceLow(c.Low);
    chart->SetColorCubeFaceHigh(c.High);
    chart->SetBoundBoxStyle(TBoundingBox::bbFaces);
    EXPECT_EQ(PixelAt(*chart, c.V.Sample.X, c.V.Sample.Y), c.Expected) << c.V.Name;
  }
}

// Angles 0, 0, 0: x to the right, y downwards; angles 90, 0, 0: z upwards. One pixel per
// unit, centre (40, 40), half box 10.
TEST(Rot3DPaint, AxesAreSplitAtTheHalfBoxSizeIntoTwoColours) {
  const TColor frame = platform::clMaroon, hidden = platform::clLime;
  struct Case {
    double AngleX;
    std::int16_t AxSize;
    TBoundingBox Box;
  };
  const Case cases[] = {
      {0, 25, TBoundingBox::bbNone}, {0, 6, TBoundingBox::bbNone},  {0, 10, TBoundingBox::bbNone},
      {0, 0, TBoundingBox::bbNone},  {90, 25, TBoundingBox::bbNone}, {90, 6, TBoundingBox::bbNone},
  };
  for (const Case& c : cases) {
    auto chart = PlainChart(80, 80);
    chart->SetViewAngles(c.AngleX, 0, 0);
    chart->SetBoundBoxSize(20);
    chart->SetAxSize(c.AxSize);
    chart->SetColorCubeFrame(frame);
    chart->SetColorCubeHidLin(hidden);
    chart->SetBoundBoxStyle(c.Box);
    chart->SetShowAxes(true);
    const int inner = std::min<int>(10, c.AxSize), outer = c.AxSize;
    TExpected e(80, 80, platform::clWhite);
    const auto axis = [&](int dx, int dy) {
      e.Line({40, 40}, {40 + inner * dx, 40 + inner * dy}, hidden);
      e.Line({40 + inner * dx, 40 + inner * dy}, {40 + outer * dx, 40 + outer * dy}, frame);
    };
    if (c.AngleX == 0) {
      axis(0, 1);  // y
      axis(1, 0);  // x
    } else {
      axis(0, -1);  // z
      axis(1, 0);   // x
    }
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << c.AngleX << " " << c.AxSize;
  }
}

// A glyph 9 at the origin inside a wire box of half size 2: the data covers the face
// outlines and the hidden edges (bottom and right) and the front edges (left and top) are
// drawn over it.
TEST(Rot3DPaint, DataLiesOverTheHiddenEdgesAndUnderTheFrontEdges) {
  const TColor frame = platform::clMaroon, hidden = platform::clLime, data = platform::clBlue;
  auto chart = PlainChart(21, 21);
  chart->SetColorCubeFrame(frame);
  chart->SetColorCubeHidLin(hidden);
  chart->SetBoundBoxSize(4);
  AddMark(*chart, data, 9);
  chart->MakeVisible();
  chart->SetBoundBoxStyle(TBoundingBox::bbFrame);
  TExpected e(21, 21, platform::clWhite);
  e.Fill(7, 7, 13, 13, data);
  e.Fill(8, 8, 8, 11, frame);   // corner 0 to corner 2
  e.Fill(8, 8, 11, 8, frame);   // corner 0 to corner 4
  EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels()));
}

// Half box 1000 at magnification 5: the corners lie thousands of pixels outside the chart
// (on the wide chart beyond the 16-bit range), and each line still paints exactly its
// own pixels inside the bitmap.
TEST(Rot3DPaint, ABoxFarLargerThanTheChartIsDrawnWithExactLines) {
  struct Case {
    int Width, Height;
    TPoint Centre;
  };
  for (const Case& c : {Case{100, 80, {35, 50}}, Case{32767, 40, {31650, 20}}}) {
    const TColor frame = platform::clMaroon, hidden = platform::clLime;
    auto chart = PlainChart(c.Width, c.Height);
    chart->SetViewAngles(170, -10, 15);
    chart->SetMagnification(5.0);
    chart->SetCentX(static_cast<std::int16_t>(c.Centre.X));
    chart->SetCentY(static_cast<std::int16_t>(c.Centre.Y));
    chart->SetBoundBoxSize(2000);
    chart->SetAxSize(2000);
    chart->SetColorCubeFrame(frame);
    chart->SetColorCubeHidLin(hidden);
    chart->SetShowAxes(true);
    chart->SetBoundBoxStyle(TBoundingBox::bbFrame);

    // Demo angles: depth row (87, 86, -485), nearest corner 1 (-, -, +), farthest 6.
    ASSERT_EQ(chart->RotMatrix()[8], -485);
    const auto corner = [&](int i) {
      const TPoint3& b = chart->BoxCorners()[i];
      return chart->ProjectPoint(b.X, b.Y, b.Z);
    };
    ASSERT_GT(std::abs(corner(7).X - c.Centre.X) + std::abs(corner(7).Y - c.Centre.Y), 2000);
    TExpected e(c.Width, c.Height, platform::clWhite);
    const int faces[3][4] = {{1, 5, 7, 3}, {0, 4, 5, 1}, {0, 1, 3, 2}};  // faces 0, 3, 5 at corner 1
    for (const auto& f : faces)
      for (int k = 0; k < 4; ++k) e.Line(corner(f[k]), corner(f[(k + 1) % 4]), frame);
    for (const TPoint3 unit : {TPoint3{0, 0, 1}, TPoint3{0, 1, 0}, TPoint3{1, 0, 0}}) {
      const TPoint split = chart->ProjectPoint(1000 * unit.X, 1000 * unit.Y, 1000 * unit.Z);
      e.Line(c.Centre, split, hidden);
      e.Line(split, chart->ProjectPoint(2000 * unit.X, 2000 * unit.Y, 2000 * unit.Z), frame);
    }
    for (int n : {2, 4, 7}) e.Line(corner(6), corner(n), hidden);
    for (int n : {0, 3, 5}) e.Line(corner(1), corner(n), frame);
    const auto& pixels = e.Pixels();
    int lined = 0;
    for (int y = 0; y < pixels.Height(); ++y)
      lined += static_cast<int>(std::count_if(pixels.Row(y), pixels.Row(y) + pixels.Width(),
                                              [](std::uint32_t p) { return p != ColorToPixel(platform::clWhite); }));
    EXPECT_GT(lined, 100) << c.Width << " wide: the lines cross the chart";
    EXPECT_TRUE(SamePixels(chart->ChartBitmap().Pixels(), e.Pixels())) << c.Width << " wide";
  }
}

}  // namespace
}  // namespace rot3d
