/*
 * Wraps Qt's label, scroll bar, check box, radio button and a self-painted frame as controls with
 * named properties and events. Each constructor hands a new widget to TWinControl, which tracks
 * and deletes it, and accessors such as Bar() cast Handle() back to the type created there.
 * Setters write through to the widget; captions are also kept in a field, while scroll positions
 * and check states live in the widget alone, so their getters fall back to fixed values once it is
 * gone. In the other direction, Qt's change signals reach the program's handlers through Raise,
 * whether the user or a setter made the change.
 */
#include <rot3d/host/StdCtrls.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include <rot3d/qt/Convert.h>

namespace rot3d::host {
namespace props = platform::props;

// ---- TLabel

const platform::TClassInfo& TLabel::StaticClassInfo() {
  using C = TLabel;
  // Built on the first call, so the base class's info is ready before its address is taken,
  // whatever the order of static initialisation elsewhere.
  static const platform::TClassInfo info{
      "TLabel",
      &TWinControl::StaticClassInfo(),
      {props::String("Caption", &C::Caption, &C::SetCaption),
       props::Enumeration("Alignment", &C::Alignment, &C::SetAlignment),
       props::Boolean("AutoSize", &C::AutoSize, &C::SetAutoSize)}};
  return info;
}

TLabel::TLabel(platform::TComponent* owner) : TWinControl(owner, new QLabel, false) {
  Label()->setTextFormat(Qt::PlainText);  // a caption is text, never markup
  // Sends the field's initial value to the new widget; without this QLabel would keep its own
  // default, which centres the text vertically instead of starting at the top.
  SetAlignment(FAlignment);
}

QLabel* TLabel::Label() const { return static_cast<QLabel*>(Handle()); }

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (QLabel* label = Label()) label->setText(qt::ToQString(caption));
}

void TLabel::SetAlignment(TAlignment alignment) {
  FAlignment = alignment;
  const Qt::Alignment horizontal = alignment == TAlignment::taCenter        ? Qt::AlignHCenter
                                   : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                             : Qt::AlignLeft;
  if (QLabel* label = Label()) label->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize) {
  // Setting false is accepted and changes nothing, since it already describes how labels behave;
  // only true is refused.
  if (autoSize) throw platform::EPropertyError("AutoSize is not supported: labels keep their bounds");
}

// ---- TScrollBar

namespace {
// Qt's bar, with the desktop's keys: left, up and page up go towards Min, right, down
// and page down towards Max, whichever way the bar lies.
class TBar : public QScrollBar {
 protected:
  // Triggers the slider actions directly, so the direction depends neither on the orientation nor
  // on a right-to-left layout. Other keys, such as Home and End, keep Qt's handling, and the early
  // return leaves it to the base class whether those events are accepted.
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
      case Qt::Key_Right:
      case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
      case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
      case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
      default: QScrollBar::keyPressEvent(event); return;
    }
    event->accept();
  }
};
}  // namespace

const platform::TClassInfo& TScrollBar::StaticClassInfo() {
  using C = TScrollBar;
  static const platform::TClassInfo info{
      "TScrollBar",
      &TWinControl::StaticClassInfo(),
      {props::Enumeration("Kind", &C::Kind, &C::SetKind),
       props::Integer("Min", &C::Min, &C::SetMin),
       props::Integer("Max", &C::Max, &C::SetMax),
       props::Integer("Position", &C::Position, &C::SetPosition),
       props::Integer("SmallChange", &C::SmallChange, &C::SetSmallChange),
       props::Integer("LargeChange", &C::LargeChange, &C::SetLargeChange)},
      {props::Event("OnChange", platform::TEventType::Notify, &C::OnChange)}};
  return info;
}

TScrollBar::TScrollBar(platform::TComponent* owner) : TWinControl(owner, new TBar, true) {
  QScrollBar* bar = Bar();
  bar->setRange(0, 100);
  bar->setSingleStep(1);
  bar->setPageStep(1);
  bar->setTracking(true);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);  // no scrolling menu of Qt's own
  SetKind(FKind);
  // Connected last, so that setting up the range and steps above raises no OnChange. The lambda
  // holds a bare this, which is sound because the connection ends with the bar and ~TWinControl
  // deletes the bar. valueChanged comes only when the value really changes: setting the current
  // position again raises nothing.
  QObject::connect(bar, &QScrollBar::valueChanged, [this](int) { Raise(OnChange); });
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(Handle()); }

void TScrollBar::SetKind(TScrollBarKind kind) {
  FKind = kind;
  QScrollBar* bar = Bar();
  if (!bar) return;
  bar->setOrientation(kind == TScrollBarKind::sbVertical ? Qt::Vertical : Qt::Horizontal);
}

int TScrollBar::Min() const { return Bar() ? Bar()->minimum() : 0; }
int TScrollBar::Max() const { return Bar() ? Bar()->maximum() : 0; }
int TScrollBar::Position() const { return Bar() ? Bar()->value() : 0; }
int TScrollBar::SmallChange() const { return Bar() ? Bar()->singleStep() : 1; }
int TScrollBar::LargeChange() const { return Bar() ? Bar()->pageStep() : 1; }

// Qt keeps the range ordered and the position inside it. With a range of 0..100, a Min of 150 also
// lifts Max and Position to 150, and the moved position raises OnChange. SetMax mirrors this: a
// Max of -5 pulls Min down to -5 as well.
void TScrollBar::SetMin(int min) {
  if (QScrollBar* bar = Bar()) bar->setMinimum(min);
}

void TScrollBar::SetMax(int max) {
  if (QScrollBar* bar = Bar()) bar->setMaximum(max);
}

// Qt holds the value to the range in force at this moment, so Min and Max have to be set first.
// With Max still 100, a position of 500 becomes 100, and raising Max to 1000 afterwards does not
// bring the 500 back.
void TScrollBar::SetPosition(int position) {
  if (QScrollBar* bar = Bar()) bar->setValue(position);
}

void TScrollBar::SetSmallChange(int change) {
  // Held to at least 1 so that a step always moves the bar: 0 becomes 1, and 40000 becomes 32767.
  if (QScrollBar* bar = Bar()) bar->setSingleStep(std::clamp(change, 1, 32767));
}

void TScrollBar::SetLargeChange(int change) {
  if (QScrollBar* bar = Bar()) bar->setPageStep(std::clamp(change, 1, 32767));
}

// ---- TCheckBox

const platform::TClassInfo& TCheckBox::StaticClassInfo() {
  using C = TCheckBox;
  static const platform::TClassInfo info{
      "TCheckBox",
      &TWinControl::StaticClassInfo(),
      {props::String("Caption", &C::Caption, &C::SetCaption),
       props::Enumeration("State", &C::State, &C::SetState),
       props::Boolean("Checked", &C::Checked, &C::SetChecked)},
      {props::Event("OnClick", platform::TEventType::Notify, &C::OnClick)}};
  return info;
}

TCheckBox::TCheckBox(platform::TComponent* owner) : TWinControl(owner, new QCheckBox, true) {
  // stateChanged also fires for changes made in code, so a SetState that alters the state raises
  // OnClick just as a mouse click does.
  QObject::connect(Box(), &QCheckBox::stateChanged, [this](int) { Raise(OnClick); });
}

QCheckBox* TCheckBox::Box() const { return static_cast<QCheckBox*>(Handle()); }

void TCheckBox::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (QCheckBox* box = Box()) box->setText(qt::ToQString(caption));
}

TCheckBoxState TCheckBox::State() const {
  if (!Box()) return TCheckBoxState::cbUnchecked;
  switch (Box()->checkState()) {
    case Qt::Checked: return TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked: return TCheckBoxState::cbGrayed;
    default: return TCheckBoxState::cbUnchecked;
  }
}

void TCheckBox::SetState(TCheckBoxState state) {
  QCheckBox* box = Box();
  if (!box) return;
  // The third state stays enabled after this, even when a later call checks or unchecks the box,
  // so the user's clicks then cycle through all three states.
  if (state == TCheckBoxState::cbGrayed) box->setTristate(true);
  box->setCheckState(state == TCheckBoxState::cbChecked  ? Qt::Checked
                     : state == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
}

// ---- TRadioButton

const platform::TClassInfo& TRadioButton::StaticClassInfo() {
  using C = TRadioButton;
  static const platform::TClassInfo info{
      "TRadioButton",
      &TWinControl::StaticClassInfo(),
      {props::String("Caption", &C::Caption, &C::SetCaption), props::Boolean("Checked", &C::Checked, &C::SetChecked)},
      {props::Event("OnClick", platform::TEventType::Notify, &C::OnClick)}};
  return info;
}

TRadioButton::TRadioButton(platform::TComponent* owner) : TWinControl(owner, new QRadioButton, false) {
  // toggled fires for both directions. When the user picks B while A is checked, Qt unchecks A
  // among the buttons of the same parent, and both emit; the test lets only B raise OnClick.
  // Clicking a button that is already checked toggles nothing and raises nothing.
  QObject::connect(Button(), &QRadioButton::toggled, [this](bool checked) {
    if (checked) Raise(OnClick);
  });
}

QRadioButton* TRadioButton::Button() const { return static_cast<QRadioButton*>(Handle()); }

void TRadioButton::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (QRadioButton* button = Button()) button->setText(qt::ToQString(caption));
}

bool TRadioButton::Checked() const { return Button() && Button()->isChecked(); }

void TRadioButton::SetChecked(bool checked) {
  if (QRadioButton* button = Button()) button->setChecked(checked);
}

// ---- TRadioGroup

namespace {
// An etched frame whose caption sits on its top line, over the form's colour.
class TGroupFrame : public QWidget {
 public:
  QString Title;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // and the white copy lies one further right and down; the 2 makes room for both. In a widget
    // of 100 by 60 with a text height of 16, top is 8, the grey lines span x 0..98 and y 8..58,
    // and the white ones end at x 99 and y 59, the last pixels inside.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(frame);
    painter.setPen(Qt::white);
    painter.drawRect(frame.translated(1, 1));
    if (Title.isEmpty()) return;
    const QRect caption(8, 0, metrics.horizontalAdvance(Title), metrics.height());
    // Wipes out the frame lines behind the caption, so this has to come after both rectangles and
    // before the text.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, Title);
  }
};
}  // namespace

const platform::TClassInfo& TRadioGroup::StaticClassInfo() {
  using C = TRadioGroup;
  static const platform::TClassInfo info{
      "TRadioGroup", &TWinControl::StaticClassInfo(), {props::String("Caption", &C::Caption, &C::SetCaption)}};
  return info;
}

TRadioGroup::TRadioGroup(platform::TComponent* owner) : TWinControl(owner, new TGroupFrame, true) {
  // Has to follow the base constructor, whose SetTabStop(true) gave the frame a strong focus
  // policy. Only the widget's policy changes here: TabStop still reads true, and a later
  // SetTabStop replaces this policy.
  Handle()->setFocusPolicy(Qt::NoFocus);
}

void TRadioGroup::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (auto* frame = static_cast<TGroupFrame*>(Handle())) {
    frame->Title = qt::ToQString(caption);
    // Title is a plain field that Qt does not watch, so the repaint has to be asked for.
    frame->update();
  }
}

}  // namespace rot3d::host
