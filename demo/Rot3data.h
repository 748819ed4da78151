/*
 * Declares a form whose controls come from a text description and are then reached through typed
 * member pointers. Loading creates the controls and binds their events by name to handlers the
 * form has published, so publishing has to come before loading and looking up controls after it.
 * From then on, control passes from an event to its handler method.
 */
#pragma once
// The main form of the demo: a 3D rotation chart, its read-outs and the controls that
// drive them, built from the form description Rot3data.yaml.
#include <string_view>

#include <rot3d/components/NumLab.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/host/Buttons.h>
#include <rot3d/host/Dialogs.h>
#include <rot3d/host/Form.h>
#include <rot3d/host/StdCtrls.h>
#include <rot3d/platform/Menu.h>

namespace demo {

using rot3d::platform::TObject;

class TForm1 : public rot3d::host::TForm {
 public:
  // TApplication::CreateForm passes a null owner here, because the application holds the form in a
  // unique_ptr instead.
  explicit TForm1(rot3d::platform::TComponent* owner);
  // A form built from another description, with the same handlers (rot3d::host::EFormError).
  TForm1(rot3d::platform::TComponent* owner, std::string_view description);
  static const rot3d::platform::TClassInfo& StaticClassInfo();
  const rot3d::platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // These pointers are declared without initial values, so none may be read until construction has
  // set it.
  rot3d::TRot3D* Rot3D1;
  rot3d::numlab::TNumLab* NLabAlpha;
  rot3d::numlab::TNumLab* NLabBeta;
  rot3d::numlab::TNumLab* NumLab4;
  rot3d::host::TSpeedButton* SBAutoRot;
  rot3d::numlab::TNumLab* NLabGamma;
  rot3d::host::TLabel* Label1;
  rot3d::host::TLabel* Label2;
  rot3d::host::TScrollBar* SBAngX;
  rot3d::host::TScrollBar* SBAngY;
  rot3d::host::TScrollBar* ScrollBar4;
  rot3d::host::TBitBtn* BButExit;
  rot3d::host::TRadioGroup* RadioGroup1;
  rot3d::host::TRadioButton* RadioButton1;
  rot3d::host::TRadioButton* RadioButton2;
  rot3d::host::TRadioButton* RadioButton3;
  rot3d::host::TCheckBox* CheckBox1;
  rot3d::host::TScrollBar* SBBBSize;
  rot3d::host::TScrollBar* SBAxSize;
  rot3d::host::TScrollBar* SBAngZ;
  rot3d::platform::TPopupMenu* PopupMenu1;
  rot3d::platform::TMenuItem* Rotate1;
  rot3d::platform::TMenuItem* Zoom1;
  rot3d::platform::TMenuItem* Pan1;
  rot3d::platform::TMenuItem* copy1;
  rot3d::platform::TMenuItem* ToClipboard1;
  rot3d::platform::TMenuItem* ToBMPFile1;
  rot3d::host::TSaveDialog* SaveDialog1;

  void FormActivate(TObject* sender);
  void SBAngXChange(TObject* sender);
  void SBAngYChange(TObject* sender);
  void SBAngZChange(TObject* sender);
  void ScrollBar4Change(TObject* sender);
  void RadioButton1Click(TObject* sender);
  void RadioButton2Click(TObject* sender);
  void RadioButton3Click(TObject* sender);
  // TCheckBox raises OnClick for property writes too, so a handler bound to it also runs when code
  // changes Checked.
  void CheckBox1Click(TObject* sender);
  void SBBBSizeChange(TObject* sender);
  void SBAxSizeChange(TObject* sender);
  // This parameter list selects the PublishHandler overload that stores a TMouseMoveEvent; the
  // other handlers match the TNotifyEvent one.
  void Rot3D1MouseMove(TObject* sender, rot3d::platform::TShiftState shift, int x, int y);
  void SBAutoRotClick(TObject* sender);
  void BButExitClick(TObject* sender);
  void Rotate1Click(TObject* sender);
  void Zoom1Click(TObject* sender);
  void Pan1Click(TObject* sender);
  void ToClipboard1Click(TObject* sender);
  void ToBMPFile1Click(TObject* sender);

 private:
  void PublishHandlers();
  void FindControls();
};

// The form description compiled into the program.
extern const std::string_view Form1Description;

// CreateForm assigns its reference only after the constructor returns, so code running during
// construction must use this instead.
extern TForm1* Form1;
// Angles of the automatic rotation, in degrees.
extern double AutoRotAngleX;
extern double AutoRotAngleY;

}  // namespace demo
