#pragma once
// Standard controls: each is a Qt widget on its form's window, wrapped in a component
// that publishes its settings as properties, so that a form description can set them.
#include <functional>
#include <memory>
#include <string>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Events.h>
#include <rot3d/platform/Font.h>

class QWidget;

namespace rot3d::host {

class TWinControl : public platform::TComponent {
 public:
  ~TWinControl() override;
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Bounds in the form's client pixels; sizes are clamped to 0..32767.
  int Left() const { return FLeft; }
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int order) { FTabOrder = order; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool tabStop);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint);

  // The control's font: the form's until one of its parts is set.
  const platform::TFont& Font() const { return FFont; }
  void SetFont(const platform::TFont& font);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool parentFont);

  QWidget* Handle() const;

 protected:
  // The widget becomes a child of the owner's window when the owner is a form.
  TWinControl(platform::TComponent* owner, QWidget* widget, bool tabStop);
  // Raises a notify event of this control, reporting whatever it throws.
  void Raise(const platform::TNotifyEvent& event);

 private:
  struct TWidgetRef;
  std::unique_ptr<TWidgetRef> FWidget;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  int FTabOrder = 0;
  bool FTabStop = true;
  std::string FHint;
  platform::TFont FFont;
  bool FParentFont = true;
};

}  // namespace rot3d::host
