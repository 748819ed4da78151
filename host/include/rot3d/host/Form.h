#pragma once
// A form: a top-level window that hosts standard controls (Qt widgets) and graphic
// controls, which draw synchronously into the form's pixel surface. A form is built from
// a form description; its handlers are published by name for the description's events.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Control.h>
#include <rot3d/platform/Font.h>

class QWidget;

namespace rot3d::host {

class TFormWindow;

class TForm : public platform::TComponent, public platform::TSurface {
 public:
  explicit TForm(platform::TComponent* owner);
  ~TForm() override;
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Outer bounds of the window, frame included, in screen pixels.
  int Left() const { return FLeft; }
  void SetLeft(int left);
  int Top() const { return FTop; }
  void SetTop(int top);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  int ClientWidth() const;
  int ClientHeight() const;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  platform::TColor Color() const { return FColor; }
  void SetColor(platform::TColor color);
  const platform::TFont& Font() const { return FFont; }
  void SetFont(const platform::TFont& font);
  // Positions and sizes are always pixels; the flag is kept for the description.
  bool Scaled() const { return FScaled; }
  void SetScaled(bool scaled) { FScaled = scaled; }

  void Show();
  void Close();  // hides the form; closing the main form ends the application
  bool Visible() const;

  platform::TNotifyEvent OnActivate;

  // The surface the graphic controls draw on: the client area's pixels.
  platform::TPixelView Pixels() override;
  void Flush(const platform::TRect& area) override;
  void Invalidate(const platform::TRect& area) override;

  // Adds a control created with this form as its owner: graphic controls draw on the
  // form's surface from now on and take the form's font unless their ParentFont is false;
  // standard controls are already on the form's window.
  void InsertControl(platform::TComponent* control);
  // Puts the standard controls in the order of their TabOrder.
  void ApplyTabOrder();

  // The handler the form publishes under this name, or null.
  const platform::TEventHandler* FindHandler(std::string_view name) const;

  // The lines of the form description that give the form and each control, as the form
  // loader reads them: FindControl refuses a missing control or one of another class there.
  void SetDescriptionLine(int line) { FDescriptionLine = line; }
  void SetDescriptionLine(const std::string& control, int line) { FControlLines[control] = line; }

  QWidget* Handle() const;  // the window; standard controls are its children

  // Called by the window: the form became the application's active form.
  void Activate();

 protected:
  // Builds the form from a form description (see FormLoader.h).
  void LoadFromDescription(std::string_view description);

  // The form's handlers, published by name for the form description's events.
  template <class C>
  void PublishHandler(const std::string& name, void (C::*handler)(platform::TObject*)) {
    FHandlers.insert_or_assign(name, platform::TNotifyEvent{[this, handler](platform::TObject* sender) {
                                 (static_cast<C*>(this)->*handler)(sender);
                               }});
  }
  template <class C>
  void PublishHandler(const std::string& name,
                      void (C::*handler)(platform::TObject*, platform::TShiftState, int, int)) {
    FHandlers.insert_or_assign(
        name, platform::TMouseMoveEvent{[this, handler](platform::TObject* sender, platform::TShiftState shift,
                                                        int x, int y) {
          (static_cast<C*>(this)->*handler)(sender, shift, x, y);
        }});
  }
  template <class C>
  void PublishHandler(const std::string& name, void (C::*handler)(platform::TObject*, platform::TMouseButton,
                                                                  platform::TShiftState, int, int)) {
    FHandlers.insert_or_assign(
        name, platform::TMouseEvent{[this, handler](platform::TObject* sender, platform::TMouseButton button,
                                                    platform::TShiftState shift, int x, int y) {
          (static_cast<C*>(this)->*handler)(sender, button, shift, x, y);
        }});
  }

  // The control of this name and class; raises EFormError on its line of the description
  // when there is none.
  template <class T>
  T& FindControl(const std::string& name) const {
    T* control = dynamic_cast<T*>(FindComponent(name));
    if (!control) MissingControl(name, T::StaticClassInfo().Name);
    return *control;
  }

 private:
  friend class TFormWindow;
  [[noreturn]] void MissingControl(const std::string& name, const std::string& className) const;
  void ApplyGeometry();
  void PaintArea(const platform::TRect& area);
  platform::TGraphicControl* ControlAt(int x, int y) const;

  int FLeft = 0, FTop = 0, FWidth = 320, FHeight = 240;
  std::string FCaption;
  platform::TColor FColor = platform::clBtnFace;
  platform::TFont FFont;
  bool FScaled = true;
  std::vector<platform::TGraphicControl*> FGraphics;
  int FDescriptionLine = 1;
  std::map<std::string, int> FControlLines;
  std::map<std::string, platform::TEventHandler, std::less<>> FHandlers;
  std::unique_ptr<TFormWindow> FWindow;
};

}  // namespace rot3d::host
