/*
 * Keeps the state of a form, such as outer bounds, colour and font, and applies it to the Qt
 * window it owns. Graphic controls have no window of their own: they stand in FGraphics, from back
 * to front, and are painted and hit-tested from there, while windowed controls are left to Qt.
 * Changes of the bounds go through ApplyGeometry. LoadFromDescription fills the form by LoadForm,
 * which calls back for inserting controls, finding handlers and setting the tab order. OnActivate
 * and the controls' painting run inside the application's HandleCall.
 */
#include <rot3d/host/Form.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "FormWindow.h"
#include <rot3d/host/Application.h>
#include <rot3d/host/FormLoader.h>
#include <rot3d/host/WinControl.h>
#include <rot3d/platform/Text.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/qt/Font.h>

namespace rot3d::host {

const platform::TClassInfo& TForm::StaticClassInfo() {
  using C = TForm;
  namespace props = platform::props;
  // Built in a lambda because the bounds and font properties are added to the list before it
  // becomes const.
  static const platform::TClassInfo info = [] {
    platform::TClassInfo i{"TForm",
                           &platform::TComponent::StaticClassInfo(),
                           {
                               props::String("Caption", &C::Caption, &C::SetCaption),
                               props::Color("Color", &C::Color, &C::SetColor),
                               props::Boolean("Scaled", &C::Scaled, &C::SetScaled),
                           },
                           {props::Event("OnActivate", platform::TEventType::Notify, &C::OnActivate)}};
    props::PrependBounds<C>(i.Properties);
    props::AppendFontParts<C>(i.Properties);
    return i;
  }();
  return info;
}

TForm::TForm(platform::TComponent* owner) : platform::TComponent(owner), FWindow(std::make_unique<TFormWindow>(*this)) {
  // The application hears of the form first, as SetFont below asks it whether this is the main
  // form.
  Application().FormCreated(this);
  SetColor(platform::clBtnFace);
  SetFont(FFont);
  ApplyGeometry();
}

TForm::~TForm() {
  // Detaches the controls while the form is still whole, so that none keeps a pointer to it when
  // the base class is destroyed after this body.
  for (platform::TGraphicControl* control : FGraphics) control->SetParent(nullptr);
  FGraphics.clear();
  // The application may be gone before its last form.
  if (TApplication* application = ApplicationOrNull()) application->FormDestroyed(this);
}

void TForm::SetLeft(int left) {
  FLeft = left;
  ApplyGeometry();
}

void TForm::SetTop(int top) {
  FTop = top;
  ApplyGeometry();
}

void TForm::SetWidth(int width) {
  FWidth = std::clamp(width, 0, platform::MaxControlSize);
  ApplyGeometry();
}

void TForm::SetHeight(int height) {
  FHeight = std::clamp(height, 0, platform::MaxControlSize);
  ApplyGeometry();
}

// FWidth is the outer width: 300 with a frame of 8 in all leaves 292 for the client area. Before
// the window exists the margins are 0 and both are equal; the window calls ApplyGeometry again
// once its frame is known.
int TForm::ClientWidth() const { return std::max(0, FWidth - FWindow->FrameMargins().width()); }
int TForm::ClientHeight() const { return std::max(0, FHeight - FWindow->FrameMargins().height()); }

void TForm::ApplyGeometry() {
  // Qt's move places the outer frame, while the size given below is that of the client area.
  FWindow->move(FLeft, FTop);
  FWindow->Resize(QSize(ClientWidth(), ClientHeight()));
}

void TForm::SetCaption(const std::string& caption) {
  FCaption = caption;
  FWindow->setWindowTitle(qt::ToQString(caption));
}

void TForm::SetColor(platform::TColor color) {
  FColor = color;
  QPalette palette = FWindow->palette();
  palette.setColor(QPalette::Window, qt::ToQColor(color));
  palette.setColor(QPalette::Button, qt::ToQColor(color));
  FWindow->setPalette(palette);
  // The fill wipes what the graphic controls have drawn, so each of them has to be painted anew.
  FWindow->Image().fill(qt::ToQColor(color));
  for (platform::TGraphicControl* control : FGraphics) control->Invalidate();
  FWindow->update();
}

void TForm::SetFont(const platform::TFont& font) {
  FFont = font;
  qt::ApplyFont(*FWindow, font);
  // One look for all text: the application's menus, dialogs and message boxes take the
  // main form's font too.
  if (Application().MainForm() == this) QApplication::setFont(qt::ToQFont(font));
}

void TForm::Show() {
  FWindow->show();
  FWindow->raise();
}

void TForm::Close() { FWindow->close(); }

bool TForm::Visible() const { return FWindow->isVisible(); }

platform::TPixelView TForm::Pixels() { return qt::PixelView(FWindow->Image()); }

void TForm::Flush(const platform::TRect& area) { FWindow->ShowNow(qt::ToQRect(area)); }

void TForm::Invalidate(const platform::TRect& area) { FWindow->update(qt::ToQRect(area)); }

// Only graphic controls are taken in; for others this does nothing. A control already in the list
// is left alone, since a second entry would paint it twice. New ones go to the end and so lie on
// top.
void TForm::InsertControl(platform::TComponent* control) {
  if (auto* graphic = dynamic_cast<platform::TGraphicControl*>(control)) {
    if (std::find(FGraphics.begin(), FGraphics.end(), graphic) != FGraphics.end()) return;
    FGraphics.push_back(graphic);
    graphic->SetParent(this);
    if (graphic->ParentFont()) graphic->SetFont(FFont);
  }
}

void TForm::ApplyTabOrder() {
  std::vector<TWinControl*> controls;
  for (platform::TComponent* c : Components())
    if (auto* w = dynamic_cast<TWinControl*>(c)) controls.push_back(w);
  // The sort is stable, so controls with equal tab orders keep their order among the components.
  // Orders 2, 0, 1 are chained as 0 to 1, then 1 to 2.
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (std::size_t i = 1; i < controls.size(); ++i)
    QWidget::setTabOrder(controls[i - 1]->Handle(), controls[i]->Handle());
}

const platform::TEventHandler* TForm::FindHandler(std::string_view name) const {
  auto it = FHandlers.find(name);
  return it == FHandlers.end() ? nullptr : &it->second;
}

QWidget* TForm::Handle() const { return FWindow.get(); }

void TForm::Activate() {
  // Both the first show and each window activation come here, so this keeps OnActivate to real
  // changes of the active form.
  if (Application().ActiveForm() == this) return;
  // Set before the handler runs, so that an activation from within the handler ends at the test
  // above.
  Application().SetActiveForm(this);
  if (OnActivate) Application().HandleCall([this] { OnActivate(this); });
}

void TForm::LoadFromDescription(std::string_view description) { LoadForm(*this, description); }

// Does not return. If the name exists but with another class, the message points at that control's
// line, or at the form's line when none was recorded; otherwise it points at the form's line.
void TForm::MissingControl(const std::string& name, const std::string& className) const {
  const auto at = [](int line) { return "Form description, line " + std::to_string(line) + ", "; };
  const std::string shownName = platform::Abridged(name);
  if (const platform::TComponent* other = FindComponent(name)) {
    const auto line = FControlLines.find(name);
    throw EFormError(at(line == FControlLines.end() ? FDescriptionLine : line->second) + "control " + shownName + " (" +
                     other->ClassName() + "): the form " + ClassName() + " needs a " + className + " of this name");
  }
  throw EFormError(at(FDescriptionLine) + "form " + platform::Abridged(Name()) + " (" + ClassName() + "): no " +
                   className + " named " + shownName + ", which the form needs");
}

void TForm::PaintArea(const platform::TRect& area) {
  // Painting goes from first to last, so later controls cover earlier ones; ControlAt must search
  // the other way round.
  for (platform::TGraphicControl* control : FGraphics) {
    if (!control->Visible() || platform::Intersect(control->BoundsRect(), area).IsEmpty()) continue;
    Application().HandleCall([control] { control->Paint(); });
  }
}

platform::TGraphicControl* TForm::ControlAt(int x, int y) const {
  // Searched from the end, to find the topmost of overlapping controls.
  for (auto it = FGraphics.rbegin(); it != FGraphics.rend(); ++it)
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(x, y)) return *it;
  return nullptr;
}

}  // namespace rot3d::host
