/*
 * Builds the form for exporting a turning chart as an animation and reads the chosen values back.
 * The constructor passes the file types to the export dialog it extends, then creates its own
 * inputs with their ranges and defaults and adds them as rows. The getters read the widgets
 * directly, so they give whatever is entered at the time of the call.
 */
#include "AnimationDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

namespace rot3d::viewer {

TAnimationDialog::TAnimationDialog(const QString& path, int scale, QSize chartSize, QWidget* parent)
    : TExportDialog({tr("Export animation"), tr("File (.gif, .webp or .mp4)"),
                     tr("Animated GIF (*.gif);;Animated WebP (*.webp);;MP4 video (*.mp4)"), QStringLiteral("gif")},
                    path, scale, chartSize, parent) {
  FAxis = new QComboBox;
  // The axis is stored as the row's data, so Axis depends neither on the order of the rows nor on
  // their translated text. The first row added starts out selected.
  FAxis->addItem(tr("the screen's vertical"), static_cast<int>(animation::TTurnAxis::ScreenVertical));
  FAxis->addItem(tr("the x axis"), static_cast<int>(animation::TTurnAxis::X));
  FAxis->addItem(tr("the y axis"), static_cast<int>(animation::TTurnAxis::Y));
  FAxis->addItem(tr("the z axis"), static_cast<int>(animation::TTurnAxis::Z));
  FDegrees = new QDoubleSpinBox;
  // The range has to come before the value: a spin box starts with a maximum of 99.99 and would
  // cut 360 down to it. Negative degrees are accepted too.
  FDegrees->setRange(-3600, 3600);
  FDegrees->setValue(360);
  FDegrees->setSuffix(QStringLiteral(" °"));
  FFrames = new QSpinBox;
  FFrames->setObjectName(QStringLiteral("frames"));
  FFrames->setRange(1, 10000);
  FFrames->setValue(120);
  FFps = new QDoubleSpinBox;
  FFps->setRange(1, 50);  // a GIF's delays are hundredths of a second
  FFps->setValue(30);
  FFps->setSuffix(tr(" frames a second"));
  AddRow(tr("Turn about"), FAxis);
  AddRow(tr("By"), FDegrees);
  AddRow(tr("Frames"), FFrames);
  AddRow(tr("Rate"), FFps);
  Finish();
}

animation::TTurnAxis TAnimationDialog::Axis() const {
  return static_cast<animation::TTurnAxis>(FAxis->currentData().toInt());
}
double TAnimationDialog::Degrees() const { return FDegrees->value(); }
int TAnimationDialog::Frames() const { return FFrames->value(); }
double TAnimationDialog::FramesPerSecond() const { return FFps->value(); }

}  // namespace rot3d::viewer
