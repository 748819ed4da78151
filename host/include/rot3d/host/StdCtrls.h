#pragma once
// The standard controls of a form: labels, scroll bars, check boxes, radio buttons and
// the group frame.
#include <string>

#include <rot3d/host/WinControl.h>

class QLabel;
class QScrollBar;
class QCheckBox;
class QRadioButton;

namespace rot3d::host {

using platform::TAlignment;

class TLabel : public TWinControl {
 public:
  explicit TLabel(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);
  // The label keeps the bounds it is given; it never sizes itself to its text.
  bool AutoSize() const { return false; }
  void SetAutoSize(bool autoSize);

 private:
  QLabel* Label() const;
  std::string FCaption;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

enum class TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
constexpr platform::TEnumNames<2> EnumNames(TScrollBarKind) { return {"TScrollBarKind", {"sbHorizontal", "sbVertical"}}; }

// Every change of the position raises OnChange: arrow and trough clicks, keys, and each
// step while the thumb is dragged.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind kind);
  int Min() const;
  void SetMin(int min);  // a position below the new range moves up to it
  int Max() const;
  void SetMax(int max);  // a position above the new range moves down to it
  int Position() const;
  void SetPosition(int position);  // clamped to Min..Max
  int SmallChange() const;
  void SetSmallChange(int change);  // clamped to 1..32767
  int LargeChange() const;
  void SetLargeChange(int change);  // clamped to 1..32767

  platform::TNotifyEvent OnChange;

 private:
  QScrollBar* Bar() const;
  TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
};

enum class TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
constexpr platform::TEnumNames<3> EnumNames(TCheckBoxState) {
  return {"TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}};
}

// OnClick follows every change of the state, by the user or by a property write.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  TCheckBoxState State() const;
  void SetState(TCheckBoxState state);
  bool Checked() const { return State() == TCheckBoxState::cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }

  platform::TNotifyEvent OnClick;

 private:
  QCheckBox* Box() const;
  std::string FCaption;
};

// Radio buttons that are siblings on one form exclude each other. OnClick follows a
// button becoming checked; clicking the checked one raises nothing.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);

  platform::TNotifyEvent OnClick;

 private:
  QRadioButton* Button() const;
  std::string FCaption;
};

// A captioned frame; controls placed inside its rectangle lie on top of it.
class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);

 private:
  std::string FCaption;
};

}  // namespace rot3d::host
