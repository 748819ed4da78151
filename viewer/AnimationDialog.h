#pragma once
// File > Export Animation: where the turntable goes (.gif, .webp or .mp4, by its name's
// extension), how it turns and plays, and its scale.
#include <rot3d/animation/ViewPath.h>

#include "ExportDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace rot3d::viewer {

class TAnimationDialog : public TExportDialog {
  Q_OBJECT

 public:
  TAnimationDialog(const QString& path, int scale, QSize chartSize, QWidget* parent = nullptr);

  animation::TTurnAxis Axis() const;
  double Degrees() const;
  int Frames() const;
  double FramesPerSecond() const;

 private:
  QComboBox* FAxis = nullptr;
  QDoubleSpinBox* FDegrees = nullptr;
  QSpinBox* FFrames = nullptr;
  QDoubleSpinBox* FFps = nullptr;
};

}  // namespace rot3d::viewer
