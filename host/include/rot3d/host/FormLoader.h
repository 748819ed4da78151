#pragma once
// Forms from a form description: a YAML document that lists the form's settings and
// every control in creation order, with its class, property values in the order they
// are applied, and its event bindings. For example:
//
//   object: Form1
//   class: TForm1
//   properties:
//     Caption: My window
//   events:
//     OnActivate: FormActivate
//   controls:
//     - object: Button1
//       class: TBitBtn
//       properties: {Left: 8, Top: 8, Width: 75, Height: 25, Caption: OK}
//       events: {OnClick: Button1Click}
//     - object: PopupMenu1
//       class: TPopupMenu
//       items:
//         - object: Item1
//           class: TMenuItem
//           properties: {Caption: Open}
//
// Each control is created by class name, its values are written through its published
// properties (references to other controls once all exist), and then the events are
// bound to the form's published handlers; no handler runs while loading. A description
// is one YAML document; object and class are plain names, every key stands once, and
// numbers are finite (no nan or inf).
#include <functional>
#include <string>
#include <string_view>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Errors.h>

namespace rot3d::host {

class TForm;

// A description that cannot be applied; the message names the line and the control.
class EFormError : public platform::EInputError {
 public:
  explicit EFormError(const std::string& message) : EInputError(message) {}
};

using TComponentFactory = std::function<platform::TComponent*(platform::TComponent* owner)>;

// The classes a description may name. The host's own standard controls, menus and
// dialogs are always there; a program adds its other controls before loading.
void RegisterClass(const std::string& className, TComponentFactory factory);
template <class T>
void RegisterClass() {
  RegisterClass(T::StaticClassInfo().Name, [](platform::TComponent* owner) { return new T(owner); });
}

// Applies a description to a freshly constructed form; raises EFormError.
void LoadForm(TForm& form, std::string_view description);

}  // namespace rot3d::host
