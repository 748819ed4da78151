#pragma once
// The side panel: the view and the look of the chart, bound to the widget's properties
// both ways (a drag or a key shows here at once), the marks and class colours of the
// points, and the automatic rotation.
#include <rot3d/data/Report.h>

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "PointStyle.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QTreeWidget;

namespace rot3d::viewer {

class TAutoRotation;
class TTimedChart;

class TViewPanel : public QWidget {
  Q_OBJECT

 public:
  TViewPanel(TTimedChart& view, TAutoRotation& rotation, QWidget* parent = nullptr);

  // The class legend of the data shown; empty when it has no class column.
  void SetLegend(const std::vector<data::TClassEntry>& legend);
  bool ColorByClass() const;
  std::uint8_t ChosenMarkCode() const;

 signals:
  void markChanged(int code);
  void colorByClassChanged(bool on);

 private:
  struct TAngleControls {
    QDoubleSpinBox* Spin = nullptr;
    QSlider* Slider = nullptr;
  };

  QWidget* ViewGroup();
  QWidget* LookGroup();
  QWidget* ClassGroup();
  QWidget* MotionGroup();
  void SetAngle(int axis, double angle);
  void ShowAngles(double x, double y, double z);
  void ShowMagnification(double magnification);
  void ChooseMark();

  TTimedChart& FView;
  TAutoRotation& FRotation;
  std::array<TAngleControls, 3> FAngles;
  QDoubleSpinBox* FMagnification = nullptr;
  QSlider* FMagnificationSlider = nullptr;
  QComboBox* FMarkShape = nullptr;
  QComboBox* FMarkSize = nullptr;
  QCheckBox* FColorByClass = nullptr;
  QTreeWidget* FLegend = nullptr;
};

}  // namespace rot3d::viewer
