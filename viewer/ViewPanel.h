#pragma once
// The side panel: the view and the look of the chart, bound to the widget's properties
// both ways (a drag or a key shows here at once), the marks of the points, the automatic
// rotation and the points a drag shows, and the points' colours (TColorPanel).
#include <QWidget>
#include <array>
#include <cstdint>

#include "ColorPanel.h"
#include "PointStyle.h"

class QComboBox;
class QDoubleSpinBox;
class QSlider;

namespace rot3d::viewer {

class TAutoRotation;
class TTimedChart;

class TViewPanel : public QWidget {
  Q_OBJECT

 public:
  TViewPanel(TTimedChart& view, TAutoRotation& rotation, QWidget* parent = nullptr);

  std::uint8_t ChosenMarkCode() const;
  TColorPanel& Colors() { return *FColors; }

 signals:
  void markChanged(int code);
  // The user chose how many points a drag shows (the chart's DragPointBudget).
  void dragPointBudgetChosen(int points);

 private:
  struct TAngleControls {
    QDoubleSpinBox* Spin = nullptr;
    QSlider* Slider = nullptr;
  };

  QWidget* ViewGroup();
  QWidget* LookGroup();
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
  TColorPanel* FColors = nullptr;
};

}  // namespace rot3d::viewer
