#include "host/WinControl.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "QtConvert.h"
#include "host/Application.h"
#include "host/Form.h"

namespace host {
namespace {

TWinControl& Ctl(platform::TObject& o) { return static_cast<TWinControl&>(o); }
const TWinControl& Ctl(const platform::TObject& o) { return static_cast<const TWinControl&>(o); }

template <class Read, class Change>
platform::TPropInfo FontPart(std::string name, platform::TPropType type, Read read, Change change) {
  platform::TPropInfo p{std::move(name), type, -32767, 32767};
  p.Read = [read](const platform::TObject& o) { return platform::TPropValue{read(Ctl(o).Font())}; };
  p.Write = [change](platform::TObject& o, const platform::TPropValue& v) {
    platform::TFont font = Ctl(o).Font();
    change(font, v);
    Ctl(o).SetFont(font);
  };
  return p;
}

}  // namespace

// Qt deletes the widget with the form's window, which may go before this control.
struct TWinControl::TWidgetRef {
  QPointer<QWidget> Widget;
};

const platform::TClassInfo& TWinControl::StaticClassInfo() {
  using C = TWinControl;
  namespace props = platform::props;
  namespace pv = platform::propvalue;
  using platform::TFont;
  using platform::TPropType;
  using platform::TPropValue;
  static const std::vector<std::string> styleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  static const platform::TClassInfo info{
      "TWinControl",
      &platform::TComponent::StaticClassInfo(),
      {
          props::Integer("Left", &C::Left, &C::SetLeft),
          props::Integer("Top", &C::Top, &C::SetTop),
          props::Integer("Width", &C::Width, &C::SetWidth),
          props::Integer("Height", &C::Height, &C::SetHeight),
          props::Boolean("Visible", &C::Visible, &C::SetVisible),
          props::Boolean("Enabled", &C::Enabled, &C::SetEnabled),
          props::Integer("TabOrder", &C::TabOrder, &C::SetTabOrder),
          props::Boolean("TabStop", &C::TabStop, &C::SetTabStop),
          props::String("Hint", &C::Hint, &C::SetHint),
          props::Boolean("ParentFont", &C::ParentFont, &C::SetParentFont),
          FontPart("Font.Name", TPropType::String, [](const TFont& f) { return f.Name(); },
                   [](TFont& f, const TPropValue& v) { f.SetName(pv::ToString(v)); }),
          FontPart("Font.Height", TPropType::Integer, [](const TFont& f) { return std::int64_t{f.Height()}; },
                   [](TFont& f, const TPropValue& v) { f.SetHeight(static_cast<int>(pv::ToInteger(v, -32767, 32767))); }),
          FontPart("Font.Color", TPropType::Color, [](const TFont& f) { return std::int64_t{f.Color()}; },
                   [](TFont& f, const TPropValue& v) { f.SetColor(pv::ToColor(v)); }),
          [] {
            auto p = FontPart(
                "Font.Style", TPropType::Set,
                [](const TFont& f) { return pv::SetBitsToNames(f.Style().ToBits(), styleNames); },
                [](TFont& f, const TPropValue& v) {
                  f.SetStyle(platform::TFontStyles::FromBits(pv::ToSetBits(v, styleNames)));
                });
            p.Names = styleNames;
            return p;
          }(),
      }};
  return info;
}

TWinControl::TWinControl(platform::TComponent* owner, QWidget* widget, bool tabStop)
    : platform::TComponent(owner), FWidget(std::make_unique<TWidgetRef>()) {
  FWidget->Widget = widget;
  if (auto* form = dynamic_cast<TForm*>(owner)) {
    widget->setParent(form->Handle());
    FFont = form->Font();
  }
  SetTabStop(tabStop);
}

TWinControl::~TWinControl() { delete FWidget->Widget.data(); }

QWidget* TWinControl::Handle() const { return FWidget->Widget.data(); }

void TWinControl::SetBounds(int left, int top, int width, int height) {
  FLeft = left;
  FTop = top;
  FWidth = std::clamp(width, 0, 32767);
  FHeight = std::clamp(height, 0, 32767);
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
  if (QWidget* w = Handle()) w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetHint(const std::string& hint) {
  FHint = hint;
  if (QWidget* w = Handle()) w->setToolTip(ToQString(hint));
}

void TWinControl::SetFont(const platform::TFont& font) {
  FFont = font;
  FParentFont = false;
  QWidget* w = Handle();
  if (!w) return;
  w->setFont(ToQFont(font));
  QPalette palette = w->palette();
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, ToQColor(font.Color()));
  w->setPalette(palette);
}

void TWinControl::SetParentFont(bool parentFont) {
  if (parentFont == FParentFont) return;
  if (!parentFont) {
    SetFont(FFont);
    return;
  }
  FParentFont = true;
  if (auto* form = dynamic_cast<TForm*>(Owner())) FFont = form->Font();
  if (QWidget* w = Handle()) {
    w->setFont(QFont());
    w->setPalette(QPalette());
  }
}

void TWinControl::Raise(const platform::TNotifyEvent& event) {
  if (event) Application().HandleCall([&] { event(this); });
}

}  // namespace host
