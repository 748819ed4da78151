// The widget's data calls, and the points under the pointer: hover, selection, tooltip.
#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <rot3d/platform/ColorText.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/widgets/Rot3DWidget.h>

namespace rot3d {
namespace {

// Points go to the chart's bulk append in batches of this many, as doubles.
constexpr std::size_t Batch = 8192;
// The ring around a selected mark: its radius and pen width, in pixels of the widget.
constexpr int RingRadius = 6;
constexpr int RingWidth = 2;

// A mark outside a byte goes to the nearest end instead of wrapping: 300 becomes 255, where a bare
// cast would make it 44, and -5 becomes 0.
std::uint8_t MarkCode(int mark) { return static_cast<std::uint8_t>(std::clamp(mark, 0, 255)); }

// The span only looks into the list's own storage, so the list has to outlive it and stay
// unchanged meanwhile. An empty list gives an empty span.
template <class T>
std::span<const T> SpanOf(const QList<T>& list) {
  return {list.constData(), std::size_t(list.size())};
}

// Throws with a text such as "point colours: 3 for 4 points". The callers run it before
// ChangeData, so a refused call leaves the chart, the selection and the hover as they were.
void CheckCount(std::size_t given, std::size_t points, const char* what) {
  if (given != points)
    throw std::invalid_argument(std::string(what) + ": " + std::to_string(given) + " for " + std::to_string(points) +
                                " points");
}

// The scale of a colour map over a range, by default the values' own, refusing what does
// not fit.
platform::TColorScale ValueScale(std::size_t points, std::span<const double> values, const QString& colorMap,
                                 std::optional<std::array<double, 2>> range = {}, bool logarithmic = false) {
  // Checked before the map and the range are worked out, so a wrong count is what gets reported
  // first.
  CheckCount(values.size(), points, "colour by value: values");
  const platform::TColorMap map(colorMap.toStdString());
  if (!range) range = platform::TColorScale::RangeOf(values.data(), 1, values.size(), false);
  return platform::TColorScale(map, (*range)[0], (*range)[1], logarithmic);
}

// Both forms keep the order and the count, so colour i still belongs to point i when the points
// are appended.
std::vector<TColor> ChartColors(const QList<QColor>& colors) {
  std::vector<TColor> chart;
  chart.reserve(std::size_t(colors.size()));
  for (const QColor& color : colors) chart.push_back(qt::FromQColor(color));
  return chart;
}

std::vector<TColor> ChartColors(std::span<const QRgb> colors) {
  std::vector<TColor> chart(colors.size());
  // The vector already has its full size, because transform writes over elements and doesn't add
  // them.
  std::transform(colors.begin(), colors.end(), chart.begin(), &platform::ColorOfRgb);
  return chart;
}

}  // namespace

// Data.

void Rot3DWidget::setPoints(const QList<QVector3D>& points, const QColor& color, int mark) {
  setPoints(SpanOf(points), color, mark);
}
void Rot3DWidget::setPoints(std::span<const QVector3D> points, const QColor& color, int mark) {
  // The clearing and the appending run as one call inside ChangeData, so the view is fitted or
  // painted once, with the new points in place. The selection is dropped because its numbers
  // counted the old points.
  ChangeData(
      [&] {
        FChart->ClearData();
        AppendPoints(points, color, mark);
      },
      false);
}
void Rot3DWidget::setPoints(std::span<const double> xyz, const QColor& color, int mark) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);  // refused before anything changes
  ChangeData(
      [&] {
        FChart->ClearData();
        FChart->AddMarkedPoints(points, MarkCode(mark), qt::FromQColor(color));
      },
      false);
}
void Rot3DWidget::addPoints(const QList<QVector3D>& points, const QColor& color, int mark) {
  addPoints(SpanOf(points), color, mark);
}
// Nothing is cleared here, so the selection is kept, unlike in setPoints.
void Rot3DWidget::addPoints(std::span<const QVector3D> points, const QColor& color, int mark) {
  ChangeData([&] { AppendPoints(points, color, mark); }, true);
}
void Rot3DWidget::addPoints(std::span<const double> xyz, const QColor& color, int mark) {
  // Built outside the lambda, so bad input is refused before ChangeData has touched anything.
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  ChangeData([&] { FChart->AddMarkedPoints(points, MarkCode(mark), qt::FromQColor(color)); }, true);
}
void Rot3DWidget::addLine(const QVector3D& from, const QVector3D& to, const QColor& color) {
  ChangeData(
      [&] {
        // AddLine takes no colour of its own, so the chart's data colour has to be set before it.
        FChart->SetDataColor(qt::FromQColor(color));
        FChart->AddLine(from.x(), from.y(), from.z(), to.x(), to.y(), to.z());
      },
      true);
}
void Rot3DWidget::setPointsByValue(const QList<QVector3D>& points, const QList<double>& values,
                                   const QString& colorMap, int mark) {
  setPointsByValue(SpanOf(points), SpanOf(values), colorMap, mark);
}
void Rot3DWidget::setPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                                   const QString& colorMap, int mark) {
  // The range is that of the values given, and the scale is ready before the old points are
  // cleared, so a throw here loses nothing.
  const platform::TColorScale scale = ValueScale(points.size(), values, colorMap);
  ChangeData(
      [&] {
        FChart->ClearData();
        AppendPointsByValue(points, values, scale, mark);
      },
      false);
}
void Rot3DWidget::addPointsByValue(const QList<QVector3D>& points, const QList<double>& values,
                                   const QString& colorMap, int mark) {
  addPointsByValue(SpanOf(points), SpanOf(values), colorMap, mark);
}
void Rot3DWidget::addPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                                   const QString& colorMap, int mark) {
  // The scale covers the new values alone, not those of points added before. After one call with
  // values 0 to 10 and another with 0 to 100, the value 10 is at the top of the first scale but
  // only a tenth of the way up the second. The overloads with low and high keep several calls on
  // one scale.
  const platform::TColorScale scale = ValueScale(points.size(), values, colorMap);
  ChangeData([&] { AppendPointsByValue(points, values, scale, mark); }, true);
}
void Rot3DWidget::setPoints(const QList<QVector3D>& points, const QList<QColor>& colors, int mark) {
  // The append later takes a slice of the colours for each batch of points, which is within bounds
  // only if the two counts agree.
  CheckCount(std::size_t(colors.size()), std::size_t(points.size()), "point colours");
  const std::vector<TColor> chart = ChartColors(colors);
  ChangeData(
      [&] {
        FChart->ClearData();
        AppendPoints(SpanOf(points), chart, mark);
      },
      false);
}
void Rot3DWidget::setPoints(std::span<const double> xyz, std::span<const QRgb> colors, int mark) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  // Compared with the number of points, not of doubles: 12 doubles are 4 points and need 4
  // colours.
  CheckCount(colors.size(), points.Count, "point colours");
  const std::vector<TColor> chart = ChartColors(colors);
  ChangeData(
      [&] {
        FChart->ClearData();
        FChart->AddMarkedPoints(points, MarkCode(mark), std::span<const TColor>(chart));
      },
      false);
}
void Rot3DWidget::addPoints(const QList<QVector3D>& points, const QList<QColor>& colors, int mark) {
  CheckCount(std::size_t(colors.size()), std::size_t(points.size()), "point colours");
  const std::vector<TColor> chart = ChartColors(colors);
  ChangeData([&] { AppendPoints(SpanOf(points), chart, mark); }, true);
}
void Rot3DWidget::addPoints(std::span<const double> xyz, std::span<const QRgb> colors, int mark) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  CheckCount(colors.size(), points.Count, "point colours");
  const std::vector<TColor> chart = ChartColors(colors);
  ChangeData([&] { FChart->AddMarkedPoints(points, MarkCode(mark), std::span<const TColor>(chart)); }, true);
}
void Rot3DWidget::setPointsByValue(std::span<const double> xyz, std::span<const double> values,
                                   const QString& colorMap, int mark) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  const platform::TColorScale scale = ValueScale(points.Count, values, colorMap);
  ChangeData(
      [&] {
        FChart->ClearData();
        FChart->AddMarkedPoints(points, MarkCode(mark), values, scale);
      },
      false);
}
void Rot3DWidget::addPointsByValue(std::span<const double> xyz, std::span<const double> values,
                                   const QString& colorMap, int mark) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  const platform::TColorScale scale = ValueScale(points.Count, values, colorMap);
  ChangeData([&] { FChart->AddMarkedPoints(points, MarkCode(mark), values, scale); }, true);
}
void Rot3DWidget::setPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                                   const QString& colorMap, double low, double high, int mark, bool logarithmic) {
  // With low and high given, the values have no say in the range, so calls with the same map,
  // limits and logarithmic flag colour equal values alike.
  const platform::TColorScale scale = ValueScale(points.size(), values, colorMap, {{low, high}}, logarithmic);
  ChangeData(
      [&] {
        FChart->ClearData();
        AppendPointsByValue(points, values, scale, mark);
      },
      false);
}
void Rot3DWidget::setPointsByValue(std::span<const double> xyz, std::span<const double> values,
                                   const QString& colorMap, double low, double high, int mark, bool logarithmic) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  const platform::TColorScale scale = ValueScale(points.Count, values, colorMap, {{low, high}}, logarithmic);
  ChangeData(
      [&] {
        FChart->ClearData();
        FChart->AddMarkedPoints(points, MarkCode(mark), values, scale);
      },
      false);
}
void Rot3DWidget::addPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                                   const QString& colorMap, double low, double high, int mark, bool logarithmic) {
  const platform::TColorScale scale = ValueScale(points.size(), values, colorMap, {{low, high}}, logarithmic);
  ChangeData([&] { AppendPointsByValue(points, values, scale, mark); }, true);
}
void Rot3DWidget::addPointsByValue(std::span<const double> xyz, std::span<const double> values,
                                   const QString& colorMap, double low, double high, int mark, bool logarithmic) {
  const TPointArrays points = TPointArrays::Interleaved(xyz);
  const platform::TColorScale scale = ValueScale(points.Count, values, colorMap, {{low, high}}, logarithmic);
  ChangeData([&] { FChart->AddMarkedPoints(points, MarkCode(mark), values, scale); }, true);
}
void Rot3DWidget::clearData() {
  // Goes through ChangeData as well, so the picker, the selection and the hovered point are reset
  // along with the data.
  ChangeData([&] { FChart->ClearData(); }, false);
}

namespace {

// In batches, as doubles: the chart's bulk append reads arrays of doubles.
template <class Append>
void InBatches(std::span<const QVector3D> points, const Append& append) {
  // One buffer serves all the batches. It is reserved for the largest of them, at most 3 * 8192 =
  // 24576 doubles, and clear keeps that capacity, so later rounds don't allocate it again.
  std::vector<double> xyz;
  xyz.reserve(3 * std::min(points.size(), Batch));
  // 20000 points go out in three batches, starting at 0, 8192 and 16384, the last with 3616
  // points. With no points append isn't called at all, so setPoints with an empty list just clears
  // the chart.
  for (std::size_t start = 0; start < points.size(); start += Batch) {
    xyz.clear();
    for (const QVector3D& p : points.subspan(start, std::min(Batch, points.size() - start)))
      xyz.insert(xyz.end(), {double(p.x()), double(p.y()), double(p.z())});
    // The start goes along so that the caller can cut the matching part out of its colours or
    // values.
    append(start, TPointArrays::Interleaved(xyz));
  }
}

}  // namespace

// One colour serves every batch, so the start of the batch isn't needed.
void Rot3DWidget::AppendPoints(std::span<const QVector3D> points, const QColor& color, int mark) {
  InBatches(points, [&](std::size_t, const TPointArrays& batch) {
    FChart->AddMarkedPoints(batch, MarkCode(mark), qt::FromQColor(color));
  });
}

void Rot3DWidget::AppendPoints(std::span<const QVector3D> points, std::span<const TColor> colors, int mark) {
  InBatches(points, [&](std::size_t start, const TPointArrays& batch) {
    // The slice runs in step with the points: the batch starting at 8192 takes its colours from
    // number 8192 on. subspan doesn't check its bounds, so there must be a colour for each point;
    // the callers here make sure with CheckCount.
    FChart->AddMarkedPoints(batch, MarkCode(mark), colors.subspan(start, batch.Count));
  });
}

// Every batch is coloured by the same scale, made beforehand from the whole set, so no colour step
// shows where one batch ends and the next begins. The values need the same count as the points,
// which ValueScale has checked for the callers here.
void Rot3DWidget::AppendPointsByValue(std::span<const QVector3D> points, std::span<const double> values,
                                      const platform::TColorScale& scale, int mark) {
  InBatches(points, [&](std::size_t start, const TPointArrays& batch) {
    FChart->AddMarkedPoints(batch, MarkCode(mark), values.subspan(start, batch.Count), scale);
  });
}

// The one path for all changes of data in these calls. The order matters: the size is brought up
// to date first, then the data changes, then what referred to the old data is dropped, and only
// then is the view fitted or painted. If call throws, none of the later steps run and no
// dataChanged is sent.
void Rot3DWidget::ChangeData(const std::function<void()>& call, bool keepSelection) {
  FollowSize();
  call();
  FChart->MakeVisible();
  // Anything the picker kept was worked out from the old data, so it goes before the next pointAt.
  FPicker.Reset();
  // This and Hover may send their own signals, which therefore reach listeners before the view is
  // fitted and before dataChanged.
  if (!keepSelection) setSelectedPoints({});
  // The point under a resting pointer may be another one now, so none counts as hovered until the
  // mouse moves again.
  Hover(-1);
  if (FFit)
    Change([&] { FChart->FitView(); });
  else
    FChart->Paint();
  // Sent last, so listeners find the new data, the cleared hover and the fitted view all in place.
  emit dataChanged();
}

// The points under the pointer.

qsizetype Rot3DWidget::pointAt(QPointF position, int radius) const {
  const QPoint at = chartPixelAt(position);
  const auto item = FPicker.Pick(*FChart, at.x(), at.y(), radius);
  return item ? qsizetype(*item) : -1;
}

// Signals only a change, so moving about within one mark sends a single pointHovered. The value -1
// means that no point is hovered.
void Rot3DWidget::Hover(qsizetype item) {
  if (item == FHovered) return;
  FHovered = item;
  emit pointHovered(item);
}

// Lists are compared in order, so {1, 2} after {2, 1} counts as a change. The numbers aren't
// checked here; DrawSelection skips those that don't fit the data. An equal list returns early,
// with no repaint and no signal.
void Rot3DWidget::setSelectedPoints(const QList<qsizetype>& items) {
  if (items == FSelected) return;
  FSelected = items;
  update();
  emit selectedPointsChanged(FSelected);
}

// With 3 and 5 selected, a toggle at 5 leaves 3, and a toggle at 7 gives 3, 5 and 7. A plain click
// at 7 leaves just 7. A click on no point empties the selection, but with toggle it changes
// nothing.
void Rot3DWidget::SelectAt(QPointF position, bool toggle) {
  const qsizetype item = pointAt(position);
  QList<qsizetype> selected = toggle ? FSelected : QList<qsizetype>();
  if (item >= 0) {
    // removeOne both looks for the item and takes it out; only when it wasn't there is it
    // appended.
    if (!toggle || !selected.removeOne(item)) selected.append(item);
  }
  setSelectedPoints(selected);
}

void Rot3DWidget::DrawSelection(QPainter& painter, const QRect& area) {
  if (FSelected.isEmpty()) return;
  painter.save();
  // Keeps the rings of marks near the edge from running out of the area; restore takes the clip
  // off again.
  painter.setClipRect(area);
  painter.setPen(QPen(palette().highlight().color(), RingWidth));
  painter.setBrush(Qt::NoBrush);
  for (const qsizetype item : FSelected) {
    // The selection can hold numbers past the end, since setSelectedPoints accepts any and the
    // items may have become fewer. The negative test comes first because the cast would turn -1
    // into a huge number.
    if (item < 0 || std::size_t(item) >= FChart->ItemCount()) continue;
    const TPoint at = TPointPicker::ScreenPosition(*FChart, std::size_t(item));
    // The half puts the ring on the middle of the pixel: pixel 10 reaches from 10 to 11, so its
    // centre is at 10.5.
    painter.drawEllipse(QPointF(at.X + 0.5, at.Y + 0.5), RingRadius, RingRadius);
  }
  painter.restore();
}

// "Point 12: x 1.5, y -2, z 0.25", the item counted from 1 as a user counts.
QString Rot3DWidget::PointText(qsizetype item) const {
  // The list isn't checked here, so the caller must make sure that the item is within DataList, as
  // event does.
  const DataItem point = FChart->DataList()[std::size_t(item)];
  return tr("Point %1: x %2, y %3, z %4")
      .arg(item + 1)
      .arg(point.X, 0, 'g', QLocale::FloatingPointShortest)
      .arg(point.Y, 0, 'g', QLocale::FloatingPointShortest)
      .arg(point.Z, 0, 'g', QLocale::FloatingPointShortest);
}

// Handles tooltips alone and leaves other events to the base class. The text is looked up when the
// tip is asked for, so it shows the data of that moment.
bool Rot3DWidget::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return TSurfaceWindow::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const qsizetype item = pointAt(help->pos());
  // A mark of items whose list has gone since (ClearData, MakeItemsOnly) has no values.
  if (item < 0 || std::size_t(item) >= FChart->DataList().Size()) {
    // Takes down a tip still showing for a point the pointer has left. Ignoring the event lets a
    // parent widget offer its own tip.
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), PointText(item), this);
  }
  return true;
}

}  // namespace rot3d
