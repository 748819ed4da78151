// Shows a chart in a window offscreen and compares its grab with the picture that
// rot3d-render drew for the same scene (scene.json beside this file): exits 0 when the
// two are equal pixel for pixel, and every property of the installed widget has a change
// signal.
#include <QApplication>
#include <QImage>
#include <QMetaProperty>
#include <cstdio>

#include <rot3d/widgets/Rot3DWidget.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer RENDERED.bmp\n");
    return 2;
  }
  rot3d::Rot3DWidget chart;  // 457 x 345, origin (228, 172)
  chart.setViewAngles(30, 100, 15);
  chart.setMagnification(0.8);
  chart.setBoundBoxStyle(rot3d::Rot3DWidget::bbFrame);
  chart.chart().SetDataColor(rot3d::platform::clBlue);
  chart.chart().AddMarkedPoint(100, 50, -20, 10);
  chart.chart().AddMarkedPoint(-150, 120, 80, 12);
  chart.chart().SetDataColor(rot3d::platform::clRed);
  chart.chart().AddLine(-200, -200, -200, 200, 180, 150);
  chart.chart().MakeVisible();
  chart.show();

  const QImage grabbed = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage rendered = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  const bool same = !rendered.isNull() && grabbed == rendered;
  std::printf("%s\n", same ? "the widget shows what rot3d-render draws" : "the widget's picture differs");

  bool notified = true;
  const QMetaObject& meta = rot3d::Rot3DWidget::staticMetaObject;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    if (!meta.property(i).hasNotifySignal()) {
      std::printf("the property %s has no change signal\n", meta.property(i).name());
      notified = false;
    }
  return same && notified ? 0 : 1;
}
