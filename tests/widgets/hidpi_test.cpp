// Run at a device pixel ratio other than 1 (QT_SCALE_FACTOR): every chart pixel is an
// exact block of device pixels, as large as the ratio rounded to the nearest integer.
#include <gtest/gtest.h>

#include <cmath>

#include "WidgetFixture.h"

namespace widgettest {
namespace {

TEST_F(ShownWidget, ShowsTheChartPixelsAsExactBlocks) {
  const double ratio = widget->devicePixelRatioF();
  ASSERT_NE(ratio, 1.0) << "run with QT_SCALE_FACTOR set";
  const int block = static_cast<int>(std::lround(ratio));
  Scene(widget->chart());
  window->resize(300, 200);
  QApplication::processEvents();
  const QSize device(static_cast<int>(300 * ratio), static_cast<int>(200 * ratio));
  ASSERT_EQ(QSize(widget->chart().Width(), widget->chart().Height()), device / block);

  const QImage grab = Grab(*widget);
  ASSERT_EQ(grab.size(), device);
  const QImage expected = Blocks(ChartPicture(*widget), block);
  EXPECT_EQ(grab.copy(QRect(QPoint(0, 0), expected.size())), expected);
}

TEST_F(ShownWidget, PointerPositionsMapToChartPixels) {
  const double ratio = widget->devicePixelRatioF();
  const int block = static_cast<int>(std::lround(ratio));
  window->resize(300, 200);
  QApplication::processEvents();
  Move({10, 10});
  Press({10, 10});
  Move({100, 50}, Qt::LeftButton);
  Release({100, 50});
  const double width = widget->chart().Width(), height = widget->chart().Height();
  const int x = static_cast<int>(std::floor(100 * ratio / block)), y = static_cast<int>(std::floor(50 * ratio / block));
  EXPECT_DOUBLE_EQ(widget->viewAngleX(), 360 * x / width - 180);
  EXPECT_DOUBLE_EQ(widget->viewAngleY(), 360 * (height - y) / height);
}

}  // namespace
}  // namespace widgettest
