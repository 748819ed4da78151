// The widget as a Qt developer uses it: a change signal for every property, colours and
// data in Qt's types, the wheel, the focus frame.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <QVector3D>
#include <QWheelEvent>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <rot3d/components/Rot3DPick.h>
#include <rot3d/platform/ColorText.h>

#include "WidgetFixture.h"
#include "../ParamName.h"

namespace widgettest {
namespace {

using W = rot3d::Rot3DWidget;

TEST(WidgetProperties, EachHasANotifySignalThatFiresOncePerChange) {
  W widget;
  const QMetaObject& meta = W::staticMetaObject;
  int checked = 0;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    SCOPED_TRACE(property.name());
    ASSERT_TRUE(property.hasNotifySignal());
    // Another value of the property's type, written twice: one signal.
    const QVariant before = property.read(&widget);
    QVariant other;
    switch (before.typeId()) {
      case QMetaType::Double: other = before.toDouble() == 1.5 ? 2.5 : 1.5; break;
      case QMetaType::Int: other = before.toInt() == 300 ? 400 : 300; break;
      case QMetaType::Bool: other = !before.toBool(); break;
      case QMetaType::QPoint: other = before.toPoint() + QPoint(5, 7); break;
      case QMetaType::QColor: other = QColor(12, 34, 56); break;
      case QMetaType::QString: other = before.toString() + "!"; break;
      case QMetaType::QStringList: other = QStringList{"a", "b", "c"}; break;
      default:
        ASSERT_TRUE(property.isEnumType());
        other = (before.toInt() + 1) % property.enumerator().keyCount();
    }
    QSignalSpy spy(&widget, property.notifySignal());
    ASSERT_TRUE(property.write(&widget, other));
    ASSERT_TRUE(property.write(&widget, other));
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_NE(property.read(&widget), before);
    ++checked;
  }
  EXPECT_EQ(checked, 29);
}

TEST(WidgetProperties, ChangesThroughTheChartAreSignalledToo) {
  W widget;
  QSignalSpy axes(&widget, &W::showAxesChanged), color(&widget, &W::colorFrameChanged);
  widget.chart().SetShowAxes(false);
  widget.chart().SetColorFrame(rot3d::platform::clRed);
  QApplication::processEvents();
  ASSERT_EQ(axes.count(), 1);
  EXPECT_FALSE(axes.at(0).at(0).toBool());
  ASSERT_EQ(color.count(), 1);
  EXPECT_EQ(color.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
}

// Colours as Qt gives them, for properties and data: qRgb's set alpha byte and a plain
// 0xRRGGBB number mean the same colour.
struct ColorCase {
  std::string Name;
  QColor Given;
};

class WidgetColors : public ShownWidget, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(WidgetColors, DataAndPropertiesAreDrawnAsGiven) {
  widget->setColorChart(GetParam().Given);
  EXPECT_EQ(widget->colorChart().rgb(), qRgb(255, 0, 0));
  widget->setColorChart(Qt::white);
  // A large square mark in the middle of an otherwise empty chart.
  widget->setPoints(std::vector<double>{0, 0, 0}, GetParam().Given, 4);
  const QImage shown = Grab(*widget);
  const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(widget->chart(), 0);
  EXPECT_EQ(shown.pixel(at.X, at.Y), qRgb(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Colors, WidgetColors,
                         ::testing::Values(ColorCase{"QColor", QColor(255, 0, 0)}, ColorCase{"QtRed", QColor(Qt::red)},
                                           ColorCase{"qRgb", qRgb(255, 0, 0)}, ColorCase{"RgbNumber", 0xFF0000},
                                           ColorCase{"Translucent", QColor(255, 0, 0, 10)}),
                         rot3d::testing::CaseName);

// Colour by value: the least value takes the map's first colour, the greatest its last
// (viridis's published ends, #440154 and #FDE725).
TEST_F(ShownWidget, ColoursPointsByValueOnTheChartsColourMaps) {
  const QList<QVector3D> points{{-300, 0, 0}, {0, 0, 0}, {300, 0, 0}};
  widget->setViewAngles(0, 0, 0);
  widget->setPointsByValue(points, QList<double>{5, 7.5, 10}, "viridis", 4);
  const QImage shown = Grab(*widget);
  const auto colorAt = [&](std::size_t item) {
    const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(widget->chart(), item);
    return shown.pixel(at.X, at.Y) & 0xFFFFFF;
  };
  EXPECT_EQ(colorAt(0), 0x440154u);
  EXPECT_EQ(colorAt(2), 0xFDE725u);
  widget->addPointsByValue(QList<QVector3D>{{0, 300, 0}}, QList<double>{1}, "viridis_r", 4);
  EXPECT_EQ(widget->chart().DataList().Size(), 4u);
  EXPECT_THROW(widget->setPointsByValue(points, QList<double>{1, 2}, "viridis", 4), std::invalid_argument);
  EXPECT_THROW(widget->setPointsByValue(points, QList<double>{1, 2, 3}, "virdis", 4), rot3d::platform::EColorMapName);
  EXPECT_EQ(widget->chart().DataList().Size(), 4u);
}

// The colour under each point of the widget's picture, 0xRRGGBB.
std::vector<unsigned> ColorsUnder(W& widget) {
  const QImage shown = Grab(widget);
  std::vector<unsigned> colors;
  for (std::size_t item = 0; item < widget.chart().DataList().Size(); ++item) {
    const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(widget.chart(), item);
    colors.push_back(shown.pixel(at.X, at.Y) & 0xFFFFFF);
  }
  return colors;
}

// The widget seen from the front with nothing drawn over the points.
void FrontViewOfThePointsAlone(W& widget) {
  widget.setViewAngles(0, 0, 0);
  widget.setBoundBoxStyle(W::bbNone);
  widget.setShowAxes(false);
}

// A row of points along x, one pixel mark each.
struct TRow {
  QList<QVector3D> Points;
  std::vector<double> Xyz;
  explicit TRow(int count) {
    for (int i = 0; i < count; ++i) {
      const float x = -300 + 600.0f * i / float(count - 1);
      Points.append({x, 0, 0});
      Xyz.insert(Xyz.end(), {x, 0, 0});
    }
  }
};

// A colour per point from QColors and from QRgbs (their alpha ignored), however many.
TEST_F(ShownWidget, GivesEachPointTheColourGivenForIt) {
  FrontViewOfThePointsAlone(*widget);
  const TRow row(40);
  QList<QColor> colors;
  std::vector<QRgb> rgbs;
  std::vector<unsigned> expected;
  for (int i = 0; i < 40; ++i) {
    const unsigned rgb = 0x010203u * unsigned(i) + 0x400000u;
    colors.append(QColor::fromRgb(rgb));
    rgbs.push_back(rgb | 0x7F000000u);
    expected.push_back(rgb);
  }
  widget->setPoints(row.Points, colors, 0);
  EXPECT_EQ(ColorsUnder(*widget), expected);
  widget->setPoints(row.Xyz, rgbs, 0);
  EXPECT_EQ(ColorsUnder(*widget), expected);
  widget->addPoints(QList<QVector3D>{{0, 200, 0}}, QList<QColor>{Qt::red}, 0);
  widget->addPoints(std::vector<double>{0, -200, 0}, std::vector<QRgb>{qRgb(0, 0, 255)}, 0);
  const std::vector<unsigned> all = ColorsUnder(*widget);
  EXPECT_EQ(std::vector<unsigned>(all.end() - 2, all.end()), (std::vector<unsigned>{0xFF0000, 0x0000FF}));
  // One colour too few: refused, the points as they were.
  EXPECT_THROW(widget->setPoints(row.Points, colors.mid(1), 0), std::invalid_argument);
  EXPECT_THROW(widget->addPoints(row.Xyz, std::span<const QRgb>(rgbs).first(39), 0), std::invalid_argument);
  EXPECT_EQ(widget->chart().DataList().Size(), 42u);
}

// Colour by value over a range of the caller's: values beyond it take the ends, and on a
// logarithmic scale each decade an equal part. Expected colours are the maps' entries.
TEST_F(ShownWidget, ColoursPointsByValueOverTheRangeGiven) {
  FrontViewOfThePointsAlone(*widget);
  const rot3d::platform::TColorMap viridis("viridis"), greys("greys");
  const auto rgb = [](rot3d::TColor c) { return unsigned(rot3d::platform::RgbOfColor(c)); };
  const TRow row(4);
  widget->setPointsByValue(row.Points, std::vector<double>{-5, 0, 10, 50}, "viridis", 0, 10, 0);
  EXPECT_EQ(ColorsUnder(*widget), (std::vector<unsigned>{0x440154, 0x440154, 0xFDE725, 0xFDE725}));
  widget->setPointsByValue(row.Xyz, std::vector<double>{1, 10, 100, 1e4}, "greys", 1, 1e4, 0, true);
  EXPECT_EQ(ColorsUnder(*widget),
            (std::vector<unsigned>{rgb(greys.Entry(0)), rgb(greys.Entry(64)), rgb(greys.Entry(128)), 0x000000}));
  widget->addPointsByValue(std::vector<double>{0, 200, 0}, std::vector<double>{5}, "viridis_r", 10, 0, 0);
  widget->addPointsByValue(QList<QVector3D>{{0, -200, 0}}, std::vector<double>{7}, "viridis", 0);  // its own range
  const std::vector<unsigned> all = ColorsUnder(*widget);
  EXPECT_EQ(all[4], rgb(viridis.Entry(127)));  // 5 on 10..0 reversed: entry 128 from the far end
  EXPECT_EQ(all[5], 0x440154u);
  // Ranges a scale cannot take, and a wrong count, are refused before anything changes.
  const std::vector<double> values{1, 2, 3, 4};
  EXPECT_THROW(widget->setPointsByValue(row.Xyz, values, "greys", 0, 10, 0, true), std::invalid_argument);
  EXPECT_THROW(widget->setPointsByValue(row.Points, values, "greys", 0, qInf(), 0), std::invalid_argument);
  EXPECT_THROW(widget->addPointsByValue(row.Xyz, std::vector<double>{1}, "greys", 0, 1, 0), std::invalid_argument);
  EXPECT_THROW(widget->setPointsByValue(row.Xyz, values, "gray", 0), rot3d::platform::EColorMapName);
  EXPECT_EQ(widget->chart().DataList().Size(), 6u);
}

// The same three points from each container the data calls take.
TEST_F(ShownWidget, TakesDataFromQtAndStandardContainersAlike) {
  const QList<QVector3D> list{{1, 2, 3}, {-4, 5, 6}, {7, -8, 9}};
  const std::vector<QVector3D> vectors(list.begin(), list.end());
  const std::vector<double> doubles{1, 2, 3, -4, 5, 6, 7, -8, 9};
  std::vector<QImage> pictures;
  for (int way = 0; way < 4; ++way) {
    if (way == 0) widget->setPoints(list, Qt::blue, 2);
    if (way == 1) widget->setPoints(vectors, Qt::blue, 2);
    if (way == 2) widget->setPoints(std::span<const double>(doubles), Qt::blue, 2);
    if (way == 3) widget->setPoints(doubles, Qt::blue, 2);
    ASSERT_EQ(widget->chart().DataList().Size(), 3u);
    EXPECT_EQ(widget->chart().DataList()[1].X, -4);
    pictures.push_back(Grab(*widget));
  }
  for (const QImage& picture : pictures) EXPECT_EQ(picture, pictures.front());
  // The chart's own picture of the same items.
  rot3d::TRot3D& chart = widget->chart();
  chart.ClearData();
  chart.SetDataColor(rot3d::platform::clBlue);
  for (const QVector3D& p : list) chart.AddMarkedPoint(p.x(), p.y(), p.z(), 2);
  chart.MakeVisible();
  chart.Paint();
  EXPECT_EQ(Grab(*widget), pictures.front());
}

TEST_F(ShownWidget, ReplacingOrClearingTheDataRepaintsOnceAndSignalsOnce) {
  PaintCounter counter;
  QSignalSpy data(widget, &W::dataChanged);
  widget->addPoints(QList<QVector3D>{{1, 2, 3}}, Qt::red, 1);
  widget->setSelectedPoints({0});
  widget->installEventFilter(&counter);
  widget->setPoints(QList<QVector3D>{{1, 1, 1}, {2, 2, 2}}, Qt::red, 1);
  QApplication::processEvents();
  EXPECT_EQ(counter.Paints, 1);
  EXPECT_TRUE(widget->selectedPoints().isEmpty());
  widget->addPoints(QList<QVector3D>{{3, 3, 3}}, Qt::red, 1);
  EXPECT_EQ(widget->chart().DataList().Size(), 3u);
  counter.Paints = 0;
  widget->clearData();
  QApplication::processEvents();
  EXPECT_EQ(counter.Paints, 1);
  EXPECT_TRUE(widget->chart().DataList().Empty());
  EXPECT_EQ(data.count(), 4);
}

TEST_F(ShownWidget, RefusesAListOfDoublesThatIsNoListOfTriplesAndKeepsItsData) {
  widget->setPoints(std::vector<double>{1, 2, 3}, Qt::red, 1);
  EXPECT_THROW(widget->setPoints(std::vector<double>{1, 2, 3, 4}, Qt::red, 1), std::invalid_argument);
  EXPECT_EQ(widget->chart().DataList().Size(), 1u);
}

TEST_F(ShownWidget, TheContextMenusModeReachesABoundControl) {
  QSignalSpy spy(widget, &W::mouseActionChanged);
  widget->setStandardContextMenu(true);
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* action : menu->actions())
      if (action->text() == "Zoom") action->trigger();
    menu->close();
  });
  Press({100, 100}, Qt::RightButton);
  QTest::qWait(0);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<W::MouseActMode>(), W::maZoom);
}

TEST_F(ShownWidget, FitToWidgetKeepsTheChartsFitThroughResizesAndData) {
  Scene(widget->chart());
  QSignalSpy magnification(widget, &W::magnificationChanged);
  widget->setFitToWidget(true);
  const auto fitted = [&] {
    const rot3d::TFit fit = widget->chart().Fitting();
    return widget->chart().ViewDistance() == rot3d::TRot3D::ViewDistanceFor(fit.Magnification) &&
           widget->center() == QPoint(fit.CentX, fit.CentY);
  };
  EXPECT_TRUE(fitted());
  window->resize(700, 300);
  QApplication::processEvents();
  EXPECT_TRUE(fitted());
  widget->addPoints(std::vector<double>{2000, 2000, 2000}, Qt::red, 1);
  EXPECT_TRUE(fitted());
  EXPECT_GE(magnification.count(), 2);
  widget->setFitToWidget(false);
  window->resize(400, 400);
  QApplication::processEvents();
  EXPECT_FALSE(fitted());
}

// The turntable drag turns from the view it had by the distance moved, with the absolute
// drag's rate: a quarter of the width is a quarter turn.
TEST_F(ShownWidget, TheTurntableDragTurnsByTheDistanceMoved) {
  widget->setViewAngles(10, 20, 30);
  widget->setTurntableDrag(true);
  const int width = widget->chart().Width(), height = widget->chart().Height();
  Move({100, 100});
  Press({100, 100});
  Move(QPointF(100 + width / 4.0, 100 - height / 8.0), Qt::LeftButton);
  Release(QPointF(100 + width / 4.0, 100 - height / 8.0));
  EXPECT_DOUBLE_EQ(widget->viewAngleX(), 100);
  EXPECT_DOUBLE_EQ(widget->viewAngleY(), 65);
  EXPECT_EQ(widget->viewAngleZ(), 30);
}

TEST_F(ShownWidget, TheWheelZoomsByAQuarterANotch) {
  const double before = widget->magnification();
  QWheelEvent wheel(QPointF(50, 50), widget->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  EXPECT_EQ(widget->chart().ViewDistance(), rot3d::TRot3D::ViewDistanceFor(before * 1.25 * 1.25));
}

TEST_F(ShownWidget, ShowsAFocusFrameOnlyWhileTheKeyboardGaveItTheFocus) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  widget->clearFocus();
  const QImage plain = Grab(*widget);
  widget->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(widget->hasFocus());
  EXPECT_NE(Grab(*widget), plain);
  widget->clearFocus();
  EXPECT_EQ(Grab(*widget), plain);
  widget->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(Grab(*widget), plain);
}

TEST_F(ShownWidget, TheToolTipOfAPointShowsItsValues) {
  widget->setPoints(std::vector<double>{1.5, -2, 0.25}, Qt::red, 4);
  const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(widget->chart(), 0);
  QHelpEvent help(QEvent::ToolTip, QPoint(at.X, at.Y), widget->mapToGlobal(QPoint(at.X, at.Y)));
  QApplication::sendEvent(widget, &help);
  EXPECT_EQ(QToolTip::text(), "Point 1: x 1.5, y -2, z 0.25");
}

// A mark drawn from items whose list is gone (dropped, or cleared and not yet made
// visible) has no values to show: no tip, instead of a read past the list.
TEST_F(ShownWidget, AMarkWithoutItsListItemShowsNoToolTip) {
  const std::function<void(rot3d::TRot3D&)> drops[] = {
      [](rot3d::TRot3D& c) { c.MakeItemsOnly(); },
      [](rot3d::TRot3D& c) { c.ClearData(); },
  };
  for (const auto& drop : drops) {
    widget->setPoints(std::vector<double>{1.5, -2, 0.25}, Qt::red, 4);
    drop(widget->chart());
    QToolTip::hideText();
    const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(widget->chart(), 0);
    QHelpEvent help(QEvent::ToolTip, QPoint(at.X, at.Y), widget->mapToGlobal(QPoint(at.X, at.Y)));
    QApplication::sendEvent(widget, &help);
    EXPECT_FALSE(QToolTip::isVisible());
    widget->clearData();
  }
}

}  // namespace
}  // namespace widgettest
