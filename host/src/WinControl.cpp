/*
 * Keeps the state that the controls share, such as bounds, visibility, focus, hint and font, and
 * mirrors it to a Qt widget supplied by the derived class. Setters store the value first and then
 * pass it on if Handle() still gives a widget, so properties stay readable after Qt has destroyed
 * it. Events travel the other way, from derived classes through Raise to the program's handler.
 */
#include <rot3d/host/WinControl.h>

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include <rot3d/host/Application.h>
#include <rot3d/host/Form.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/qt/Font.h>

namespace rot3d::host {

// Qt deletes the widget with the form's window, which may go before this control.
struct TWinControl::TWidgetRef {
  // Becomes null by itself when the widget is destroyed, which is what the null checks on Handle()
  // rely on.
  QPointer<QWidget> Widget;
};

const platform::TClassInfo& TWinControl::StaticClassInfo() {
  using C = TWinControl;
  namespace props = platform::props;
  // Assembled in a lambda because the two helpers still have to modify the property list before it
  // is frozen as const.
  static const platform::TClassInfo info = [] {
    platform::TClassInfo i{"TWinControl",
                           &platform::TComponent::StaticClassInfo(),
                           {
                               props::Boolean("Visible", &C::Visible, &C::SetVisible),
                               props::Boolean("Enabled", &C::Enabled, &C::SetEnabled),
                               props::Integer("TabOrder", &C::TabOrder, &C::SetTabOrder),
                               props::Boolean("TabStop", &C::TabStop, &C::SetTabStop),
                               props::String("Hint", &C::Hint, &C::SetHint),
                               props::Boolean("ParentFont", &C::ParentFont, &C::SetParentFont),
                           }};
    props::PrependBounds<C>(i.Properties);
    props::AppendFontParts<C>(i.Properties);
    return i;
  }();
  return info;
}

TWinControl::TWinControl(platform::TComponent* owner, QWidget* widget, bool tabStop)
    : platform::TComponent(owner), FWidget(std::make_unique<TWidgetRef>()) {
  FWidget->Widget = widget;
  // Only a form as direct owner gives the widget a parent. FFont is just a copy for reading: the
  // font is not applied here, as a child widget inherits its parent's.
  if (auto* form = dynamic_cast<TForm*>(owner)) {
    widget->setParent(form->Handle());
    FFont = form->Font();
  }
  SetTabStop(tabStop);
}

// Does nothing if Qt deleted the widget first; otherwise the deletion also detaches it from its
// parent, so it is not deleted twice.
TWinControl::~TWinControl() { delete FWidget->Widget.data(); }

QWidget* TWinControl::Handle() const { return FWidget->Widget.data(); }

void TWinControl::SetBounds(int left, int top, int width, int height) {
  FLeft = left;
  FTop = top;
  // Sizes are limited, so a width of -5 becomes 0, while the position may be negative.
  FWidth = std::clamp(width, 0, platform::MaxControlSize);
  FHeight = std::clamp(height, 0, platform::MaxControlSize);
  if (QWidget* w = Handle()) w->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TWinControl::SetVisible(bool visible) {
  FVisible = visible;
  if (QWidget* w = Handle()) w->setVisible(visible);
}

void TWinControl::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (QWidget* w = Handle()) w->setEnabled(enabled);
}

void TWinControl::SetTabStop(bool tabStop) {
  FTabStop = tabStop;
  // Without a tab stop the Tab key skips the control, but a click still focuses it.
  if (QWidget* w = Handle()) w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetHint(const std::string& hint) {
  FHint = hint;
  if (QWidget* w = Handle()) w->setToolTip(qt::ToQString(hint));
}

void TWinControl::SetFont(const platform::TFont& font) {
  FFont = font;
  FParentFont = false;
  if (QWidget* w = Handle()) qt::ApplyFont(*w, font);
}

void TWinControl::SetParentFont(bool parentFont) {
  if (parentFont == FParentFont) return;
  if (!parentFont) {
    // Applies the font held so far explicitly, so the control stops following its parent; SetFont
    // clears FParentFont.
    SetFont(FFont);
    return;
  }
  FParentFont = true;
  if (auto* form = dynamic_cast<TForm*>(Owner())) FFont = form->Font();
  if (QWidget* w = Handle()) {
    // A default font and palette carry no settings of their own, so the widget inherits both from
    // its parent again.
    w->setFont(QFont());
    w->setPalette(QPalette());
  }
}

void TWinControl::Raise(const platform::TNotifyEvent& event) {
  // An event without a handler is skipped; otherwise the handler receives this control as the
  // sender.
  if (event) Application().HandleCall([&] { event(this); });
}

}  // namespace rot3d::host
