/*
 * Builds the side panel and keeps its controls and the chart in step. A control writes to the
 * chart, mostly inside Timed so that the picture it causes is measured; the chart's change signals
 * come back to ShowAngles, ShowMagnification and small lambdas that update the controls. The way
 * back must not start a new write, so it blocks the controls' signals or relies on setters that
 * stay silent when nothing changes. Mark choices do not touch the chart here: they leave as
 * markChanged.
 */
#include "ViewPanel.h"

#include <rot3d/components/Rot3D.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "AutoRotation.h"
#include "TimedChart.h"

namespace rot3d::viewer {
namespace {

// Spin boxes show an angle as it is stored within this range, beyond it reduced by whole turns.
constexpr double AngleLimit = 360;
// The magnification slider in hundredths.
constexpr int SliderSteps = 100;

// The angle by whole turns into -180..180, for the sliders.
double HalfTurns(double angle) { return angle - 360 * std::round(angle / 360); }

// 360 stays 360, while 400 shows as 40 and -725 as -5, since fmod keeps the sign of the angle.
double Shown(double angle) { return std::abs(angle) <= AngleLimit ? angle : std::fmod(angle, 360.0); }

}  // namespace

TViewPanel::TViewPanel(TTimedChart& view, TAutoRotation& rotation, QWidget* parent)
    : QWidget(parent), FView(view), FRotation(rotation) {
  // Widgets are created without a parent here and in the group builders; adding them to a layout
  // hands them to the panel or its group box, which deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ViewGroup());
  layout->addWidget(LookGroup());
  FColors = new TColorPanel;
  layout->addWidget(FColors, 1);
  layout->addWidget(MotionGroup());
  connect(&FView, &Rot3DWidget::viewAnglesChanged, this, &TViewPanel::ShowAngles);
  connect(&FView, &Rot3DWidget::magnificationChanged, this, &TViewPanel::ShowMagnification);
  // The signals tell only later changes, so the first values are shown by hand. This needs the
  // controls that ViewGroup has made.
  ShowAngles(FView.viewAngleX(), FView.viewAngleY(), FView.viewAngleZ());
  ShowMagnification(FView.magnification());
}

QWidget* TViewPanel::ViewGroup() {
  auto* group = new QGroupBox(tr("View"));
  auto* form = new QFormLayout(group);
  const char* names[] = {QT_TR_NOOP("Angle X"), QT_TR_NOOP("Angle Y"), QT_TR_NOOP("Angle Z")};
  for (int axis = 0; axis < 3; ++axis) {
    TAngleControls& controls = FAngles[axis];
    controls.Spin = new QDoubleSpinBox;
    controls.Spin->setRange(-AngleLimit, AngleLimit);
    controls.Spin->setDecimals(2);
    controls.Spin->setSuffix(QStringLiteral("°"));
    controls.Spin->setAccelerated(true);
    controls.Slider = new QSlider(Qt::Horizontal);
    controls.Slider->setRange(-180, 180);
    controls.Slider->setPageStep(15);
    // Spin box and slider both write through SetAngle; the chart's viewAnglesChanged then brings
    // the other one into line.
    connect(controls.Spin, &QDoubleSpinBox::valueChanged, this, [this, axis](double angle) { SetAngle(axis, angle); });
    connect(controls.Slider, &QSlider::valueChanged, this, [this, axis](int angle) { SetAngle(axis, angle); });
    auto* row = new QHBoxLayout;
    row->addWidget(controls.Spin);
    row->addWidget(controls.Slider, 1);
    form->addRow(tr(names[axis]), row);
  }
  FMagnification = new QDoubleSpinBox;
  // The range comes before the connection: if it moves the box off its starting value, that value
  // must not be written to the chart.
  FMagnification->setRange(MinMagnification, MaxMagnification);
  FMagnification->setDecimals(3);
  FMagnification->setSingleStep(0.05);
  FMagnificationSlider = new QSlider(Qt::Horizontal);
  FMagnificationSlider->setRange(int(MinMagnification * SliderSteps), int(MaxMagnification * SliderSteps));
  connect(FMagnification, &QDoubleSpinBox::valueChanged, this,
          [this](double m) { FView.Timed([&] { FView.setMagnification(m); }); });
  // The slider counts hundredths: position 125 asks for a magnification of 1.25.
  connect(FMagnificationSlider, &QSlider::valueChanged, this,
          [this](int m) { FView.Timed([&] { FView.setMagnification(double(m) / SliderSteps); }); });
  auto* row = new QHBoxLayout;
  row->addWidget(FMagnification);
  row->addWidget(FMagnificationSlider, 1);
  form->addRow(tr("Magnification"), row);
  return group;
}

QWidget* TViewPanel::LookGroup() {
  auto* group = new QGroupBox(tr("Look"));
  auto* form = new QFormLayout(group);

  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("boundingBox"));
  box->addItems({tr("None"), tr("Wire frame"), tr("Shaded faces")});
  // Set before the connection, so that showing the chart's style does not write it back. The index
  // is cast to the enum as it is, so the items must keep the order of BoundingBox.
  box->setCurrentIndex(FView.boundBoxStyle());
  connect(box, &QComboBox::currentIndexChanged, this, [this](int style) {
    FView.Timed([&] { FView.setBoundBoxStyle(static_cast<Rot3DWidget::BoundingBox>(style)); });
  });
  form->addRow(tr("Bounding box"), box);

  auto* axes = new QCheckBox(tr("Show the axes"));
  axes->setChecked(FView.showAxes());
  connect(axes, &QCheckBox::toggled, this, [this](bool on) { FView.Timed([&] { FView.setShowAxes(on); }); });
  form->addRow(QString(), axes);

  // Each option both ways: the box follows the widget, and the widget's signal the box.
  const auto option = [&](const QString& text, bool (Rot3DWidget::*get)() const, void (Rot3DWidget::*set)(bool),
                          void (Rot3DWidget::*changed)(bool)) {
    auto* check = new QCheckBox(text);
    check->setChecked((FView.*get)());
    // The chart itself, not the panel: the box's signal may come while the panel is
    // being taken down.
    connect(check, &QCheckBox::toggled, check, [&view = FView, set](bool on) { view.Timed([&] { (view.*set)(on); }); });
    // No loop arises: setChecked emits toggled only when the state changes, so the echo of the
    // box's own click ends here.
    connect(&FView, changed, check, &QCheckBox::setChecked);
    form->addRow(QString(), check);
  };
  option(tr("Box around the data"), &Rot3DWidget::boxFitsData, &Rot3DWidget::setBoxFitsData,
         &Rot3DWidget::boxFitsDataChanged);
  option(tr("Ticks with values"), &Rot3DWidget::showTicks, &Rot3DWidget::setShowTicks, &Rot3DWidget::showTicksChanged);
  option(tr("Axis titles"), &Rot3DWidget::showAxisTitles, &Rot3DWidget::setShowAxisTitles,
         &Rot3DWidget::showAxisTitlesChanged);
  option(tr("Equal aspect"), &Rot3DWidget::equalAspect, &Rot3DWidget::setEqualAspect, &Rot3DWidget::equalAspectChanged);
  option(tr("Nearest in front"), &Rot3DWidget::nearestInFront, &Rot3DWidget::setNearestInFront,
         &Rot3DWidget::nearestInFrontChanged);
  auto* title = new QLineEdit(FView.title());
  title->setPlaceholderText(tr("none"));
  // Applied on Enter or when the field loses focus, not at each key, so a half-typed title is not
  // drawn.
  connect(title, &QLineEdit::editingFinished, this, [this, title] { FView.Timed([&] { FView.setTitle(title->text()); }); });
  connect(&FView, &Rot3DWidget::titleChanged, title, [title](const QString& text) {
    // Setting the same text again would move the cursor to the end and clear the undo history.
    if (title->text() != text) title->setText(text);
  });
  form->addRow(tr("Title"), title);

  FMarkShape = new QComboBox;
  FMarkShape->setObjectName(QStringLiteral("markShape"));
  // The order must follow TMarkShape, and that of the sizes TMarkSize, because ChosenMarkCode
  // casts the indexes.
  FMarkShape->addItems(
      {tr("Pixel"), tr("Plus"), tr("Cross"), tr("Filled square"), tr("Open square"), tr("Diamond"), tr("Ring")});
  FMarkSize = new QComboBox;
  FMarkSize->setObjectName(QStringLiteral("markSize"));
  FMarkSize->addItems({tr("Small (3 × 3)"), tr("Medium (5 × 5)"), tr("Large (7 × 7)")});
  FMarkSize->setCurrentIndex(1);
  // The shape starts at Pixel, the first item, which has no sizes; ChooseMark enables this box
  // once another shape is picked.
  FMarkSize->setEnabled(false);
  // Connected after both boxes are filled: adding the first item already changes the index, and
  // ChooseMark reads both boxes.
  connect(FMarkShape, &QComboBox::currentIndexChanged, this, &TViewPanel::ChooseMark);
  connect(FMarkSize, &QComboBox::currentIndexChanged, this, &TViewPanel::ChooseMark);
  form->addRow(tr("Mark"), FMarkShape);
  form->addRow(tr("Mark size"), FMarkSize);
  return group;
}

QWidget* TViewPanel::MotionGroup() {
  auto* group = new QGroupBox(tr("Motion"));
  auto* form = new QFormLayout(group);

  auto* drag = new QComboBox;
  drag->setObjectName(QStringLiteral("dragAction"));
  drag->addItems({tr("Nothing"), tr("Rotates"), tr("Zooms"), tr("Rotates, right button zooms"), tr("Pans")});
  // The index stands for a MouseActMode value, so a new item has to take the place its enum value
  // has.
  drag->setCurrentIndex(FView.mouseAction());
  connect(drag, &QComboBox::currentIndexChanged, this,
          [this](int action) { FView.setMouseAction(static_cast<Rot3DWidget::MouseActMode>(action)); });
  form->addRow(tr("A drag"), drag);

  auto* turning = new QCheckBox(tr("Turn by itself"));
  connect(turning, &QCheckBox::toggled, &FRotation, &TAutoRotation::SetRunning);
  // Keeps the box right when the rotation is started or stopped from elsewhere.
  connect(&FRotation, &TAutoRotation::runningChanged, turning, &QCheckBox::setChecked);
  form->addRow(QString(), turning);

  auto* speed = new QSlider(Qt::Horizontal);
  speed->setRange(1, int(TAutoRotation::MaxSpeed));
  // The slider holds whole degrees, so a speed of 12.5 shows as 12; the rotation keeps its own
  // value until the slider is moved.
  speed->setValue(int(FRotation.Speed()));
  auto* speedText = new QLabel;
  const auto showSpeed = [speedText](int degrees) { speedText->setText(tr("%1°/s").arg(degrees)); };
  showSpeed(speed->value());
  connect(speed, &QSlider::valueChanged, this, [this, showSpeed](int degrees) {
    FRotation.SetSpeed(degrees);
    showSpeed(degrees);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(speed, 1);
  row->addWidget(speedText);
  form->addRow(tr("Speed"), row);

  auto* budget = new QSpinBox;
  budget->setObjectName(QStringLiteral("dragPointBudget"));
  budget->setRange(0, MaxDragPointBudget);
  budget->setSingleStep(500'000);
  budget->setGroupSeparatorShown(true);
  // Shown in place of the minimum, so a budget of 0 reads as "all".
  budget->setSpecialValueText(tr("all"));
  budget->setValue(FView.dragPointBudget());
  budget->setToolTip(tr("A drag over more points shows this many of them, evenly spread, and every point once "
                        "the button is released or the pointer rests"));
  // Only a change made in this box is announced as the user's choice; one that comes from the
  // chart is shown below with the signals blocked.
  connect(budget, &QSpinBox::valueChanged, this, [this](int points) {
    FView.setDragPointBudget(points);
    emit dragPointBudgetChosen(points);
  });
  connect(&FView, &Rot3DWidget::dragPointBudgetChanged, budget, [budget](int points) {
    const QSignalBlocker quiet(budget);
    budget->setValue(points);
  });
  form->addRow(tr("Points in a drag"), budget);
  return group;
}

// The other two angles come from the chart, not from the controls, which show them rounded or
// reduced: turning X leaves Y and Z exactly as they were.
void TViewPanel::SetAngle(int axis, double angle) {
  double angles[3] = {FView.viewAngleX(), FView.viewAngleY(), FView.viewAngleZ()};
  angles[axis] = angle;
  FView.Timed([&] { FView.setViewAngles(angles[0], angles[1], angles[2]); });
}

void TViewPanel::ShowAngles(double x, double y, double z) {
  const double angles[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    // Without the blockers the rounding would be written back: at 12.4 degrees the slider goes to
    // 12 and would turn the chart to 12.
    const QSignalBlocker spin(FAngles[axis].Spin), slider(FAngles[axis].Slider);
    FAngles[axis].Spin->setValue(Shown(angles[axis]));
    // 270 puts the slider at -90. A half turn changes sign, 180 going to -180, because std::round
    // takes halves away from zero.
    FAngles[axis].Slider->setValue(int(std::lround(HalfTurns(angles[axis]))));
  }
}

void TViewPanel::ShowMagnification(double magnification) {
  // Blocked for the same reason as the angles: 1.234 puts the slider at 123, which would set the
  // chart to 1.23.
  const QSignalBlocker spin(FMagnification), slider(FMagnificationSlider);
  FMagnification->setValue(magnification);
  FMagnificationSlider->setValue(int(std::lround(magnification * SliderSteps)));
}

void TViewPanel::ChooseMark() {
  // Every size of the pixel has the same code, so the size box is disabled but keeps its choice
  // for the next shape.
  FMarkSize->setEnabled(FMarkShape->currentIndex() != int(TMarkShape::Pixel));
  emit markChanged(ChosenMarkCode());
}

// Plus (1) with Medium (1) gives code 2.
std::uint8_t TViewPanel::ChosenMarkCode() const {
  return MarkCodeOf(static_cast<TMarkShape>(FMarkShape->currentIndex()),
                          static_cast<TMarkSize>(FMarkSize->currentIndex()));
}

}  // namespace rot3d::viewer
