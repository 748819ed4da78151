/*
 * The Qt widget behind a form, which keeps a picture of the client area in FImage. Controls draw
 * into that image and paint events copy it to the screen. A request from the window system first
 * has the controls redraw the area, while ShowNow only copies pixels already drawn; FPaintState
 * tells the two apart. Mouse events become calls on the graphic control under the pointer, or on
 * the one that has held the capture since a left press. The widget also passes on activation, fits
 * itself to its frame once and ends the program when the main form closes.
 */
#include "FormWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

#include "PopupMenu.h"
#include "QtConvert.h"
#include <rot3d/host/Application.h>

namespace rot3d::host {
namespace {

// Qt's buttons() already includes a button being pressed and no longer includes one being
// released.
platform::TShiftState ShiftOf(const QMouseEvent& event) { return ShiftState(event.buttons(), event.modifiers()); }

}  // namespace

TFormWindow::TFormWindow(TForm& form) : FForm(form) {
  // Without tracking, Qt would send moves only while a button is held.
  setMouseTracking(true);
  // Every paint covers its whole region from the image, so Qt need not clear it first, which would
  // flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

void TFormWindow::ShowNow(const QRect& area) {
  // A control that flushes from within its Paint arrives here during paintEvent, where a repaint
  // would recurse. The area is kept for the end of that paint.
  if (FPaintState == TPaintState::PaintingControls) {
    FLate += area;
    return;
  }
  if (!isVisible() || area.isEmpty()) return;
  FPaintState = TPaintState::ShowingNow;
  FNowArea = area;
  // repaint runs paintEvent before it returns, so the state and FNowArea hold for just that paint.
  repaint(area);
  FPaintState = TPaintState::Idle;
}

void TFormWindow::Resize(const QSize& clientSize) {
  resize(clientSize);
  // When resize delivers its event at once, resizeEvent has already renewed the image through a
  // nested call, and the outer call ends here.
  if (FImage.size() == clientSize) return;
  QImage image(clientSize, QImage::Format_RGB32);
  image.fill(ToQColor(FForm.Color()));
  if (!FImage.isNull()) {
    QPainter painter(&image);
    // Old pixels stay at the top left; space gained keeps the form's colour, and what no longer
    // fits is cut off.
    painter.drawImage(0, 0, FImage);
  }
  FImage = std::move(image);
  update();
}

QSize TFormWindow::FrameMargins() const {
  // Before the native window exists there is no frame to measure. Later, an outer size of 408 by
  // 434 around a client of 400 by 400 gives 8 by 34.
  if (!testAttribute(Qt::WA_WState_Created)) return {0, 0};
  return frameGeometry().size() - geometry().size();
}

void TFormWindow::paintEvent(QPaintEvent* event) {
  // Pixels just drawn are only shown; the window system's requests (which Qt may merge
  // into the same paint) have the controls there draw themselves anew.
  const TPaintState entered = FPaintState;
  // If ShowNow asks for x 0 to 49 and Qt merges in a request for 0 to 99, only 50 to 99 is fresh.
  // The left half is copied as it is, without calling its controls again.
  const QRegion fresh = entered == TPaintState::ShowingNow ? event->region() - FNowArea : event->region();
  if (!fresh.isEmpty()) {
    FPaintState = TPaintState::PaintingControls;
    {
      // The inner block ends this painter before the controls start to draw into the same image.
      QPainter painter(&FImage);
      for (const QRect& rect : fresh) painter.fillRect(rect, ToQColor(FForm.Color()));
    }
    for (const QRect& rect : fresh) FForm.PaintArea(FromQRect(rect));
    FPaintState = entered;
  }
  QPainter painter(this);
  for (const QRect& rect : event->region()) painter.drawImage(rect, FImage, rect);
  // Pixels a control drew during this paint beyond the asked area reach the screen next.
  const QRegion late = FLate - event->region();
  // The lambda has its own copy, so the next paint starts with nothing late. The timer fires only
  // after this paint has returned, and not at all if the window is gone.
  FLate = QRegion();
  if (!late.isEmpty())
    QTimer::singleShot(0, this, [this, late] {
      for (const QRect& rect : late) ShowNow(rect);
    });
}

void TFormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Catches sizes set by the user or the window manager. After the form's own Resize the image
  // already fits and nothing happens.
  if (FImage.size() != size()) Resize(size());
}

void TFormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again each time a hidden window reappears; the steps below are for the first
  // one.
  if (FShown) return;
  FShown = true;
  // The first activation comes before the first paint, so that paint shows its result.
  FForm.Activate();
  QTimer::singleShot(0, this, [this] { FollowFrame(); });
}

void TFormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FollowFrame();
}

void TFormWindow::FollowFrame() {
  // The window manager frames the window only once it is shown (a move tells that it
  // did): keep the outer bounds as described. Later changes of the frame, as when the
  // user maximizes the window, are left to the window manager.
  if (!FShown || FFramed || FrameMargins().isNull()) return;
  // Set before ApplyGeometry, whose move can lead back here through moveEvent. With a Width of 400
  // and a frame of 8, the client now shrinks from 400 to 392.
  FFramed = true;
  FForm.ApplyGeometry();
}

void TFormWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (Application().MainForm() == &FForm) Application().Terminate();
}

bool TFormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FForm.Activate();
  return QWidget::event(event);
}

platform::TGraphicControl* TFormWindow::Target(const QPoint& position) const {
  return FCapture ? FCapture : FForm.ControlAt(position.x(), position.y());
}

void TFormWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // A press goes to the control under the pointer even while another holds the capture, unlike
  // moves and releases. A right press on a control with a popup menu opens the menu and is not
  // passed on.
  platform::TGraphicControl* control = FForm.ControlAt(position.x(), position.y());
  if (!control) return;
  if (event->button() == Qt::RightButton && control->PopupMenu()) {
    Popup(*control->PopupMenu(), event->globalPosition().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton) FCapture = control;
  const auto shift = ShiftOf(*event);
  // Controls get positions relative to their own corner: x 42 on a control with Left 30 is 12.
  // During a capture these can be negative or beyond the control's size.
  const int x = position.x() - control->Left(), y = position.y() - control->Top();
  Application().HandleCall([&] { control->MouseDown(MouseButton(event->button()), shift, x, y); });
}

void TFormWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  platform::TGraphicControl* control = Target(position);
  if (!control) return;
  const auto shift = ShiftOf(*event);
  const int x = position.x() - control->Left(), y = position.y() - control->Top();
  Application().HandleCall([&] { control->MouseMove(shift, x, y); });
}

void TFormWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // Looked up before the capture is dropped, so the control that got the left press also gets its
  // release, wherever the pointer is.
  platform::TGraphicControl* control = Target(position);
  const bool leftUp = event->button() == Qt::LeftButton;
  // A click needs both a left press that captured the control and a release within its bounds;
  // dragging off and letting go gives only MouseUp.
  const bool clicked = leftUp && FCapture && FCapture->BoundsRect().Contains(position.x(), position.y());
  if (leftUp) FCapture = nullptr;
  if (!control) return;
  const auto shift = ShiftOf(*event);
  const int x = position.x() - control->Left(), y = position.y() - control->Top();
  Application().HandleCall([&] {
    control->MouseUp(MouseButton(event->button()), shift, x, y);
    if (clicked) control->Click();
  });
}

void TFormWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  platform::TGraphicControl* control = FForm.ControlAt(position.x(), position.y());
  if (!control || event->button() != Qt::LeftButton) return;
  // Qt sends this event in place of the second press, so no MouseDown is given. Taking the capture
  // makes the release that follows act as after a press, with MouseUp and Click.
  FCapture = control;
  Application().HandleCall([control] { control->DblClick(); });
}

}  // namespace rot3d::host
