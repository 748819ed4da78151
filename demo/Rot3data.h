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
// The classes of the controls, by the names the form description gives them.
using rot3d::TRot3D;
using rot3d::host::TBitBtn;
using rot3d::host::TCheckBox;
using rot3d::host::TLabel;
using rot3d::host::TRadioButton;
using rot3d::host::TRadioGroup;
using rot3d::host::TSaveDialog;
using rot3d::host::TScrollBar;
using rot3d::host::TSpeedButton;
using rot3d::numlab::TNumLab;
using rot3d::platform::TMenuItem;
using rot3d::platform::TPopupMenu;

class TForm1 : public rot3d::host::TForm {
 public:
  explicit TForm1(rot3d::platform::TComponent* owner);
  // A form built from another description, with the same handlers (rot3d::host::EFormError).
  TForm1(rot3d::platform::TComponent* owner, std::string_view description);
  static const rot3d::platform::TClassInfo& StaticClassInfo();
  const rot3d::platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // A member for each control and each handler that the form description names,
  // written by the build from Rot3data.yaml (FormMembers.h).
#include "Form1Members.inc"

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
