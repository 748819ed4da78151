#pragma once
// A widget in a layout of a shown window, a small scene for it, and the chart's own
// picture of that scene drawn headless for comparison.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>

#include <rot3d/widgets/Rot3DWidget.h>

#include "../PixmapImage.h"

namespace widgettest {

// A few coloured points and a line, enough to show a wrong origin, angle or size.
inline void Scene(rot3d::TRot3D& chart) {
  chart.SetDataColor(rot3d::platform::clBlue);
  for (int i = 0; i < 12; ++i)
    chart.AddMarkedPoint(i * 30 - 150, (i * 47) % 200 - 100, (i * 71) % 260 - 130, static_cast<std::uint8_t>(i % 25 + 1));
  chart.SetDataColor(rot3d::platform::clRed);
  chart.AddLine(-200, -200, -200, 200, 180, 150);
  chart.MakeVisible();
}

// The chart's own picture of Scene at this size, origin and view, with no window system.
inline QImage ChartPicture(int width, int height, QPoint centre, double ax, double ay, double az) {
  rot3d::platform::TMemorySurface surface(width, height);
  rot3d::TRot3D chart(nullptr);
  chart.SetParent(&surface);
  chart.SetBounds(0, 0, width, height);
  chart.SetCentX(static_cast<std::int16_t>(centre.x()));
  chart.SetCentY(static_cast<std::int16_t>(centre.y()));
  chart.SetViewAngles(ax, ay, az);
  Scene(chart);
  chart.Paint();
  return rot3d::testing::ToImage(chart.ChartBitmap().Pixels());
}

inline QImage ChartPicture(const rot3d::Rot3DWidget& widget) {
  const rot3d::TRot3D& chart = widget.chart();
  return ChartPicture(chart.Width(), chart.Height(), widget.center(), widget.viewAngleX(), widget.viewAngleY(),
                      widget.viewAngleZ());
}

// Each pixel of the picture as a block x block square, by plain index arithmetic.
inline QImage Blocks(const QImage& picture, int block) {
  QImage blocks(picture.size() * block, QImage::Format_RGB32);
  for (int y = 0; y < blocks.height(); ++y)
    for (int x = 0; x < blocks.width(); ++x) blocks.setPixel(x, y, picture.pixel(x / block, y / block));
  return blocks;
}

// Counts the paint events of the widget it filters.
class PaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    Paints += event->type() == QEvent::Paint;
    return false;
  }
};

inline QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

class ShownWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    widget = new rot3d::Rot3DWidget;
    layout->addWidget(widget);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // The widget's pixels as the screen shows them, without a new paint.
  QImage OnScreen() const {
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.copy(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()));
  }

 public:
  // A mouse event as the window system delivers it, in the widget's coordinates.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
  }
  void Move(QPointF at, Qt::MouseButtons held = Qt::NoButton) { Mouse(QEvent::MouseMove, at, Qt::NoButton, held); }
  void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, at, button, button); }
  void Release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  // A left click, with Ctrl when asked.
  void Click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
  }

 protected:
  std::unique_ptr<QWidget> window;
  rot3d::Rot3DWidget* widget = nullptr;
};

}  // namespace widgettest
