// Run at device pixel ratios 1 to 3, whole and fractional (QT_SCALE_FACTOR): the chart is
// as large as the widget in the widget's own coordinates, device pixel d shows chart
// pixel floor((d + 1/2) / r) (the last chart pixel also covering what the widget's edge
// cuts), and the mouse, the picker and the hover speak of the same pixels.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>

#include <rot3d/components/Rot3DPick.h>

#include "WidgetFixture.h"

namespace widgettest {
namespace {

// The chart pixel that device pixel d shows, by the rule, held into the chart.
int Shown(int d, double ratio, int size) { return std::min(size - 1, static_cast<int>(std::floor((d + 0.5) / ratio))); }

class RatioSizes : public ShownWidget, public ::testing::WithParamInterface<QSize> {};

// The sizes where the strip beyond the last whole block once stayed unpainted, and the
// size hint.
TEST_P(RatioSizes, PaintsEveryDevicePixelWithTheChartPixelTheRuleNames) {
  const double ratio = widget->devicePixelRatioF();
  Scene(widget->chart());
  widget->resize(GetParam());
  ASSERT_EQ(QSize(widget->chart().Width(), widget->chart().Height()), GetParam());

  // A grab starts transparent: a pixel the widget does not paint keeps alpha 0.
  const QImage grab = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(grab.size(), QSize(qRound(GetParam().width() * ratio), qRound(GetParam().height() * ratio)));
  const QImage picture = ChartPicture(*widget);
  int wrong = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < grab.height(); ++y)
    for (int x = 0; x < grab.width(); ++x) {
      const QRgb expected = picture.pixel(Shown(x, ratio, picture.width()), Shown(y, ratio, picture.height()));
      if (grab.pixel(x, y) == (expected | 0xFF000000u)) continue;
      if (wrong++ == 0) first = {x, y};
    }
  EXPECT_EQ(wrong, 0) << "device pixels unlike the rule, the first at " << first.x() << ", " << first.y();
}

INSTANTIATE_TEST_SUITE_P(Sizes, RatioSizes, ::testing::Values(QSize(301, 199), QSize(457, 345), QSize(300, 200)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST_F(ShownWidget, PointerPositionsMapToTheChartPixelShownUnderThem) {
  const double ratio = widget->devicePixelRatioF();
  window->resize(300, 200);
  QApplication::processEvents();
  const QPointF to(100.3, 50.7);
  EXPECT_EQ(widget->chartPixelAt(QPointF(100.5, 50.5)), QPoint(100, 50));
  Move({10, 10});
  Press({10, 10});
  Move(to, Qt::LeftButton);
  Release(to);
  const double width = widget->chart().Width(), height = widget->chart().Height();
  const int x = Shown(static_cast<int>(std::floor(to.x() * ratio)), ratio, 300);
  const int y = Shown(static_cast<int>(std::floor(to.y() * ratio)), ratio, 200);
  EXPECT_EQ(widget->chartPixelAt(to), QPoint(x, y));
  EXPECT_DOUBLE_EQ(widget->viewAngleX(), 360 * x / width - 180);
  EXPECT_DOUBLE_EQ(widget->viewAngleY(), 360 * (height - y) / height);
}

// Each mark of the scene, hovered at the middle of the pixel it is drawn on, is the
// point found, hovered and selected; the widget's centre is where the origin is drawn.
TEST_F(ShownWidget, PicksHoversAndSelectsInWidgetCoordinates) {
  Scene(widget->chart());
  QSignalSpy hovered(widget, &rot3d::Rot3DWidget::pointHovered);
  QSignalSpy selected(widget, &rot3d::Rot3DWidget::selectedPointsChanged);
  const rot3d::TRot3D& chart = widget->chart();
  int marks = 0;
  for (std::size_t item = 0; item < chart.ItemCount(); ++item) {
    if ((chart.ItemFlags()[item] & rot3d::DrawKindMask) != rot3d::dkMark) continue;
    const rot3d::TPoint at = rot3d::TPointPicker::ScreenPosition(chart, item);
    const QPointF middle(at.X + 0.5, at.Y + 0.5);
    if (!widget->rect().contains(middle.toPoint()) || widget->pointAt(middle, 0) != qsizetype(item)) continue;
    ++marks;
    Move(middle);
    EXPECT_EQ(widget->hoveredPoint(), qsizetype(item));
    Click(middle);
    EXPECT_EQ(widget->selectedPoints(), QList<qsizetype>{qsizetype(item)});
  }
  EXPECT_GE(marks, 6);  // the scene's marks that no other covers
  EXPECT_EQ(hovered.count(), marks);
  EXPECT_EQ(selected.count(), marks);
  Move({1, 1});
  EXPECT_EQ(widget->hoveredPoint(), -1);
}

}  // namespace
}  // namespace widgettest
