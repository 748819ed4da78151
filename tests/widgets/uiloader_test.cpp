// A form file made in Qt Designer, with the chart in it, loaded at run time through the
// Designer plugin.
#include <gtest/gtest.h>

#include <QFile>
#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QUiLoader>
#include <memory>

#include "WidgetFixture.h"

namespace widgettest {
namespace {

// The widget box's entry: an icon at its sizes, drawn by the chart.
TEST(DesignerPlugin, HasAnIcon) {
  QPluginLoader plugin(ROT3D_DESIGNER_PLUGIN_DIR "/librot3d_designer_plugin.so");
  // instance() loads the library and gives null when that fails, and qobject_cast of null is null
  // again, so the one assertion below covers both a plugin that did not load and one without this
  // interface.
  auto* entry = qobject_cast<QDesignerCustomWidgetInterface*>(plugin.instance());
  ASSERT_NE(entry, nullptr) << plugin.errorString().toStdString();
  const QIcon icon = entry->icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  const QImage picture = icon.pixmap(32, 32).toImage();
  bool red = false, blue = false;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // The mask drops the alpha byte, so a pixel counts when its red, green and blue are exactly
      // those of the pure colour.
      red |= (picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
      blue |= (picture.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    }
  EXPECT_TRUE(red && blue) << "the icon shows the cloud's two colours";
}

TEST(DesignerForm, LoadsTheChartWithItsProperties) {
  QUiLoader loader;
  // Without the default plugin folders, a copy of the plugin installed elsewhere cannot answer for
  // the one under test.
  loader.clearPluginPaths();
  loader.addPluginPath(ROT3D_DESIGNER_PLUGIN_DIR);
  ASSERT_TRUE(loader.availableWidgets().contains("rot3d::Rot3DWidget"));

  QFile file(ROT3D_SOURCE_DIR "/tests/widgets/chart_form.ui");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // load() gives a widget without a parent, so the pointer owns it and deletes the chart along
  // with the form.
  std::unique_ptr<QWidget> form(loader.load(&file));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
  // Looked up as a plain QWidget first, so a form without the child fails here and a child of
  // another class fails at the class name.
  QWidget* chart = form->findChild<QWidget*>("chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_STREQ(chart->metaObject()->className(), "rot3d::Rot3DWidget");
  // The application's own class, not a copy of the plugin's.
  EXPECT_EQ(form->findChild<rot3d::Rot3DWidget*>("chart"), chart);
  auto* widget = qobject_cast<rot3d::Rot3DWidget*>(chart);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->center(), QPoint(150, 120));
  // Read by property name through the meta-object; the property is "centre" where the C++ getter
  // is center().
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
  // The centre is read back from the shown chart, not repeated as (150, 120), because the form's
  // resize may have scaled the origin with the chart.
  same.setCenter(chart->property("centre").toPoint());
  EXPECT_EQ(Grab(*chart), Grab(same));
}

}  // namespace
}  // namespace widgettest
