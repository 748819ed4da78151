// A form file made in Qt Designer, with the chart in it, loaded at run time through the
// Designer plugin.
#include <gtest/gtest.h>

#include <QFile>
#include <QUiLoader>
#include <memory>

#include "WidgetFixture.h"

namespace widgettest {
namespace {

TEST(DesignerForm, LoadsTheChartWithItsProperties) {
  QUiLoader loader;
  loader.clearPluginPaths();
  loader.addPluginPath(ROT3D_DESIGNER_PLUGIN_DIR);
  ASSERT_TRUE(loader.availableWidgets().contains("rot3d::Rot3DWidget"));

  QFile file(ROT3D_SOURCE_DIR "/tests/widgets/chart_form.ui");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::unique_ptr<QWidget> form(loader.load(&file));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
  QWidget* chart = form->findChild<QWidget*>("chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_STREQ(chart->metaObject()->className(), "rot3d::Rot3DWidget");
  EXPECT_EQ(chart->property("viewAngleX").toDouble(), 30);
  EXPECT_EQ(chart->property("viewAngleY").toDouble(), 100);
  EXPECT_EQ(chart->property("viewAngleZ").toDouble(), 15);
  EXPECT_EQ(chart->property("magnification").toDouble(), 1.25);
  EXPECT_EQ(chart->property("centre").toPoint(), QPoint(150, 120));
  EXPECT_EQ(chart->property("mouseAction").toInt(), rot3d::Rot3DWidget::maPan);
  EXPECT_EQ(chart->property("boundBoxStyle").toInt(), rot3d::Rot3DWidget::bbFrame);
  EXPECT_EQ(chart->property("frameStyle").toInt(), rot3d::Rot3DWidget::fsRaised);
  EXPECT_FALSE(chart->property("showAxes").toBool());
  EXPECT_EQ(chart->property("colorChart").value<QColor>(), QColor(255, 255, 200));
  EXPECT_TRUE(chart->property("standardContextMenu").toBool());

  // The loaded widget draws what one built here with the same writes draws.
  form->resize(400, 300);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  rot3d::Rot3DWidget same;
  same.resize(chart->size());
  same.setViewAngles(30, 100, 15);
  same.setMagnification(1.25);
  same.setBoundBoxStyle(rot3d::Rot3DWidget::bbFrame);
  same.setFrameStyle(rot3d::Rot3DWidget::fsRaised);
  same.setShowAxes(false);
  same.setColorChart(QColor(255, 255, 200));
  same.setCenter(chart->property("centre").toPoint());
  EXPECT_EQ(Grab(*chart), Grab(same));
}

}  // namespace
}  // namespace widgettest
