// The annotations of a picture (ticks with their values, axis titles, the title), the
// layout that makes room for them, and the fit of the view to the plot.
#include <rot3d/components/Rot3DAnnotation.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/components/Ticks.h>

namespace rot3d {

using platform::TBrushStyle;
using platform::TCanvas;
using platform::TFontStyle;
using platform::TRect;
using platform::TSize;

namespace {

constexpr int TickLength = 4;
constexpr int LabelGap = 2;
constexpr int TitlePad = 3;
constexpr int LabelPoints = 8;
constexpr int TitlePoints = 10;
constexpr double MarginShare = 0.04;
constexpr std::int32_t MinDistance = 400, MaxDistance = 20000;  // ViewDistanceFor's range
constexpr double DistanceNumerator = 2000.0;

int AxisBit(int axis) { return 4 >> axis; }

std::int32_t Coordinate(const TPoint3& p, int axis) { return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z; }

void SetCoordinate(TPoint3& p, int axis, std::int32_t v) { (axis == 0 ? p.X : axis == 1 ? p.Y : p.Z) = v; }

void UseLabelFont(TCanvas& canvas, TColor color) {
  canvas.Font.SetStyle({});
  canvas.Font.SetSize(LabelPoints);
  canvas.Font.SetColor(color);
}

void UseTitleFont(TCanvas& canvas, TColor color) {
  canvas.Font.SetStyle({TFontStyle::fsBold});
  canvas.Font.SetSize(TitlePoints);
  canvas.Font.SetColor(color);
}

// A direction on the screen, of length 1 (or 0 where there is none).
struct TDirection {
  double X = 0, Y = 0;
  static TDirection Of(double dx, double dy) {
    const double length = std::hypot(dx, dy);
    return length < 0.5 ? TDirection{} : TDirection{dx / length, dy / length};
  }
  bool IsNone() const { return X == 0 && Y == 0; }
};

// The text rectangle of `size` placed beyond `anchor` in direction `out`, clear of it by
// LabelGap: the nearest point of the rectangle lies that far from the anchor.
TRect PlaceBeyond(TPoint anchor, TDirection out, TSize size) {
  const double reach = LabelGap + std::fabs(out.X) * size.Width / 2.0 + std::fabs(out.Y) * size.Height / 2.0;
  const int cx = RoundHalfEven(anchor.X + out.X * reach), cy = RoundHalfEven(anchor.Y + out.Y * reach);
  const int left = cx - size.Width / 2, top = cy - size.Height / 2;
  return {left, top, left + size.Width, top + size.Height};
}

bool Overlap(const TRect& a, const TRect& b) { return !platform::Intersect(a, b).IsEmpty(); }

// One axis's ticks: the values, their labels and the line they stand on in model units.
struct TAxisTicks {
  TTicks Ticks;
  std::vector<std::string> Labels;
};

// The data range that a line of the model from `low` to `high` on the axis covers.
TAxisTicks TicksBetween(const TAxisMap& map, double low, double high) {
  TAxisTicks result;
  if (!map.HasData()) return result;
  double lo = map.ToData(low), hi = map.ToData(high);
  if (map.Min == map.Max) lo = hi = map.Min;  // one value: it alone, where it lies
  result.Ticks = ChooseTicks(std::min(lo, hi), std::max(lo, hi));
  result.Labels = TickLabels(result.Ticks);
  return result;
}

// The model span that carries an axis's ticks: its box edge, or the drawn axis.
struct TTickLine {
  TPoint3 From;  // the point at the low end of the span
  std::int32_t Low = 0, High = 0;
};

TPoint Project(const TRot3D& chart, const TPoint3& p) { return chart.ProjectPoint(p.X, p.Y, p.Z); }

class TAnnotator {
 public:
  explicit TAnnotator(const TRot3D& chart) : FChart(chart) {}

  bool WithBox() const { return FChart.BoundBoxStyle() != TBoundingBox::bbNone; }

  TTickLine TickLine(int axis, const std::array<TBoxEdge, 3>& edges) const {
    if (WithBox()) {
      const auto& corners = FChart.BoxCorners();
      const TPoint3& from = corners[static_cast<std::size_t>(edges[axis].From)];
      return {from, Coordinate(from, axis), Coordinate(corners[static_cast<std::size_t>(edges[axis].To)], axis)};
    }
    return {{}, 0, FChart.AxSize()};
  }

  TAxisTicks Ticks(int axis, const TTickLine& line) const {
    return TicksBetween(FChart.AxisMap(axis), line.Low, line.High);
  }

  // Where a tick of `value` meets its line, in model units.
  TPoint3 TickPoint(int axis, const TTickLine& line, double value) const {
    TPoint3 p = line.From;
    const TAxisMap& map = FChart.AxisMap(axis);
    const double model = map.Min == map.Max ? 0 : map.ToModel(value);
    SetCoordinate(p, axis, RoundHalfEven(std::clamp(model, double(std::min(line.Low, line.High)),
                                                    double(std::max(line.Low, line.High)))));
    return p;
  }

  // The way ticks point from their line: away from the box's middle; without a box, square
  // to the axis and away from the other two.
  TDirection Outward(int axis, const TTickLine& line) const {
    TPoint3 far = line.From;
    SetCoordinate(far, axis, line.High);
    const TPoint a = Project(FChart, line.From), b = Project(FChart, far);
    const TDirection along = TDirection::Of(b.X - a.X, b.Y - a.Y);
    TDirection out;
    if (WithBox()) {
      const auto& c = FChart.BoxCorners();
      const TPoint lo = Project(FChart, c[0]), hi = Project(FChart, c[7]);
      out = TDirection::Of((a.X + b.X) / 2.0 - (lo.X + hi.X) / 2.0, (a.Y + b.Y) / 2.0 - (lo.Y + hi.Y) / 2.0);
    } else {
      TPoint3 others;
      for (int k = 0; k < 3; ++k)
        if (k != axis) SetCoordinate(others, k, FChart.AxSize());
      const TPoint o = Project(FChart, others);
      out = TDirection::Of(FChart.CentX() - o.X, FChart.CentY() - o.Y);
    }
    if (!along.IsNone()) {  // square to the line, on the side `out` points to
      const TDirection square{-along.Y, along.X};
      const double side = square.X * out.X + square.Y * out.Y;
      out = side < 0 ? TDirection{-square.X, -square.Y} : square;
    }
    return out.IsNone() ? TDirection{0, 1} : out;
  }

  // The model point an axis's title stands at: the end of the drawn axis, else the box's.
  TPoint3 TitlePoint(int axis) const {
    TPoint3 p;
    SetCoordinate(p, axis, FChart.ShowAxes() ? FChart.AxSize() : Coordinate(FChart.BoxCorners()[7], axis));
    return p;
  }

  TDirection TitleDirection(const TPoint3& end) const {
    const TPoint e = Project(FChart, end);
    const TDirection d = TDirection::Of(e.X - FChart.CentX(), e.Y - FChart.CentY());
    return d.IsNone() ? TDirection{M_SQRT1_2, -M_SQRT1_2} : d;
  }

 private:
  const TRot3D& FChart;
};

// The canvas attributes the annotations change, put back afterwards, so that the
// pictures that follow see the canvas as the data layer and the frame left it.
class TCanvasKeeper {
 public:
  explicit TCanvasKeeper(TCanvas& canvas)
      : FCanvas(canvas), FPen(canvas.Pen), FBrush(canvas.Brush), FFont(canvas.Font), FPenPos(canvas.PenPos()) {}
  ~TCanvasKeeper() {
    FCanvas.Pen = FPen;
    FCanvas.Brush = FBrush;
    FCanvas.Font = FFont;
    FCanvas.MoveTo(FPenPos.X, FPenPos.Y);
  }
  TCanvasKeeper(const TCanvasKeeper&) = delete;
  TCanvasKeeper& operator=(const TCanvasKeeper&) = delete;

 private:
  TCanvas& FCanvas;
  platform::TPen FPen;
  platform::TBrush FBrush;
  platform::TFont FFont;
  TPoint FPenPos;
};

}  // namespace

std::array<TBoxEdge, 3> TickEdges(const TRot3D& chart) {
  const auto& m = chart.RotMatrix();
  const auto& corners = chart.BoxCorners();
  const auto depth = [&](int corner) {
    const TPoint3& c = corners[static_cast<std::size_t>(corner)];
    return std::int64_t{m[6]} * c.X + std::int64_t{m[7]} * c.Y + std::int64_t{m[8]} * c.Z;
  };
  // The nearer end of each axis: the low one unless the depth row falls along it.
  const auto frontBit = [&](int axis) { return m[6 + axis] >= 0 ? 0 : AxisBit(axis); };
  std::array<TBoxEdge, 3> edges;
  for (int axis = 0; axis < 3; ++axis) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const int backA = AxisBit(a) ^ frontBit(a), backB = AxisBit(b) ^ frontBit(b);
    const int first = frontBit(a) | backB, second = backA | frontBit(b);
    const int from = depth(second) < depth(first) ? second : first;
    edges[static_cast<std::size_t>(axis)] = {from, from | AxisBit(axis)};
  }
  return edges;
}

TChartLayout TRot3D::Layout() const {
  TChartLayout layout;
  int band = 0;
  if (!FTitle.empty()) {
    TCanvas measure;
    UseTitleFont(measure, FColorCubeFrame);
    band = measure.TextHeight(FTitle) + 2 * TitlePad;
  }
  band = std::min(band, Height());
  layout.Title = {0, 0, Width(), band};
  layout.Plot = {0, band, Width(), Height()};
  return layout;
}

TFit TRot3D::Fitting() const {
  const TAnnotator annotator(*this);
  // The points to fit, rotated but not yet divided by the distance.
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = maxX;
  const auto add = [&](std::int32_t x, std::int32_t y, std::int32_t z) {
    const auto& r = FRotMatrix;
    const double sx = double(r[0]) * x + double(r[1]) * y + double(r[2]) * z;
    const double sy = double(r[3]) * x + double(r[4]) * y + double(r[5]) * z;
    minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy), maxY = std::max(maxY, sy);
  };
  if (annotator.WithBox()) {
    for (const TPoint3& c : FBoxCorners) add(c.X, c.Y, c.Z);
  } else {
    for (std::size_t i = 0; i < FItemCount; ++i)
      if (FItemFlags[i] & DrawKindMask) add(FItemX[i], FItemY[i], FItemZ[i]);
    if (!(minX <= maxX))
      for (const TPoint3& c : FBoxCorners) add(c.X, c.Y, c.Z);
  }
  // Room for the texts beyond the fitted points.
  TCanvas measure;
  UseLabelFont(measure, FColorCubeFrame);
  TSize reach;
  const auto widen = [&](const std::string& text, int beyond) {
    const TSize size = measure.TextExtent(text);
    reach.Width = std::max(reach.Width, size.Width + beyond);
    reach.Height = std::max(reach.Height, size.Height + beyond);
  };
  if (FShowTicks) {
    const auto edges = TickEdges(*this);
    for (int axis = 0; axis < 3; ++axis)
      for (const std::string& label : annotator.Ticks(axis, annotator.TickLine(axis, edges)).Labels)
        widen(label, TickLength + LabelGap);
  }
  if (FShowAxisTitles)
    for (int axis = 0; axis < 3; ++axis) {
      const TPoint3 p = annotator.TitlePoint(axis);
      add(p.X, p.Y, p.Z);
      widen(AxisTitle(axis), LabelGap);
    }

  const TRect plot = Layout().Plot;
  const int margin = RoundHalfEven(MarginShare * std::min(plot.Width(), plot.Height()));
  // A pixel on each side for the rounding of the centre and of the projection.
  const double width = plot.Width() - 2.0 * (margin + reach.Width + 1);
  const double height = plot.Height() - 2.0 * (margin + reach.Height + 1);
  double distance = MaxDistance;
  if (width > 0 && height > 0)
    distance = std::max({std::ceil((maxX - minX) / width), std::ceil((maxY - minY) / height), double(MinDistance)});
  distance = std::min(distance, double(MaxDistance));
  const auto centre = [&](int from, int to, double low, double high, int limit) {
    const double c = (from + to) / 2.0 - (low + high) / 2.0 / distance;
    return static_cast<std::int16_t>(std::clamp(RoundHalfEven(c), 0, limit));
  };
  return {DistanceNumerator / distance, centre(plot.Left, plot.Right, minX, maxX, Width()),
          centre(plot.Top, plot.Bottom, minY, maxY, Height())};
}

void TRot3D::FitView() {
  const TFit fit = Fitting();
  FViewDistance = ViewDistanceFor(fit.Magnification);
  FCentX = fit.CentX;
  FCentY = fit.CentY;
  Repaint();
}

void TRot3D::DrawAnnotations() {
  if (!FShowTicks && !FShowAxisTitles && FTitle.empty()) return;
  TCanvas& canvas = FChartBitmap.Canvas();
  const TCanvasKeeper keep(canvas);
  const TAnnotator annotator(*this);
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  canvas.Pen.Color = FColorCubeFrame;
  UseLabelFont(canvas, FColorCubeFrame);
  const auto text = [&](const TRect& at, const std::string& s) { canvas.TextOut(at.Left, at.Top, s); };

  if (FShowTicks) {
    const auto edges = TickEdges(*this);
    for (int axis = 0; axis < 3; ++axis) {
      const TTickLine line = annotator.TickLine(axis, edges);
      const TAxisTicks ticks = annotator.Ticks(axis, line);
      const TDirection out = annotator.Outward(axis, line);
      std::optional<TRect> last;
      for (std::size_t i = 0; i < ticks.Ticks.Values.size(); ++i) {
        const TPoint at = Project(*this, annotator.TickPoint(axis, line, ticks.Ticks.Values[i]));
        const TPoint end{RoundHalfEven(at.X + out.X * TickLength), RoundHalfEven(at.Y + out.Y * TickLength)};
        canvas.MoveTo(at.X, at.Y);
        canvas.LineTo(end.X, end.Y);
        const TRect place = PlaceBeyond(end, out, canvas.TextExtent(ticks.Labels[i]));
        if (last && Overlap(*last, place)) continue;  // ticks too close on the screen: every other label
        text(place, ticks.Labels[i]);
        last = place;
      }
    }
  }
  if (FShowAxisTitles)
    for (int axis = 0; axis < 3; ++axis) {
      const TPoint3 end = annotator.TitlePoint(axis);
      const std::string title = AxisTitle(axis);
      text(PlaceBeyond(Project(*this, end), annotator.TitleDirection(end), canvas.TextExtent(title)), title);
    }
  if (!FTitle.empty()) {
    UseTitleFont(canvas, FColorCubeFrame);
    const TRect band = Layout().Title;
    const TSize size = canvas.TextExtent(FTitle);
    text({(band.Left + band.Right - size.Width) / 2, band.Top + TitlePad, 0, 0}, FTitle);
  }
}

}  // namespace rot3d
