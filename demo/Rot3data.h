#pragma once
// The main form of the demo: a 3D rotation chart, its read-outs and the controls that
// drive them, built from the form description Rot3data.yaml.
#include <string_view>

#include "components/NumLab.h"
#include "components/Rot3D.h"
#include "host/Buttons.h"
#include "host/Dialogs.h"
#include "host/Form.h"
#include "host/StdCtrls.h"
#include "platform/Menu.h"

namespace demo {

using platform::TObject;

class TForm1 : public host::TForm {
 public:
  explicit TForm1(platform::TComponent* owner);
  // A form built from another description, with the same handlers (host::EFormError).
  TForm1(platform::TComponent* owner, std::string_view description);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  rot3d::TRot3D* Rot3D1;
  numlab::TNumLab* NLabAlpha;
  numlab::TNumLab* NLabBeta;
  numlab::TNumLab* NumLab4;
  host::TSpeedButton* SBAutoRot;
  numlab::TNumLab* NLabGamma;
  host::TLabel* Label1;
  host::TLabel* Label2;
  host::TScrollBar* SBAngX;
  host::TScrollBar* SBAngY;
  host::TScrollBar* ScrollBar4;
  host::TBitBtn* BButExit;
  host::TRadioGroup* RadioGroup1;
  host::TRadioButton* RadioButton1;
  host::TRadioButton* RadioButton2;
  host::TRadioButton* RadioButton3;
  host::TCheckBox* CheckBox1;
  host::TScrollBar* SBBBSize;
  host::TScrollBar* SBAxSize;
  host::TScrollBar* SBAngZ;
  platform::TPopupMenu* PopupMenu1;
  platform::TMenuItem* Rotate1;
  platform::TMenuItem* Zoom1;
  platform::TMenuItem* Pan1;
  platform::TMenuItem* copy1;
  platform::TMenuItem* ToClipboard1;
  platform::TMenuItem* ToBMPFile1;
  host::TSaveDialog* SaveDialog1;

  void FormActivate(TObject* sender);
  void SBAngXChange(TObject* sender);
  void SBAngYChange(TObject* sender);
  void SBAngZChange(TObject* sender);
  void ScrollBar4Change(TObject* sender);
  void RadioButton1Click(TObject* sender);
  void RadioButton2Click(TObject* sender);
  void RadioButton3Click(TObject* sender);
  void CheckBox1Click(TObject* sender);
  void SBBBSizeChange(TObject* sender);
  void SBAxSizeChange(TObject* sender);
  void Rot3D1MouseMove(TObject* sender, platform::TShiftState shift, int x, int y);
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

extern TForm1* Form1;
// Angles of the automatic rotation, in degrees.
extern double AutoRotAngleX;
extern double AutoRotAngleY;

}  // namespace demo
