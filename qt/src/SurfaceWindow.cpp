/*
 * Shows an image held in memory on a Qt widget and passes mouse input to the graphic controls laid
 * out on it. FPaintState records which step is running, so pixels drawn by a control during a
 * resize or a paint are queued rather than repainted recursively. A paint first has the controls
 * redraw what the window system asked for, then copies the image to the screen. Mouse events go to
 * the control under the pointer, or to the one that FCapture holds since a left press.
 */
#include <rot3d/qt/SurfaceWindow.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <utility>

#include <rot3d/qt/Convert.h>

namespace rot3d::qt {

TSurfaceWindow::TSurfaceWindow(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // paintEvent covers its whole region from the image, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

// Painting.

void TSurfaceWindow::ShowNow(const QRect& area) {
  // Repainting inside a resize or paint would re-enter paintEvent, so the area is only noted here.
  switch (FPaintState) {
    case TPaintState::Resizing: FUnshown += area; return;
    case TPaintState::Painting: FLate += area; return;
    default: break;
  }
  if (!isVisible() || area.isEmpty()) return;
  const TPaintState entered = std::exchange(FPaintState, TPaintState::ShowingNow);
  FNowArea = area;
  repaint(area);
  FPaintState = entered;
}

void TSurfaceWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const TPaintState entered = std::exchange(FPaintState, TPaintState::Resizing);
  FollowSize();
  FPaintState = entered;
}

void TSurfaceWindow::paintEvent(QPaintEvent* event) {
  const TPaintState entered = std::exchange(FPaintState, TPaintState::Painting);
  FollowSize();  // the device pixel ratio may have changed
  // Pixels just drawn are only shown; the window system's requests (which Qt may merge
  // into the same paint) have the controls there draw themselves anew.
  QRegion fresh = event->region() - FUnshown;
  // If 10x10 pixels were just drawn and Qt merges in a 20x10 exposure around them, only the other
  // 10x10 are redrawn.
  if (entered == TPaintState::ShowingNow) fresh -= FNowArea;
  FUnshown = QRegion();
  if (!fresh.isEmpty()) Redraw(fresh);
  FPaintState = entered;
  QPainter painter(this);
  for (const QRect& rect : event->region()) DrawArea(painter, rect);
  // Pixels a control drew during this paint beyond the asked area reach the screen next.
  const QRegion late = FLate - event->region();
  FLate = QRegion();
  // The timer waits until this paint has returned, and having `this` as context drops the call if
  // the window is destroyed first.
  if (!late.isEmpty())
    QTimer::singleShot(0, this, [this, late] {
      for (const QRect& rect : late) ShowNow(rect);
    });
}

void TSurfaceWindow::DrawArea(QPainter& painter, const QRect& area) { painter.drawImage(area, FImage, area); }

// Mouse.

bool TSurfaceWindow::OpenMenu(platform::TGraphicControl&, QPoint) { return false; }

platform::TGraphicControl* TSurfaceWindow::Target(QPoint surfacePoint) const {
  return FCapture ? FCapture : ControlAt(surfacePoint);
}

void TSurfaceWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = ToSurface(event->position());
  platform::TGraphicControl* control = ControlAt(at);
  if (!control) return;
  if (event->button() == Qt::RightButton && OpenMenu(*control, event->globalPosition().toPoint())) return;
  if (event->button() == Qt::LeftButton) FCapture = control;
  const auto shift = ShiftState(event->buttons(), event->modifiers());
  Deliver([&] { control->MouseDown(MouseButton(event->button()), shift, at.x() - control->Left(), at.y() - control->Top()); });
}

void TSurfaceWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = ToSurface(event->position());
  platform::TGraphicControl* control = Target(at);
  if (!control) return;
  const auto shift = ShiftState(event->buttons(), event->modifiers());
  Deliver([&] { control->MouseMove(shift, at.x() - control->Left(), at.y() - control->Top()); });
}

void TSurfaceWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = ToSurface(event->position());
  platform::TGraphicControl* control = Target(at);
  const bool leftUp = event->button() == Qt::LeftButton;
  // Tested before the capture is cleared: a click needs the release inside the control that was
  // pressed.
  const bool clicked = leftUp && FCapture && FCapture->BoundsRect().Contains(at.x(), at.y());
  if (leftUp) FCapture = nullptr;
  if (!control) return;
  const auto shift = ShiftState(event->buttons(), event->modifiers());
  Deliver([&] {
    // Coordinates are relative to the control and may be negative under capture: 90 with Left 100
    // gives -10.
    control->MouseUp(MouseButton(event->button()), shift, at.x() - control->Left(), at.y() - control->Top());
    if (clicked) control->Click();
  });
}

void TSurfaceWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  platform::TGraphicControl* control = ControlAt(ToSurface(event->position()));
  if (!control || event->button() != Qt::LeftButton) return;
  // Qt sends this event in place of the second press, so the capture is set here for the release
  // that follows.
  FCapture = control;
  Deliver([control] { control->DblClick(); });
}

}  // namespace rot3d::qt
