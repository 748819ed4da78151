#include <rot3d/components/Rot3D.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace rot3d {

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenMode;
using platform::TPenStyle;

namespace {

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
// The box's positive end on each axis is that of the cube, or of the data for a box that
// fits it.
void DrawAxes(const TRot3D& chart, TCanvas& canvas) {
  const TPoint3& boxEnd = chart.BoxCorners()[7];
  const std::int32_t outer = chart.AxSize();
  static constexpr std::array<TPoint3, 3> Units = {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
  for (const TPoint3& e : Units) {
    const std::int32_t inner = std::min(e.X * boxEnd.X + e.Y * boxEnd.Y + e.Z * boxEnd.Z, outer);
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

TDataLayerState TRot3D::DataLayerState() const {
  const std::size_t n = FItemCount;
  return {
      .ItemX = std::span(FItemX).first(n),
      .ItemY = std::span(FItemY).first(n),
      .ItemZ = std::span(FItemZ).first(n),
      .ItemFlags = std::span(FItemFlags).first(n),
      .ItemMark = std::span(FItemMark).first(n),
      .ColorTable = FColorTable,
      .OwnColors = FOwnColors,
      .RotMatrix = FRotMatrix,
      .ViewDistance = FViewDistance,
      .CentX = FCentX,
      .CentY = FCentY,
      .TextFontStyle = FTextFontStyle,
      .TextMarkSize = FTextMarkSize,
  };
}

// The data step of every picture: the items in the chart's draw order.
void TRot3D::DrawItems(const TDataLayerState& items, TBitmap& bitmap) {
  if (FDrawOrder == TDrawOrder::doNearestInFront)
    FDataLayer.DrawNearestInFront(items, bitmap, false);
  else
    FDataLayer.Draw(items, bitmap, false);
}

const TBitmap& TRot3D::DrawPicture() {
  return DrawPicture([this](TBitmap& bitmap) { DrawItems(DataLayerState(), bitmap); });
}

const TBitmap& TRot3D::DrawPicture(const TDataStep& drawData) {
  ClearChart();
  DrawChart(drawData);
  DrawAnnotations();
  DrawKeys();
  DrawFrame();
  return FChartBitmap;
}

// During a drag under a point budget, the drag's subset where there is one worth drawing.
void TRot3D::Paint() {
  const TDataLayerState all = DataLayerState();
  const std::optional<TDataLayerState> subset =
      ThinsDrag() ? FDragSubset.Thinned(all, static_cast<std::size_t>(FDragPointBudget), ThreadCount()) : std::nullopt;
  FThinned = subset.has_value();
  Canvas().Draw(0, 0, DrawPicture([&](TBitmap& bitmap) { DrawItems(subset.value_or(all), bitmap); }));
}

bool TRot3D::ThinsDrag() const {
  return FDragging && FDragPointBudget > 0 && FItemCount > static_cast<std::size_t>(FDragPointBudget);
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

void TRot3D::DrawChart(const TDataStep& drawData) {
  TCanvas& canvas = FChartBitmap.Canvas();
  const bool withBox = FBoundBoxStyle != TBoundingBox::bbNone;
  const TBoxView box = withBox ? ViewBox(*this) : TBoxView{};
  if (withBox) DrawFrontFaces(*this, canvas, box);
  if (FShowAxes) DrawAxes(*this, canvas);
  if (withBox) DrawCornerEdges(*this, canvas, box.BackCorner(), FColorCubeHidLin);
  drawData(FChartBitmap);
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
