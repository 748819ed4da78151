// ChartWindow: a window of its own around the widget, run until closed, giving back the
// view the user left it at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include <rot3d/widgets/ChartWindow.h>
#include <rot3d/widgets/Rot3DWidget.h>

#include "WidgetFixture.h"

namespace {

// Opens chart windows and checks the view that Run gives back once they close. Run holds its
// caller until then, so RunWith queues the user's part before calling it. That part finds the
// window through ShownChartWidget, acts on it with Mouse and has to end by closing it. Windows
// given CloseAfterMs need no user and are run directly.
rot3d::Rot3DWidget* ShownChartWidget() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* chart = qobject_cast<rot3d::Rot3DWidget*>(w); chart && chart->isVisible()) return chart;
  return nullptr;
}

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// Runs `user` on the shown window once the window's loop runs.
rot3d::ChartView RunWith(rot3d::ChartWindow& window, std::function<void(rot3d::Rot3DWidget&)> user) {
  // The timer has to be set before Run, because Run does not return while the window is open; a
  // zero timer fires as soon as its loop turns. The lambda returns void, which ASSERT_NE requires.
  QTimer::singleShot(0, [user] {
    rot3d::Rot3DWidget* widget = ShownChartWidget();
    ASSERT_NE(widget, nullptr);
    user(*widget);
  });
  return window.Run();
}

TEST(ChartWindow, ShowsTheChartAtItsSizeWithTheOriginInTheMiddle) {
  rot3d::ChartWindow window({.Title = "cloud", .Width = 400, .Height = 300});
  EXPECT_EQ(window.Chart().Width(), 400);
  EXPECT_EQ(window.Chart().CentX(), 200);
  EXPECT_EQ(window.Chart().CentY(), 150);
  RunWith(window, [](rot3d::Rot3DWidget& widget) {
    EXPECT_EQ(widget.windowTitle(), "cloud");
    EXPECT_EQ(widget.size(), QSize(400, 300));
    widget.close();
  });
}

TEST(ChartWindow, ReturnsTheViewTheUserTurnedItTo) {
  rot3d::ChartWindow window({.Width = 400, .Height = 300});
  widgettest::Scene(window.Chart());
  window.Chart().SetMagnification(0.8);
  const rot3d::ChartView view = RunWith(window, [](rot3d::Rot3DWidget& widget) {
    Mouse(widget, QEvent::MouseMove, {100, 75}, Qt::NoButton, Qt::NoButton);
    Mouse(widget, QEvent::MouseButtonPress, {100, 75}, Qt::LeftButton, Qt::LeftButton);
    // At 400 x 300 this end point gives 360 x 300 / 400 - 180 = 90 and 360 x (300 - 75) / 300 =
    // 270. The press point would give -90 for X, so a view left at the press fails the test.
    Mouse(widget, QEvent::MouseMove, {300, 75}, Qt::NoButton, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, {300, 75}, Qt::LeftButton, Qt::NoButton);
    widget.close();
  });
  // A rotation drag sets the angles from the pointer: 360 x / W - 180, 360 (H - y) / H, 90.
  EXPECT_DOUBLE_EQ(view.ViewAngleX, 90);
  EXPECT_DOUBLE_EQ(view.ViewAngleY, 270);
  EXPECT_DOUBLE_EQ(view.ViewAngleZ, 90);
  EXPECT_DOUBLE_EQ(view.Magnification, 0.8);
}

TEST(ChartWindow, ClosesByItselfWhenAsked) {
  rot3d::ChartWindow window({.CloseAfterMs = 50});
  window.Chart().SetViewAngles(10, 20, 30);
  const rot3d::ChartView view = window.Run();
  EXPECT_EQ(ShownChartWidget(), nullptr);
  EXPECT_EQ(view.ViewAngleX, 10);
  EXPECT_EQ(view.ViewAngleY, 20);
  EXPECT_EQ(view.ViewAngleZ, 30);
  // Only the angles were written, so the magnification is still the starting one, at view distance
  // 3000.
  EXPECT_DOUBLE_EQ(view.Magnification, 2000.0 / 3000);
}

TEST(ChartWindow, RunsAgainAfterClosing) {
  rot3d::ChartWindow window({.CloseAfterMs = 20});
  window.Run();
  window.Chart().SetViewAngleX(33);
  // The second Run must close by itself too, and must start from the angle written between the
  // runs.
  EXPECT_EQ(window.Run().ViewAngleX, 33);
}

}  // namespace
