/*
 * Builds the demo's form from its description and connects its controls to the chart Rot3D1. The
 * constructor loads the form and then sets the control pointers that the handlers work through.
 * Most handlers pass one control's state on to the chart, some to a number display as well.
 * SBAutoRotClick instead runs the automatic rotation as a loop, sharing its two angles with
 * Rot3D1MouseMove.
 */
#include "Rot3data.h"

#include "Random.h"
#include <rot3d/host/Application.h>
#include <rot3d/host/FormLoader.h>

namespace demo {

TForm1* Form1 = nullptr;
// SBAutoRotClick advances these two and Rot3D1MouseMove overwrites them during a drag.
double AutoRotAngleX = 0;
double AutoRotAngleY = 0;

namespace {

constexpr double AutoRotStepX = 1.12;
constexpr double AutoRotStepY = 1.33;
constexpr double AutoRotWrap = 360;
constexpr double AutoRotAngleZ = 90;

// One step of an automatic-rotation angle: past the wrap limit it comes back once.
double StepAngle(double angle, double step) {
  angle += step;
  // One subtraction is enough while the angle starts at 360 or less: 359.5 + 1.12 = 360.62 becomes
  // 0.62. Exactly 360 is kept.
  if (angle > AutoRotWrap) angle -= AutoRotWrap;
  return angle;
}

}  // namespace

const rot3d::platform::TClassInfo& TForm1::StaticClassInfo() {
  static const rot3d::platform::TClassInfo info{"TForm1", &rot3d::host::TForm::StaticClassInfo()};
  return info;
}

TForm1::TForm1(rot3d::platform::TComponent* owner) : TForm1(owner, Form1Description) {}

TForm1::TForm1(rot3d::platform::TComponent* owner, std::string_view description) : rot3d::host::TForm(owner) {
  // The order matters: loading needs the control classes and the handlers to be known by name, and
  // FindControls can only look up controls that loading has made.
  rot3d::host::RegisterClass<rot3d::TRot3D>();
  rot3d::host::RegisterClass<rot3d::numlab::TNumLab>();
  PublishHandlers();
  LoadFromDescription(description);
  FindControls();
}

void TForm1::FormActivate(TObject*) {
  Rot3D1->SetDataColor(rot3d::platform::clBlue);
  for (int i = 0; i < 100; ++i) {
    // Separate declarations fix the order of the draws; as arguments of one call they could be
    // evaluated in any order, and the points would depend on the compiler.
    const double r1 = Random(), r2 = Random(), r3 = Random();
    const double x = 300 * r1;
    const double y = 50 * r2 + x;
    // With all three draws at 0.5, x = 150, y = 25 + 150 = 175 and z = 15 + 325 * 325 / 1400,
    // about 90.4.
    const double z = 30 * r3 + (x + y) * (x + y) / 1400;
    Rot3D1->AddMarkedPoint(x, y, z, 10);
  }
  Rot3D1->SetDataColor(rot3d::platform::clGreen);
  for (int i = 0; i < 50; ++i) {
    const double r1 = Random(), r2 = Random(), r3 = Random();
    Rot3D1->AddMarkedPoint(70 * r1 + 200, 30 * r2 + 100, 30 * r3 + 200, 12);
  }
  Rot3D1->MakeVisible();
}

void TForm1::SBAngXChange(TObject*) {
  Rot3D1->SetViewAngleX(SBAngX->Position());
  NLabAlpha->SetValue(SBAngX->Position());
}

void TForm1::SBAngYChange(TObject*) {
  Rot3D1->SetViewAngleY(SBAngY->Position());
  NLabBeta->SetValue(SBAngY->Position());
}

void TForm1::SBAngZChange(TObject*) {
  Rot3D1->SetViewAngleZ(SBAngZ->Position());
  NLabGamma->SetValue(SBAngZ->Position());
}

void TForm1::ScrollBar4Change(TObject*) {
  // Position 25 gives 0.75, so a higher position shrinks the picture. The display reads the value
  // back from the chart and so shows what the chart holds.
  Rot3D1->SetMagnification(1.0 - ScrollBar4->Position() / 100.0);
  NumLab4->SetValue(Rot3D1->Magnification());
}

void TForm1::RadioButton1Click(TObject*) { Rot3D1->SetBoundBoxStyle(rot3d::TBoundingBox::bbNone); }
void TForm1::RadioButton2Click(TObject*) { Rot3D1->SetBoundBoxStyle(rot3d::TBoundingBox::bbFrame); }
void TForm1::RadioButton3Click(TObject*) { Rot3D1->SetBoundBoxStyle(rot3d::TBoundingBox::bbFaces); }

void TForm1::CheckBox1Click(TObject*) { Rot3D1->SetShowAxes(CheckBox1->State() == rot3d::host::TCheckBoxState::cbChecked); }

void TForm1::SBBBSizeChange(TObject*) { Rot3D1->SetBoundBoxSize(static_cast<std::int16_t>(SBBBSize->Position())); }

void TForm1::SBAxSizeChange(TObject*) { Rot3D1->SetAxSize(static_cast<std::int16_t>(SBAxSize->Position())); }

void TForm1::Rot3D1MouseMove(TObject*, rot3d::platform::TShiftState shift, int, int) {
  // Keeps a running rotation from undoing a drag: its next step starts from the dragged view.
  if (!shift.Contains(rot3d::platform::TShiftFlag::ssLeft)) return;
  AutoRotAngleX = Rot3D1->ViewAngleX();
  AutoRotAngleY = Rot3D1->ViewAngleY();
}

void TForm1::SBAutoRotClick(TObject*) {
  AutoRotAngleX = 0;
  AutoRotAngleY = 0;
  // Also ends when the window is closed another way than by Exit, so the program can stop.
  // Each pass waits for the screen's next frame, so that every frame shows the next step.
  while (SBAutoRot->Down() && Visible()) {
    rot3d::host::Application().WaitForNextFrame();
    AutoRotAngleX = StepAngle(AutoRotAngleX, AutoRotStepX);
    AutoRotAngleY = StepAngle(AutoRotAngleY, AutoRotStepY);
    Rot3D1->SetViewAngles(AutoRotAngleX, AutoRotAngleY, AutoRotAngleZ);
  }
  // Returns to the angles of the scroll bars, which the loop never moved, so that bars and chart
  // agree again.
  Rot3D1->SetViewAngles(SBAngX->Position(), SBAngY->Position(), SBAngZ->Position());
}

void TForm1::BButExitClick(TObject*) {
  // Releasing the button first makes the rotation loop's condition fail at its next check.
  SBAutoRot->SetDown(false);
  Close();
}

void TForm1::Rotate1Click(TObject*) { Rot3D1->SetMouseAction(rot3d::MouseActMode::maRotate); }
void TForm1::Zoom1Click(TObject*) { Rot3D1->SetMouseAction(rot3d::MouseActMode::maZoom); }
void TForm1::Pan1Click(TObject*) { Rot3D1->SetMouseAction(rot3d::MouseActMode::maPan); }

void TForm1::ToClipboard1Click(TObject*) { Rot3D1->CopyToClipboard(); }

void TForm1::ToBMPFile1Click(TObject*) {
  SaveDialog1->SetFileName("*.bmp");
  // Until Execute succeeds the file name is only the pattern, so a cancelled dialog must return
  // before it is used.
  if (!SaveDialog1->Execute()) return;
  Rot3D1->SaveAsBMP(SaveDialog1->FileName());
}

}  // namespace demo
