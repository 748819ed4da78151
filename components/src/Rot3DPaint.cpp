#include "components/Rot3DPaint.h"

#include <algorithm>
#include <bit>
#include <span>
#include <string>

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenMode;
using platform::TPenStyle;
using platform::TPixelView;

const std::array<std::array<std::uint8_t, 7>, 25> MarkGlyphs = {{
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 1 small plus
    {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00},  // 2 plus
    {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08},  // 3 large plus
    {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00},  // 4 small diagonal cross
    {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00},  // 5 diagonal cross
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // 6 large diagonal cross
    {0x00, 0x00, 0x1C, 0x1C, 0x1C, 0x00, 0x00},  // 7 small filled square
    {0x00, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x00},  // 8 filled square
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // 9 large filled square
    {0x00, 0x00, 0x1C, 0x14, 0x1C, 0x00, 0x00},  // 10 small open square
    {0x00, 0x3E, 0x22, 0x22, 0x22, 0x3E, 0x00},  // 11 open square
    {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F},  // 12 large open square
    {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00},  // 13 small filled diamond
    {0x00, 0x08, 0x1C, 0x3E, 0x1C, 0x08, 0x00},  // 14 filled diamond
    {0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08},  // 15 large filled diamond
    {0x00, 0x1C, 0x22, 0x22, 0x22, 0x1C, 0x00},  // 16 ring
    {0x1C, 0x22, 0x41, 0x41, 0x41, 0x22, 0x1C},  // 17 large ring
    {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55},  // 18 checkerboard
    {0x08, 0x14, 0x22, 0x41, 0x22, 0x14, 0x08},  // 19 open diamond
    {0x00, 0x08, 0x14, 0x22, 0x00, 0x00, 0x00},  // 20 small upward chevron
    {0x08, 0x14, 0x22, 0x41, 0x00, 0x00, 0x00},  // 21 upward chevron
    {0x00, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 22 small downward chevron
    {0x41, 0x22, 0x14, 0x08, 0x00, 0x00, 0x00},  // 23 downward chevron
    {0x1C, 0x3E, 0x7F, 0x7F, 0x7F, 0x3E, 0x1C},  // 24 filled disc
    {0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63},  // 25 bold diagonal cross
}};

namespace {

// ---- Data layer ----

constexpr std::uint8_t FirstGlyph = 1;
constexpr std::uint8_t LastGlyph = 25;
constexpr std::uint8_t FirstCharacter = 33;
constexpr int GlyphReach = 3;  // a glyph covers its point +-3 pixels
constexpr std::int32_t ScreenLimit = 30000;

// ProjectPoint and ClampScreenPoint in one inlined step for the per-item loop, with the
// same 32-bit wrap-around products and truncating divisions.
class TItemProjection {
 public:
  explicit TItemProjection(const TRot3D& chart)
      : FRow1(Row(chart.RotMatrix(), 0)),
        FRow2(Row(chart.RotMatrix(), 3)),
        FDistance(chart.ViewDistance()),
        FCentX(chart.CentX()),
        FCentY(chart.CentY()) {}

  TPoint operator()(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const std::int32_t px = FCentX + Dot(FRow1, x, y, z) / FDistance;
    const std::int32_t py = FCentY + Dot(FRow2, x, y, z) / FDistance;
    return {std::clamp(px, -ScreenLimit, ScreenLimit), std::clamp(py, -ScreenLimit, ScreenLimit)};
  }

 private:
  using TRow = std::array<std::uint32_t, 3>;
  static std::int32_t Dot(const TRow& row, std::int32_t x, std::int32_t y, std::int32_t z) {
    return static_cast<std::int32_t>(row[0] * static_cast<std::uint32_t>(x) + row[1] * static_cast<std::uint32_t>(y) +
                                     row[2] * static_cast<std::uint32_t>(z));
  }
  static TRow Row(const std::array<std::int32_t, 9>& m, std::size_t first) {
    return {static_cast<std::uint32_t>(m[first]), static_cast<std::uint32_t>(m[first + 1]),
            static_cast<std::uint32_t>(m[first + 2])};
  }

  TRow FRow1, FRow2;
  std::int32_t FDistance;  // always positive
  std::int32_t FCentX, FCentY;
};

// Draws the marks of the data layer. Pixels and glyphs are written straight into the
// canvas's pixels with the canvas's SetPixel rule (inside the clip, else nothing), through
// a fast path when a glyph lies wholly inside the clip.
class TMarkPainter {
 public:
  TMarkPainter(const TRot3D& chart, TCanvas& canvas, bool monochrome) : FChart(chart), FCanvas(canvas) {
    const TPixelView& view = canvas.View();
    FBits = view.Bits;
    FStride = view.Stride;
    FOriginX = view.Origin.X;
    FOriginY = view.Origin.Y;
    FClip = view.Clip;
    for (std::size_t i = 0; i < FColors.size(); ++i) {
      FColors[i] = monochrome ? platform::clBlack : chart.ColorTable()[i];
      FPixels[i] = platform::ColorToPixel(FColors[i]);
    }
  }

  TColor Color(std::uint8_t flags) const { return FColors[flags & ColorIndexMask]; }

  void Mark(std::uint8_t code, TPoint p, std::uint8_t flags) {
    if (code >= FirstCharacter) {
      CharacterMark(code, p, Color(flags));
    } else if (code >= FirstGlyph && code <= LastGlyph) {
      GlyphMark(MarkGlyphs[code - FirstGlyph], p, FPixels[flags & ColorIndexMask]);
    } else {
      PixelMark(p, FPixels[flags & ColorIndexMask]);
    }
  }

 private:
  void PixelMark(TPoint p, std::uint32_t pixel) {
    const int bx = p.X + FOriginX, by = p.Y + FOriginY;
    if (FClip.Contains(bx, by)) FBits[static_cast<std::ptrdiff_t>(by) * FStride + bx] = pixel;
  }

  // Row i of the glyph covers y + i - 4 (i = 1..7); bit b of a row covers x + 3 - b.
  void GlyphMark(const std::array<std::uint8_t, 7>& rows, TPoint p, std::uint32_t pixel) {
    const int bx = p.X + FOriginX, by = p.Y + FOriginY;
    const bool inside = bx - GlyphReach >= FClip.Left && bx + GlyphReach < FClip.Right &&
                        by - GlyphReach >= FClip.Top && by + GlyphReach < FClip.Bottom;
    for (int i = 0; i < 7; ++i) {
      unsigned bits = rows[i];
      if (bits == 0) continue;
      const int y = by + i - GlyphReach;
      if (inside) {
        std::uint32_t* centre = FBits + static_cast<std::ptrdiff_t>(y) * FStride + bx;
        for (; bits != 0; bits &= bits - 1) centre[GlyphReach - std::countr_zero(bits)] = pixel;
      } else {
        for (; bits != 0; bits &= bits - 1) {
          const int x = bx + GlyphReach - std::countr_zero(bits);
          if (FClip.Contains(x, y)) FBits[static_cast<std::ptrdiff_t>(y) * FStride + x] = pixel;
        }
      }
    }
  }

  // The character centred on p (halves truncated), without a background; the text output
  // leaves the pen just right of the cell's top-right pixel.
  void CharacterMark(std::uint8_t code, TPoint p, TColor color) {
    platform::TFont& font = FCanvas.Font;
    font.SetStyle(FChart.TextFontStyle());
    font.SetSize(FChart.TextMarkSize());
    font.SetColor(color);
    const std::string text(1, static_cast<char>(code));
    const platform::TSize extent = FCanvas.TextExtent(text);
    FCanvas.Brush.SetStyle(TBrushStyle::bsClear);
    FCanvas.TextOut(p.X - extent.Width / 2, p.Y - extent.Height / 2, text);
  }

  const TRot3D& FChart;
  TCanvas& FCanvas;
  std::uint32_t* FBits = nullptr;
  int FStride = 0;
  int FOriginX = 0, FOriginY = 0;
  platform::TRect FClip;
  std::array<TColor, 32> FColors{};
  std::array<std::uint32_t, 32> FPixels{};
};

// ---- Box and axes ----

constexpr std::array<std::array<int, 3>, 8> CornerNeighbours = {{
    {1, 2, 4}, {0, 3, 5}, {0, 3, 6}, {1, 2, 7}, {0, 5, 6}, {1, 4, 7}, {2, 4, 7}, {3, 5, 6},
}};
constexpr std::array<std::array<int, 4>, 6> CubeFaces = {{
    {1, 5, 7, 3}, {2, 3, 7, 6}, {2, 6, 4, 0}, {0, 4, 5, 1}, {4, 5, 7, 6}, {0, 1, 3, 2},
}};
constexpr std::array<std::array<int, 3>, 8> CornerFaces = {{
    {5, 3, 2}, {0, 3, 5}, {1, 2, 5}, {0, 1, 5}, {3, 4, 2}, {0, 3, 4}, {1, 2, 4}, {0, 4, 1},
}};

// The box as seen from the current rotation: the depth of each corner in units of
// HalfBoxSize, and the corner nearest to the viewer (the lowest number among ties).
struct TBoxView {
  std::array<std::int16_t, 8> CornerDepth{};
  int FrontCorner = 0;
  int BackCorner() const { return 7 - FrontCorner; }
};

TBoxView ViewBox(const TRot3D& chart) {
  const auto& m = chart.RotMatrix();
  TBoxView box;
  std::int16_t nearest = 0x7FFF;
  for (int i = 0; i < 8; ++i) {
    const std::int32_t depth = ((i & 4) ? m[6] : -m[6]) + ((i & 2) ? m[7] : -m[7]) + ((i & 1) ? m[8] : -m[8]);
    box.CornerDepth[i] = static_cast<std::int16_t>(depth);
    if (box.CornerDepth[i] < nearest) {
      nearest = box.CornerDepth[i];
      box.FrontCorner = i;
    }
  }
  return box;
}

TPoint ProjectCorner(const TRot3D& chart, int corner) {
  const TPoint3& c = chart.BoxCorners()[corner];
  return chart.ProjectPoint(c.X, c.Y, c.Z);
}

// Channel by channel low + (high - low) * t / 200, both colours taken as plain RGB bits.
TColor FaceColor(TColor low, TColor high, int t) {
  const auto channel = [t](TColor lowColor, TColor highColor, int shift) {
    const int lo = static_cast<int>((static_cast<std::uint32_t>(lowColor) >> shift) & 0xFF);
    const int hi = static_cast<int>((static_cast<std::uint32_t>(highColor) >> shift) & 0xFF);
    return lo + (hi - lo) * t / 200;
  };
  return channel(low, high, 0) + 256 * channel(low, high, 8) + 65536 * channel(low, high, 16);
}

// The three faces at the front corner, shaded by how squarely they face the viewer:
// t runs from 0 (edge-on) to 200 (facing the viewer).
void DrawFrontFaces(const TRot3D& chart, TCanvas& canvas, const TBoxView& box) {
  canvas.Pen.Color = chart.ColorCubeFrame();
  for (const int face : CornerFaces[box.FrontCorner]) {
    std::array<TPoint, 4> points;
    std::int32_t depthSum = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const int corner = CubeFaces[face][k];
      points[k] = ProjectCorner(chart, corner);
      depthSum += box.CornerDepth[corner];
    }
    const int t = -depthSum / 10;
    canvas.Brush.SetColor(FaceColor(chart.ColorCubeFaceLow(), chart.ColorCubeFaceHigh(), t));
    canvas.Brush.SetStyle(chart.BoundBoxStyle() == TBoundingBox::bbFrame ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
    canvas.Polygon(points);
  }
}

// The positive half-axes z, y, x: inside the box in the hidden-line colour, beyond it in
// the frame colour.
void DrawAxes(const TRot3D& chart, TCanvas& canvas) {
  const std::int32_t inner = std::min(chart.HalfBoxSize(), chart.AxSize());
  const std::int32_t outer = chart.AxSize();
  static constexpr std::array<TPoint3, 3> Units = {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
  for (const TPoint3& e : Units) {
    canvas.Pen.Color = chart.ColorCubeHidLin();
    canvas.MoveTo(chart.CentX(), chart.CentY());
    const TPoint split = chart.ProjectPoint(inner * e.X, inner * e.Y, inner * e.Z);
    canvas.LineTo(split.X, split.Y);
    canvas.Pen.Color = chart.ColorCubeFrame();
    const TPoint end = chart.ProjectPoint(outer * e.X, outer * e.Y, outer * e.Z);
    canvas.LineTo(end.X, end.Y);
  }
}

// The three edges from one corner to its neighbours; the pen ends on the last neighbour.
void DrawCornerEdges(const TRot3D& chart, TCanvas& canvas, int corner, TColor color) {
  canvas.Pen.Color = color;
  const TPoint from = ProjectCorner(chart, corner);
  for (const int neighbour : CornerNeighbours[corner]) {
    canvas.MoveTo(from.X, from.Y);
    const TPoint to = ProjectCorner(chart, neighbour);
    canvas.LineTo(to.X, to.Y);
  }
}

// ---- Frame ----

void Polyline(TCanvas& canvas, TColor color, std::initializer_list<TPoint> points) {
  canvas.Pen.Color = color;
  canvas.MoveTo(points.begin()->X, points.begin()->Y);
  for (auto p = points.begin() + 1; p != points.end(); ++p) canvas.LineTo(p->X, p->Y);
}

}  // namespace

void DrawDataLayer(const TRot3D& chart, TBitmap& bitmap, bool monochrome) {
  const auto& xs = chart.ItemX();
  const auto& ys = chart.ItemY();
  const auto& zs = chart.ItemZ();
  const auto& flags = chart.ItemFlags();
  const auto& marks = chart.ItemMark();
  const std::size_t count = std::min({chart.ItemCount(), xs.size(), ys.size(), zs.size(), flags.size(), marks.size()});
  if (count == 0) return;

  TCanvas& canvas = bitmap.Canvas();
  const TItemProjection project(chart);
  TMarkPainter painter(chart, canvas, monochrome);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t f = flags[k];
    switch (f & DrawKindMask) {
      case dkMoveTo: {
        const TPoint p = project(xs[k], ys[k], zs[k]);
        canvas.MoveTo(p.X, p.Y);
        break;
      }
      case dkLineTo: {
        canvas.Pen.Color = painter.Color(f);
        const TPoint p = project(xs[k], ys[k], zs[k]);
        canvas.LineTo(p.X, p.Y);
        break;
      }
      case dkMark: {
        const TPoint p = project(xs[k], ys[k], zs[k]);
        canvas.Pen.Color = painter.Color(f);
        painter.Mark(marks[k], p, f);
        break;
      }
      default:
        break;
    }
  }
}

void TRot3D::Paint() {
  ClearChart();
  DrawChart(false);
  DrawFrame();
  Canvas().Draw(0, 0, FChartBitmap);
}

// A plain fill of the whole bitmap. (A pen-outlined rectangle of the bitmap's size paints
// the same pixels except on a 1 x 1 bitmap, where it would paint nothing.)
void TRot3D::ClearChart() {
  FChartBitmap.SetWidth(Width());
  FChartBitmap.SetHeight(Height());
  TCanvas& canvas = FChartBitmap.Canvas();
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Brush.SetColor(FColorChart);
  canvas.Pen.Color = FColorChart;
  canvas.FillRect({0, 0, FChartBitmap.Width(), FChartBitmap.Height()});
}

void TRot3D::DrawChart(bool Monochrome) {
  TCanvas& canvas = FChartBitmap.Canvas();
  const bool withBox = FBoundBoxStyle != TBoundingBox::bbNone;
  const TBoxView box = withBox ? ViewBox(*this) : TBoxView{};
  if (withBox) DrawFrontFaces(*this, canvas, box);
  if (FShowAxes) DrawAxes(*this, canvas);
  if (withBox) DrawCornerEdges(*this, canvas, box.BackCorner(), FColorCubeHidLin);
  DrawDataLayer(*this, FChartBitmap, Monochrome);
  if (withBox) DrawCornerEdges(*this, canvas, box.FrontCorner, FColorCubeFrame);
}

void TRot3D::DrawFrame() {
  TCanvas& c = FChartBitmap.Canvas();
  const int r = FChartBitmap.Width() - 1, b = FChartBitmap.Height() - 1;
  const auto outline = [&](TColor color, int left, int top, int right, int bottom) {
    Polyline(c, color, {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}});
  };
  switch (FFrameStyle) {
    case TFrameStyle::fsSimple:
      outline(FColorFrame, 0, 0, r, b);
      break;
    case TFrameStyle::fsLowered:
    case TFrameStyle::fsRaised: {
      const bool lowered = FFrameStyle == TFrameStyle::fsLowered;
      outline(FColorShadow, 0, 0, r - 1, b - 1);
      Polyline(c, lowered ? FColorDark : FColorHighlight, {{1, b - 2}, {1, 1}, {r - 1, 1}});
      Polyline(c, lowered ? FColorHighlight : FColorDark, {{1, b}, {r, b}, {r, 0}});
      break;
    }
    case TFrameStyle::fsEmbossed:
      outline(FColorShadow, 1, 1, r, b);
      outline(FColorHighlight, 0, 0, r - 1, b - 1);
      break;
    case TFrameStyle::fsEngraved:
      outline(FColorHighlight, 1, 1, r, b);
      outline(FColorShadow, 0, 0, r - 1, b - 1);
      break;
    default:
      break;
  }
}

}  // namespace rot3d
