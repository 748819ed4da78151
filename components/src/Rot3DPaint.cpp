#include <rot3d/components/Rot3DPaint.h>

#include <algorithm>
#include <string>
#include <utility>

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenMode;
using platform::TPenStyle;
using platform::TPixelView;

namespace {

using TGlyphRows = std::array<std::uint8_t, 7>;

constexpr std::array<TGlyphRows, 25> GlyphRows = {{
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

}  // namespace

const std::array<std::array<std::uint8_t, 7>, 25> MarkGlyphs = GlyphRows;

namespace {

// ---- Data layer ----

constexpr std::uint8_t FirstGlyph = 1;
constexpr std::uint8_t LastGlyph = 25;
constexpr std::uint8_t FirstCharacter = 33;
constexpr int GlyphReach = 3;  // a glyph covers its point +-3 pixels
constexpr std::size_t ProjectionBlock = 256;

// ProjectPoint and ClampScreenPoint in one step for the per-item loop, in double precision
// so that the loop can be vectorised. The sums are exact (matrix entries within +-500 and
// 16-bit coordinates keep them below 2^26, inside the 32 bits ProjectPoint works in), and
// the correctly rounded quotient truncates to the integer quotient: an inexact quotient
// lies at least 1 / ViewDistance from an integer, far beyond its rounding error.
class TItemProjection {
 public:
  explicit TItemProjection(const TDataLayerState& state)
      : FMatrix(Doubles(state.RotMatrix)),
        FDistance(std::max<std::int32_t>(state.ViewDistance, 1)),  // always 400..20000 in fact
        FCentX(state.CentX),
        FCentY(state.CentY) {}

  TPoint operator()(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const double dx = x, dy = y, dz = z;
    return {Screen(FCentX, FMatrix[0] * dx + FMatrix[1] * dy + FMatrix[2] * dz),
            Screen(FCentY, FMatrix[3] * dx + FMatrix[4] * dy + FMatrix[5] * dz)};
  }

 private:
  static std::array<double, 6> Doubles(const std::array<std::int32_t, 9>& m) {
    return {double(m[0]), double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5])};
  }
  // The quotient is held to +-2^16 before it becomes an integer: beyond that the centre
  // (a 16-bit value) cannot bring it back within the screen limit.
  std::int32_t Screen(std::int32_t centre, double sum) const {
    const double quotient = std::clamp(sum / FDistance, -65536.0, 65536.0);
    return ClampToScreen(centre + static_cast<std::int32_t>(quotient));
  }

  std::array<double, 6> FMatrix;
  double FDistance;
  std::int32_t FCentX, FCentY;
};

// The pixels of one glyph as offsets from its point, row by row: row i of the table
// covers y + i - 4 (i = 1..7), bit b of a row covers x + 3 - b.
struct TGlyphShape {
  int Count = 0;
  std::array<TPoint, 49> Pixels{};
};

constexpr std::array<TGlyphShape, 25> GlyphShapes = [] {
  std::array<TGlyphShape, 25> result;
  for (std::size_t glyph = 0; glyph < GlyphRows.size(); ++glyph)
    for (int i = 0; i < 7; ++i)
      for (int b = 0; b < 7; ++b)
        if (GlyphRows[glyph][i] & (1u << b))
          result[glyph].Pixels[result[glyph].Count++] = {GlyphReach - b, i - GlyphReach};
  return result;
}();

// A glyph lying wholly inside the clip is written straight into the buffer by a function
// of its own, unrolled from its rows at compile time: row i covers centre + (i - 3) rows,
// bit b covers centre + 3 - b.
using TGlyphWriter = void (*)(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel);

template <std::uint8_t Bits>
void WriteGlyphRow(std::uint32_t* row, std::uint32_t pixel) {
  [&]<int... B>(std::integer_sequence<int, B...>) {
    ((Bits & (1u << B) ? void(row[GlyphReach - B] = pixel) : void()), ...);
  }(std::make_integer_sequence<int, 7>{});
}

template <std::size_t Glyph>
void WriteGlyph(std::uint32_t* centre, std::ptrdiff_t stride, std::uint32_t pixel) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (WriteGlyphRow<GlyphRows[Glyph][I]>(centre + (I - GlyphReach) * stride, pixel), ...);
  }(std::make_integer_sequence<int, 7>{});
}

constexpr std::array<TGlyphWriter, 25> GlyphWriters = []<std::size_t... G>(std::index_sequence<G...>) {
  return std::array<TGlyphWriter, 25>{&WriteGlyph<G>...};
}(std::make_index_sequence<25>{});

// Draws the marks of the data layer. Pixels and glyphs are written straight into the
// canvas's pixels with the canvas's SetPixel rule (inside the clip, else nothing), through
// a fast path when a glyph lies wholly inside the clip.
class TMarkPainter {
 public:
  TMarkPainter(const TDataLayerState& state, TCanvas& canvas, bool monochrome)
      : FState(state), FCanvas(canvas), FView(canvas.View()) {
    for (std::size_t i = 0; i < FColors.size(); ++i) {
      FColors[i] = monochrome ? platform::clBlack : state.ColorTable[i];
      FPixels[i] = platform::ColorToPixel(FColors[i]);
    }
  }

  TColor Color(std::uint8_t flags) const { return FColors[flags & ColorIndexMask]; }

  void Mark(std::uint8_t code, TPoint p, std::uint8_t flags) {
    const std::uint32_t pixel = FPixels[flags & ColorIndexMask];
    if (code >= FirstCharacter) {
      CharacterMark(code, p, Color(flags));
    } else if (code >= FirstGlyph && code <= LastGlyph) {
      GlyphMark(code - FirstGlyph, {p.X + FView.Origin.X, p.Y + FView.Origin.Y}, pixel);
    } else {
      PutPixel(p.X + FView.Origin.X, p.Y + FView.Origin.Y, pixel);
    }
  }

 private:
  void PutPixel(int bx, int by, std::uint32_t pixel) {
    if (FView.Clip.Contains(bx, by)) FView.Bits[static_cast<std::ptrdiff_t>(by) * FView.Stride + bx] = pixel;
  }

  void GlyphMark(int glyph, TPoint b, std::uint32_t pixel) {
    const platform::TRect& clip = FView.Clip;
    if (b.X - GlyphReach >= clip.Left && b.X + GlyphReach < clip.Right && b.Y - GlyphReach >= clip.Top &&
        b.Y + GlyphReach < clip.Bottom) {
      GlyphWriters[glyph](FView.Bits + static_cast<std::ptrdiff_t>(b.Y) * FView.Stride + b.X, FView.Stride, pixel);
    } else {
      const TGlyphShape& shape = GlyphShapes[glyph];
      for (int j = 0; j < shape.Count; ++j) PutPixel(b.X + shape.Pixels[j].X, b.Y + shape.Pixels[j].Y, pixel);
    }
  }

  // The character centred on p (halves truncated), without a background; the text output
  // leaves the pen just right of the cell's top-right pixel.
  void CharacterMark(std::uint8_t code, TPoint p, TColor color) {
    platform::TFont& font = FCanvas.Font;
    font.SetStyle(FState.TextFontStyle);
    font.SetSize(FState.TextMarkSize);
    font.SetColor(color);
    const std::string text(1, static_cast<char>(code));
    const platform::TSize extent = FCanvas.TextExtent(text);
    FCanvas.Brush.SetStyle(TBrushStyle::bsClear);
    FCanvas.TextOut(p.X - extent.Width / 2, p.Y - extent.Height / 2, text);
  }

  const TDataLayerState& FState;
  TCanvas& FCanvas;
  const TPixelView FView;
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

void DrawDataLayer(const TDataLayerState& state, TBitmap& bitmap, bool monochrome) {
  const auto xs = state.ItemX;
  const auto ys = state.ItemY;
  const auto zs = state.ItemZ;
  const auto flags = state.ItemFlags;
  const auto marks = state.ItemMark;
  const std::size_t count = std::min({xs.size(), ys.size(), zs.size(), flags.size(), marks.size()});
  if (count == 0) return;

  TCanvas& canvas = bitmap.Canvas();
  const TItemProjection project(state);
  TMarkPainter painter(state, canvas, monochrome);
  std::array<TPoint, ProjectionBlock> points;
  for (std::size_t first = 0; first < count; first += points.size()) {
    const std::size_t n = std::min(points.size(), count - first);
    for (std::size_t i = 0; i < n; ++i) points[i] = project(xs[first + i], ys[first + i], zs[first + i]);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = first + i;
      const std::uint8_t f = flags[k];
      const TPoint p = points[i];
      switch (f & DrawKindMask) {
        case dkMoveTo:
          canvas.MoveTo(p.X, p.Y);
          break;
        case dkLineTo:
          canvas.Pen.Color = painter.Color(f);
          canvas.LineTo(p.X, p.Y);
          break;
        case dkMark:
          canvas.Pen.Color = painter.Color(f);
          painter.Mark(marks[k], p, f);
          break;
        default:
          break;
      }
    }
  }
}

TDataLayerState TRot3D::DataLayerState() const {
  const std::size_t n = FItemCount;
  return {
      .ItemX = std::span(FItemX).first(n),
      .ItemY = std::span(FItemY).first(n),
      .ItemZ = std::span(FItemZ).first(n),
      .ItemFlags = std::span(FItemFlags).first(n),
      .ItemMark = std::span(FItemMark).first(n),
      .ColorTable = FColorTable,
      .RotMatrix = FRotMatrix,
      .ViewDistance = FViewDistance,
      .CentX = FCentX,
      .CentY = FCentY,
      .TextFontStyle = FTextFontStyle,
      .TextMarkSize = FTextMarkSize,
  };
}

const TBitmap& TRot3D::DrawPicture() {
  ClearChart();
  DrawChart(false);
  DrawFrame();
  return FChartBitmap;
}

void TRot3D::Paint() { Canvas().Draw(0, 0, DrawPicture()); }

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

void TRot3D::DrawChart(bool monochrome) {
  TCanvas& canvas = FChartBitmap.Canvas();
  const bool withBox = FBoundBoxStyle != TBoundingBox::bbNone;
  const TBoxView box = withBox ? ViewBox(*this) : TBoxView{};
  if (withBox) DrawFrontFaces(*this, canvas, box);
  if (FShowAxes) DrawAxes(*this, canvas);
  if (withBox) DrawCornerEdges(*this, canvas, box.BackCorner(), FColorCubeHidLin);
  DrawDataLayer(DataLayerState(), FChartBitmap, monochrome);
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
