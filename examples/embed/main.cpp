// The chart widget in a QMainWindow, beside Qt controls bound to it through signals and
// slots. Drag over the chart to turn it, wheel to zoom, click a point to select it, Home
// to return to the first view; the slider, the check box and the box list keep each
// other's values with the chart. --screenshot FILE saves the window's picture and quits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector3D>
#include <cmath>

#include <rot3d/Version.h>
#include <rot3d/widgets/Rot3DWidget.h>

// A helix of 400 points, its lower half blue and its upper half red.
void AddHelix(rot3d::Rot3DWidget& chart) {
  QList<QVector3D> lower, upper;
  for (int i = 0; i < 400; ++i) {
    const float t = i * 0.05f;
    (i < 200 ? lower : upper).append({300 * std::cos(t), 300 * std::sin(t), i * 1.5f - 300});
  }
  chart.setPoints(lower, Qt::blue, 10);
  chart.addPoints(upper, Qt::red, 10);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QString::fromStdString(rot3d::Version));
  QCommandLineParser options;
  options.addHelpOption();
  options.addVersionOption();
  options.addOption({"screenshot", "Save the window's picture to <file> and quit.", "file"});
  options.process(app);

  QMainWindow window;
  window.setWindowTitle("rot3d in a Qt window");
  auto* central = new QWidget;
  auto* layout = new QHBoxLayout(central);
  auto* chart = new rot3d::Rot3DWidget;
  chart->setStandardContextMenu(true);
  AddHelix(*chart);
  layout->addWidget(chart, 1);

  auto* side = new QVBoxLayout;
  auto* angles = new QLabel;
  auto* zoom = new QSlider(Qt::Horizontal);
  zoom->setRange(10, 500);  // hundredths of the magnification
  zoom->setValue(qRound(chart->magnification() * 100));
  auto* axes = new QCheckBox("Axes");
  axes->setChecked(chart->showAxes());
  auto* box = new QComboBox;
  box->addItems({"No box", "Wire frame", "Shaded faces"});
  box->setCurrentIndex(chart->boundBoxStyle());
  auto* copy = new QPushButton("Copy picture");
  for (QWidget* control : {static_cast<QWidget*>(angles), static_cast<QWidget*>(zoom),
                           static_cast<QWidget*>(axes), static_cast<QWidget*>(box), static_cast<QWidget*>(copy)})
    side->addWidget(control);
  side->addStretch();
  layout->addLayout(side);
  window.setCentralWidget(central);

  const auto showAngles = [angles](double x, double y, double z) {
    angles->setText(QString("X %1°  Y %2°  Z %3°").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1).arg(z, 0, 'f', 1));
  };
  QObject::connect(chart, &rot3d::Rot3DWidget::viewAnglesChanged, angles, showAngles);
  QObject::connect(chart, &rot3d::Rot3DWidget::magnificationChanged, zoom,
                   [zoom](double magnification) { zoom->setValue(qRound(magnification * 100)); });
  // The slider shows hundredths: it writes only a value that it does not already show, so
  // that its rounding never moves the chart.
  QObject::connect(zoom, &QSlider::valueChanged, chart, [chart](int value) {
    if (value != qRound(chart->magnification() * 100)) chart->setMagnification(value / 100.0);
  });
  QObject::connect(axes, &QCheckBox::toggled, chart, &rot3d::Rot3DWidget::setShowAxes);
  QObject::connect(chart, &rot3d::Rot3DWidget::showAxesChanged, axes, &QCheckBox::setChecked);
  QObject::connect(box, &QComboBox::currentIndexChanged, chart,
                   [chart](int index) { chart->setBoundBoxStyle(static_cast<rot3d::Rot3DWidget::BoundingBox>(index)); });
  QObject::connect(chart, &rot3d::Rot3DWidget::boundBoxStyleChanged, box,
                   [box](rot3d::Rot3DWidget::BoundingBox style) { box->setCurrentIndex(style); });
  QObject::connect(copy, &QPushButton::clicked, chart, &rot3d::Rot3DWidget::copyToClipboard);
  showAngles(chart->viewAngleX(), chart->viewAngleY(), chart->viewAngleZ());

  window.show();
  if (options.isSet("screenshot")) {
    QTimer::singleShot(0, &window, [&] {
      const bool saved = window.grab().save(options.value("screenshot"));
      QCoreApplication::exit(saved ? 0 : 1);
    });
  }
  return app.exec();
}
