/*
 * Paints the whole picture into a bitmap in a fixed order, where later steps cover earlier ones
 * and the box, axes and data are not compared by depth. The component's fields are gathered into a
 * picture state, from which the drawing functions take their settings, so they can draw into other
 * bitmaps too. The data step is a callback, which lets a repaint during a drag draw fewer items.
 * Clearing must come first, since it sizes the bitmap and sets up the canvas.
 */
#include <rot3d/components/Rot3D.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "Rot3DPicture.h"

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
// Each face lists its corners in order round the outline: successive corners differ in one bit, as
// 1, 5, 7, 3 do, so Polygon draws edges and not diagonals. CornerFaces refers to these rows by
// number.
constexpr std::array<std::array<int, 4>, 6> CubeFaces = {{
    {1, 5, 7, 3}, {2, 3, 7, 6}, {2, 6, 4, 0}, {0, 4, 5, 1}, {4, 5, 7, 6}, {0, 1, 3, 2},
}};
constexpr std::array<std::array<int, 3>, 8> CornerFaces = {{
    {5, 3, 2}, {0, 3, 5}, {1, 2, 5}, {0, 1, 5}, {3, 4, 2}, {0, 3, 4}, {1, 2, 4}, {0, 4, 1},
}};

// The box as seen from the picture's rotation: the depth of each corner in units of
// HalfBoxSize, and the corner nearest to the viewer (the lowest number among ties).
struct TBoxView {
  std::array<std::int16_t, 8> CornerDepth{};
  int FrontCorner = 0;
  // 7 - i flips all three bits, which gives the corner diagonally opposite, such as 2 for front
  // corner 5.
  int BackCorner() const { return 7 - FrontCorner; }
};

TBoxView ViewBox(const TPictureState& state) {
  const auto& m = state.Data.RotMatrix;
  TBoxView box;
  std::int16_t nearest = 0x7FFF;
  for (int i = 0; i < 8; ++i) {
    // Each bit of the corner number picks the sign of one matrix entry: corner 5 gives m[6] - m[7]
    // + m[8]. Only the rotation counts, so a box fitted to the data has the same front corner as
    // the cube.
    const std::int32_t depth = ((i & 4) ? m[6] : -m[6]) + ((i & 2) ? m[7] : -m[7]) + ((i & 1) ? m[8] : -m[8]);
    box.CornerDepth[i] = static_cast<std::int16_t>(depth);
    if (box.CornerDepth[i] < nearest) {
      nearest = box.CornerDepth[i];
      box.FrontCorner = i;
    }
  }
  return box;
}

TPoint ProjectCorner(const TPictureState& state, int corner) {
  const TPoint3& c = state.BoxCorners[corner];
  return state.ProjectPoint(c.X, c.Y, c.Z);
}

// Channel by channel low + (high - low) * t / 200, both colours taken as plain RGB bits.
TColor FaceColor(TColor low, TColor high, int t) {
  // Multiplying before dividing keeps precision: from 100 to 200 at t = 50 gives 100 + 100 * 50 /
  // 200 = 125. With t in 0..200 the result stays between lo and hi, so no channel carries into the
  // next in the sum below.
  const auto channel = [t](TColor lowColor, TColor highColor, int shift) {
    const int lo = static_cast<int>((static_cast<std::uint32_t>(lowColor) >> shift) & 0xFF);
    const int hi = static_cast<int>((static_cast<std::uint32_t>(highColor) >> shift) & 0xFF);
    return lo + (hi - lo) * t / 200;
  };
  return channel(low, high, 0) + 256 * channel(low, high, 8) + 65536 * channel(low, high, 16);
}

// The three faces at the front corner, shaded by how squarely they face the viewer:
// t runs from 0 (edge-on) to 200 (facing the viewer).
void DrawFrontFaces(const TPictureState& state, TCanvas& canvas, const TBoxView& box) {
  canvas.Pen.Color = state.ColorCubeFrame;
  for (const int face : CornerFaces[box.FrontCorner]) {
    std::array<TPoint, 4> points;
    std::int32_t depthSum = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const int corner = CubeFaces[face][k];
      points[k] = ProjectCorner(state, corner);
      depthSum += box.CornerDepth[corner];
    }
    // Over a face's four corners two of the matrix entries cancel, leaving four times the third.
    // As the front corner has the least depth, the sum is never positive: an entry of size 500
    // gives -2000 and t = 200.
    const int t = -depthSum / 10;
    canvas.Brush.SetColor(FaceColor(state.ColorCubeFaceLow, state.ColorCubeFaceHigh, t));
    canvas.Brush.SetStyle(state.BoundBoxStyle == TBoundingBox::bbFrame ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
    canvas.Polygon(points);
  }
}

// The positive half-axes z, y, x: inside the box in the hidden-line colour, beyond it in
// the frame colour.
// The box's positive end on each axis is that of the cube, or of the data for a box that
// fits it.
void DrawAxes(const TPictureState& state, TCanvas& canvas) {
  const TPoint3& boxEnd = state.BoxCorners[7];
  const std::int32_t outer = state.AxSize;
  static constexpr std::array<TPoint3, 3> Units = {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
  for (const TPoint3& e : Units) {
    // The unit vector picks one coordinate of the box end. With a box end of 200 and an AxSize of
    // 250 the colour changes at 200; with a box end of 300 inner is held to 250 and the second
    // line has no length.
    const std::int32_t inner = std::min(e.X * boxEnd.X + e.Y * boxEnd.Y + e.Z * boxEnd.Z, outer);
    canvas.Pen.Color = state.ColorCubeHidLin;
    canvas.MoveTo(state.Data.CentX, state.Data.CentY);
    const TPoint split = state.ProjectPoint(inner * e.X, inner * e.Y, inner * e.Z);
    canvas.LineTo(split.X, split.Y);
    canvas.Pen.Color = state.ColorCubeFrame;
    const TPoint end = state.ProjectPoint(outer * e.X, outer * e.Y, outer * e.Z);
    canvas.LineTo(end.X, end.Y);
  }
}

// The three edges from one corner to its neighbours; the pen ends on the last neighbour.
void DrawCornerEdges(const TPictureState& state, TCanvas& canvas, int corner, TColor color) {
  canvas.Pen.Color = color;
  const TPoint from = ProjectCorner(state, corner);
  for (const int neighbour : CornerNeighbours[corner]) {
    canvas.MoveTo(from.X, from.Y);
    const TPoint to = ProjectCorner(state, neighbour);
    canvas.LineTo(to.X, to.Y);
  }
}

// ---- Frame ----

void Polyline(TCanvas& canvas, TColor color, std::initializer_list<TPoint> points) {
  canvas.Pen.Color = color;
  canvas.MoveTo(points.begin()->X, points.begin()->Y);
  for (auto p = points.begin() + 1; p != points.end(); ++p) canvas.LineTo(p->X, p->Y);
}

// A plain fill of the whole bitmap. (A pen-outlined rectangle of the bitmap's size paints
// the same pixels except on a 1 x 1 bitmap, where it would paint nothing.)
void ClearPicture(const TPictureState& state, TBitmap& bitmap) {
  bitmap.SetWidth(state.Width);
  bitmap.SetHeight(state.Height);
  TCanvas& canvas = bitmap.Canvas();
  // Restoring comes before the settings below, which must win over whatever pen style, pen mode
  // and colours were saved.
  canvas.Restore(state.Canvas);
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Brush.SetColor(state.ColorChart);
  canvas.Pen.Color = state.ColorChart;
  canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

void DrawChart(const TPictureState& state, TBitmap& bitmap, const TRot3D::TDataStep& drawData) {
  TCanvas& canvas = bitmap.Canvas();
  const bool withBox = state.BoundBoxStyle != TBoundingBox::bbNone;
  const TBoxView box = withBox ? ViewBox(state) : TBoxView{};
  if (withBox) DrawFrontFaces(state, canvas, box);
  if (state.ShowAxes) DrawAxes(state, canvas);
  if (withBox) DrawCornerEdges(state, canvas, box.BackCorner(), state.ColorCubeHidLin);
  // The data may begin with a line from the pen's current position, so the order of the steps
  // above affects the result: with a box, the pen stands on the back corner's last neighbour, 6
  // for corner 7.
  drawData(bitmap);
  // These edges come after the data so that items do not cover them.
  if (withBox) DrawCornerEdges(state, canvas, box.FrontCorner, state.ColorCubeFrame);
}

void DrawFrame(const TPictureState& state, TBitmap& bitmap) {
  TCanvas& c = bitmap.Canvas();
  const int r = bitmap.Width() - 1, b = bitmap.Height() - 1;
  const auto outline = [&](TColor color, int left, int top, int right, int bottom) {
    Polyline(c, color, {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}});
  };
  switch (state.FrameStyle) {
    case TFrameStyle::fsSimple:
      outline(state.ColorFrame, 0, 0, r, b);
      break;
    case TFrameStyle::fsLowered:
    case TFrameStyle::fsRaised: {
      const bool lowered = state.FrameStyle == TFrameStyle::fsLowered;
      outline(state.ColorShadow, 0, 0, r - 1, b - 1);
      Polyline(c, lowered ? state.ColorDark : state.ColorHighlight, {{1, b - 2}, {1, 1}, {r - 1, 1}});
      Polyline(c, lowered ? state.ColorHighlight : state.ColorDark, {{1, b}, {r, b}, {r, 0}});
      break;
    }
    case TFrameStyle::fsEmbossed:
      // The two outlines are one pixel apart and cross at (r - 1, 1) and (1, b - 1), where the one
      // drawn later shows, so the order of the calls matters.
      outline(state.ColorShadow, 1, 1, r, b);
      outline(state.ColorHighlight, 0, 0, r - 1, b - 1);
      break;
    case TFrameStyle::fsEngraved:
      outline(state.ColorHighlight, 1, 1, r, b);
      outline(state.ColorShadow, 0, 0, r - 1, b - 1);
      break;
    default:
      break;
  }
}

// The data step of every picture: the items in the picture's draw order.
void DrawItemsInOrder(const TDataLayerState& items, TDrawOrder order, TDataLayer& layer, TBitmap& bitmap) {
  if (order == TDrawOrder::doNearestInFront)
    layer.DrawNearestInFront(items, bitmap, false);
  else
    layer.Draw(items, bitmap, false);
}

}  // namespace

TDataLayerState TRot3D::DataLayerState() const {
  // The item arrays are passed as views of their first n elements, not as copies: each must hold
  // at least n, and the state must not be used after their storage changes.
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

TPictureState TRot3D::PictureState() const {
  const bool annotated = FShowTicks || FShowAxisTitles || !FTitle.empty();
  return {
      .Data = DataLayerState(),
      .Width = Width(),
      .Height = Height(),
      .ColorChart = FColorChart,
      .ColorFrame = FColorFrame,
      .ColorDark = FColorDark,
      .ColorShadow = FColorShadow,
      .ColorHighlight = FColorHighlight,
      .ColorCubeFrame = FColorCubeFrame,
      .ColorCubeHidLin = FColorCubeHidLin,
      .ColorCubeFaceLow = FColorCubeFaceLow,
      .ColorCubeFaceHigh = FColorCubeFaceHigh,
      .FrameStyle = FFrameStyle,
      .BoundBoxStyle = FBoundBoxStyle,
      .BoxCorners = FBoxCorners,
      .ShowAxes = FShowAxes,
      .AxSize = FAxSize,
      .DrawOrder = FDrawOrder,
      .ShowTicks = FShowTicks,
      .ShowAxisTitles = FShowAxisTitles,
      .Title = FTitle,
      .Texts = annotated ? AnnotationTexts() : nullptr,
      .Layout = Layout(),
      .ColorBar = FColorBar,
      .Legend = FLegend,
      .Canvas = FChartBitmap.Canvas().Save(),
  };
}

void TPictureState::SetView(double angleX, double angleY, double angleZ, double magnification) {
  Data.ViewDistance = TRot3D::ViewDistanceFor(magnification);
  // A NaN or infinite angle leaves the old rotation in place, while the new distance still
  // applies.
  if (std::isfinite(angleX) && std::isfinite(angleY) && std::isfinite(angleZ))
    Data.RotMatrix = TRot3D::RotMatrixFor(angleX, angleY, angleZ);
}

void DrawPicture(const TPictureState& state, TBitmap& bitmap, TDataLayer& layer) {
  DrawPicture(state, bitmap, [&](TBitmap& target) { DrawItemsInOrder(state.Data, state.DrawOrder, layer, target); });
}

void DrawPicture(const TPictureState& state, TBitmap& bitmap, const TRot3D::TDataStep& drawData) {
  ClearPicture(state, bitmap);
  DrawChart(state, bitmap, drawData);
  DrawAnnotations(state, bitmap);
  DrawKeys(state, bitmap);
  // The frame goes last so that the chart, the annotations and the keys cannot cover it.
  DrawFrame(state, bitmap);
}

void TRot3D::DrawItems(const TDataLayerState& items, TBitmap& bitmap) {
  DrawItemsInOrder(items, FDrawOrder, FDataLayer, bitmap);
}

const TBitmap& TRot3D::DrawPicture() {
  return DrawPicture([this](TBitmap& bitmap) { DrawItems(DataLayerState(), bitmap); });
}

const TBitmap& TRot3D::DrawPicture(const TDataStep& drawData) {
  // The qualifier is needed because the member functions of the same name hide the free ones.
  rot3d::DrawPicture(PictureState(), FChartBitmap, drawData);
  return FChartBitmap;
}

// During a drag under a point budget, the drag's subset where there is one worth drawing.
void TRot3D::Paint() {
  const TDataLayerState all = DataLayerState();
  const std::optional<TDataLayerState> subset =
      ThinsDrag() ? FDragSubset.Thinned(all, static_cast<std::size_t>(FDragPointBudget), ThreadCount()) : std::nullopt;
  FThinned = subset.has_value();
  // Only the data step gets the subset; PictureState still describes all the items. Where Thinned
  // returned nothing, all of them are drawn.
  Canvas().Draw(0, 0, DrawPicture([&](TBitmap& bitmap) { DrawItems(subset.value_or(all), bitmap); }));
}

bool TRot3D::ThinsDrag() const {
  // A budget of zero or less turns thinning off, and a count equal to the budget is drawn whole:
  // with a budget of 1000, thinning starts at 1001 items.
  return FDragging && FDragPointBudget > 0 && FItemCount > static_cast<std::size_t>(FDragPointBudget);
}

}  // namespace rot3d
