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

#include "Rot3DGlyphs.h"
#include "Rot3DPicture.h"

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

// The model span that carries an axis's ticks: its box edge, or the drawn axis.
struct TTickLine {
  TPoint3 From;  // the point at the low end of the span
  std::int32_t Low = 0, High = 0;
};

TPoint Project(const TPictureState& state, const TPoint3& p) { return state.ProjectPoint(p.X, p.Y, p.Z); }

class TAnnotator {
 public:
  explicit TAnnotator(const TPictureState& state) : FState(state) {}

  bool WithBox() const { return FState.BoundBoxStyle != TBoundingBox::bbNone; }

  TTickLine TickLine(int axis, const std::array<TBoxEdge, 3>& edges) const {
    if (WithBox()) {
      const auto& corners = FState.BoxCorners;
      const TPoint3& from = corners[static_cast<std::size_t>(edges[axis].From)];
      return {from, Coordinate(from, axis), Coordinate(corners[static_cast<std::size_t>(edges[axis].To)], axis)};
    }
    return {{}, 0, FState.AxSize};
  }

  // Where a tick at `model` on the axis meets its line.
  static TPoint3 TickPoint(int axis, const TTickLine& line, std::int32_t model) {
    TPoint3 p = line.From;
    SetCoordinate(p, axis, model);
    return p;
  }

  // The way ticks point from their line: away from the box's middle; without a box, square
  // to the axis and away from the other two.
  TDirection Outward(int axis, const TTickLine& line) const {
    TPoint3 far = line.From;
    SetCoordinate(far, axis, line.High);
    const TPoint a = Project(FState, line.From), b = Project(FState, far);
    const TDirection along = TDirection::Of(b.X - a.X, b.Y - a.Y);
    TDirection out;
    if (WithBox()) {
      const auto& c = FState.BoxCorners;
      const TPoint lo = Project(FState, c[0]), hi = Project(FState, c[7]);
      out = TDirection::Of((a.X + b.X) / 2.0 - (lo.X + hi.X) / 2.0, (a.Y + b.Y) / 2.0 - (lo.Y + hi.Y) / 2.0);
    } else {
      TPoint3 others;
      for (int k = 0; k < 3; ++k)
        if (k != axis) SetCoordinate(others, k, FState.AxSize);
      const TPoint o = Project(FState, others);
      out = TDirection::Of(FState.Data.CentX - o.X, FState.Data.CentY - o.Y);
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
    SetCoordinate(p, axis, FState.ShowAxes ? FState.AxSize : Coordinate(FState.BoxCorners[7], axis));
    return p;
  }

  TDirection TitleDirection(const TPoint3& end) const {
    const TPoint e = Project(FState, end);
    const TDirection d = TDirection::Of(e.X - FState.Data.CentX, e.Y - FState.Data.CentY);
    return d.IsNone() ? TDirection{M_SQRT1_2, -M_SQRT1_2} : d;
  }

 private:
  const TPictureState& FState;
};

}  // namespace

// A text as TextOut draws it with a clear brush: its cell's size and the pixels its
// glyphs ink, from the cell's top-left corner, drawn once into a bitmap of their own so
// that each picture only sets those pixels.
struct TTextStamp {
  TSize Size;
  std::vector<TPoint> Ink;
  TRect InkBounds;  // of the ink, from the cell's top-left corner

  static TTextStamp Of(const std::string& text, bool title) {
    TTextStamp stamp;
    TCanvas measure;
    title ? UseTitleFont(measure, platform::clBlack) : UseLabelFont(measure, platform::clBlack);
    stamp.Size = measure.TextExtent(text);
    // Room around the cell for glyphs that reach beyond it.
    const int room = stamp.Size.Height;
    platform::TBitmap bitmap(stamp.Size.Width + 2 * room, stamp.Size.Height + 2 * room);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.SetColor(platform::clWhite);
    canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
    canvas.Font = measure.Font;
    canvas.Brush.SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(room, room, text);
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (canvas.Pixel(x, y) != platform::clWhite) stamp.Ink.push_back({x - room, y - room});
    for (const TPoint& p : stamp.Ink)
      stamp.InkBounds = p == stamp.Ink.front() ? TRect{p.X, p.Y, p.X + 1, p.Y + 1}
                                               : TRect{std::min(stamp.InkBounds.Left, p.X), std::min(stamp.InkBounds.Top, p.Y),
                                                       std::max(stamp.InkBounds.Right, p.X + 1),
                                                       std::max(stamp.InkBounds.Bottom, p.Y + 1)};
    return stamp;
  }

  // With the top-left corner of its cell at `at`, in the pixel value of a colour. Pictures
  // on several threads stamp the same texts, so drawing changes nothing of the stamp.
  void Draw(TCanvas& canvas, TPoint at, std::uint32_t pixel) const;
};

void TTextStamp::Draw(TCanvas& canvas, TPoint at, std::uint32_t pixel) const {
  const platform::TPixelView& view = canvas.View();
  at = {at.X + view.Origin.X, at.Y + view.Origin.Y};
  const TRect ink{at.X + InkBounds.Left, at.Y + InkBounds.Top, at.X + InkBounds.Right, at.Y + InkBounds.Bottom};
  if (platform::Intersect(ink, view.Clip) == ink) {  // wholly inside: no pixel needs the clip
    std::uint32_t* const origin = view.Bits + static_cast<std::ptrdiff_t>(at.Y) * view.Stride + at.X;
    for (const TPoint& p : Ink) origin[static_cast<std::ptrdiff_t>(p.Y) * view.Stride + p.X] = pixel;
  } else {
    for (const TPoint& p : Ink) PutPixel(view, at.X + p.X, at.Y + p.Y, pixel);
  }
}

// What the texts of the annotations depend on, and the texts: the ticks of each axis
// (their places on the axis in model units and their labels), the axis titles and the
// title, made again only when what they depend on changes.
class TAnnotationTexts {
 public:
  struct TInputs {
    std::array<TAxisMap, 3> Maps;
    std::array<std::int32_t, 3> Low{}, High{};  // each axis's span of ticks in model units
    bool Ticks = false, AxisTitles = false;
    std::array<std::string, 3> AxisTitleTexts;
    std::string Title;
    friend bool operator==(const TInputs&, const TInputs&) = default;
  };

  struct TAxisTicks {
    std::vector<std::int32_t> Model;
    std::vector<TTextStamp> Labels;
  };

  explicit TAnnotationTexts(const TInputs& inputs) : Inputs(inputs) {
    for (int axis = 0; axis < 3 && inputs.Ticks; ++axis) Ticks[axis] = AxisTicks(axis);
    for (int axis = 0; axis < 3 && inputs.AxisTitles; ++axis) {
      AxisTitles[axis] = TTextStamp::Of(inputs.AxisTitleTexts[axis], false);
      Widen(AxisTitles[axis].Size, LabelGap);
    }
    if (!inputs.Title.empty()) Title = TTextStamp::Of(inputs.Title, true);
  }

  TInputs Inputs;
  std::array<TAxisTicks, 3> Ticks;
  std::array<TTextStamp, 3> AxisTitles;
  TTextStamp Title;
  TSize Reach;  // how far the texts reach beyond the points they stand at, at the most

 private:
  // The ticks of the data range that the axis's span covers; an axis of one value has
  // that value alone, where it lies.
  TAxisTicks AxisTicks(int axis) {
    TAxisTicks result;
    const TAxisMap& map = Inputs.Maps[axis];
    if (!map.HasData()) return result;
    const std::int32_t low = std::min(Inputs.Low[axis], Inputs.High[axis]);
    const std::int32_t high = std::max(Inputs.Low[axis], Inputs.High[axis]);
    const bool oneValue = map.Min == map.Max;
    const double lo = oneValue ? map.Min : map.ToData(low), hi = oneValue ? map.Min : map.ToData(high);
    const TTicks ticks = ChooseTicks(std::min(lo, hi), std::max(lo, hi));
    const std::vector<std::string> labels = TickLabels(ticks);
    for (std::size_t i = 0; i < ticks.Values.size(); ++i) {
      const double model = oneValue ? 0 : map.ToModel(ticks.Values[i]);
      result.Model.push_back(RoundHalfEven(std::clamp(model, double(low), double(high))));
      result.Labels.push_back(TTextStamp::Of(labels[i], false));
      Widen(result.Labels.back().Size, TickLength + LabelGap);
    }
    return result;
  }

  void Widen(TSize size, int beyond) {
    Reach.Width = std::max(Reach.Width, size.Width + beyond);
    Reach.Height = std::max(Reach.Height, size.Height + beyond);
  }
};

const std::shared_ptr<const TAnnotationTexts>& TRot3D::AnnotationTexts() const {
  TAnnotationTexts::TInputs inputs{FAxisMaps, {}, {}, FShowTicks, FShowAxisTitles, {}, FTitle};
  const bool withBox = FBoundBoxStyle != TBoundingBox::bbNone;
  for (int axis = 0; axis < 3; ++axis) {
    inputs.Low[axis] = withBox ? Coordinate(FBoxCorners[0], axis) : 0;
    inputs.High[axis] = withBox ? Coordinate(FBoxCorners[7], axis) : FAxSize;
    if (FShowAxisTitles) inputs.AxisTitleTexts[axis] = AxisTitle(axis);
  }
  if (!FAnnotationTexts || !(FAnnotationTexts->Inputs == inputs))
    FAnnotationTexts = std::make_shared<TAnnotationTexts>(inputs);
  return FAnnotationTexts;
}

namespace {

std::array<TBoxEdge, 3> TickEdgesOf(const std::array<std::int32_t, 9>& m, const std::array<TPoint3, 8>& corners) {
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

}  // namespace

std::array<TBoxEdge, 3> TickEdges(const TRot3D& chart) { return TickEdgesOf(chart.RotMatrix(), chart.BoxCorners()); }

TChartLayout TRot3D::Layout() const {
  TChartLayout layout;
  const int band = FTitle.empty() ? 0 : std::min(AnnotationTexts()->Title.Size.Height + 2 * TitlePad, Height());
  const int keys = std::clamp(KeysWidth(), 0, Width() / 2);
  layout.Title = {0, 0, Width(), band};
  layout.Plot = {0, band, Width() - keys, Height()};
  layout.Keys = {Width() - keys, band, Width(), Height()};
  return layout;
}

TFit TRot3D::Fitting() const {
  const TPictureState state = PictureState();
  const TAnnotator annotator(state);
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
  if (FShowAxisTitles)
    for (int axis = 0; axis < 3; ++axis) {
      const TPoint3 p = annotator.TitlePoint(axis);
      add(p.X, p.Y, p.Z);
    }
  const TSize reach = AnnotationTexts()->Reach;  // room for the texts beyond the fitted points

  const TRect plot = state.Layout.Plot;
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

void DrawAnnotations(const TPictureState& state, platform::TBitmap& bitmap) {
  if (!state.ShowTicks && !state.ShowAxisTitles && state.Title.empty()) return;
  TCanvas& canvas = bitmap.Canvas();
  // Put back afterwards, so that later pictures see the canvas as the data layer and the
  // frame leave it.
  const platform::TCanvasState before = canvas.Save();
  const TAnnotationTexts& texts = *state.Texts;
  const TAnnotator annotator(state);
  canvas.Pen.Color = state.ColorCubeFrame;
  const std::uint32_t ink = platform::ColorToPixel(state.ColorCubeFrame);
  const auto stamp = [&](const TTextStamp& text, const TRect& place) { text.Draw(canvas, {place.Left, place.Top}, ink); };
  if (state.ShowTicks) {
    const auto edges = TickEdgesOf(state.Data.RotMatrix, state.BoxCorners);
    for (int axis = 0; axis < 3; ++axis) {
      const TTickLine line = annotator.TickLine(axis, edges);
      const TAnnotationTexts::TAxisTicks& ticks = texts.Ticks[axis];
      const TDirection out = annotator.Outward(axis, line);
      std::optional<TRect> last;
      for (std::size_t i = 0; i < ticks.Model.size(); ++i) {
        const TPoint at = Project(state, TAnnotator::TickPoint(axis, line, ticks.Model[i]));
        const TPoint end{RoundHalfEven(at.X + out.X * TickLength), RoundHalfEven(at.Y + out.Y * TickLength)};
        canvas.MoveTo(at.X, at.Y);
        canvas.LineTo(end.X, end.Y);
        const TRect place = PlaceBeyond(end, out, ticks.Labels[i].Size);
        if (last && Overlap(*last, place)) continue;  // ticks too close on the screen: every other label
        stamp(ticks.Labels[i], place);
        last = place;
      }
    }
  }
  if (state.ShowAxisTitles)
    for (int axis = 0; axis < 3; ++axis) {
      const TPoint3 end = annotator.TitlePoint(axis);
      stamp(texts.AxisTitles[axis], PlaceBeyond(Project(state, end), annotator.TitleDirection(end), texts.AxisTitles[axis].Size));
    }
  if (!state.Title.empty()) stamp(texts.Title, {(state.Width - texts.Title.Size.Width) / 2, TitlePad, 0, 0});
  canvas.Restore(before);
}

}  // namespace rot3d
