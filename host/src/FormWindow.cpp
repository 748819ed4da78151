#include "FormWindow.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "PopupMenu.h"
#include <rot3d/host/Application.h>
#include <rot3d/qt/Convert.h>

namespace rot3d::host {

TFormWindow::TFormWindow(TForm& form) : FForm(form) {}

void TFormWindow::Resize(const QSize& clientSize) {
  resize(clientSize);
  if (Image().size() == clientSize) return;
  QImage image(clientSize, QImage::Format_RGB32);
  image.fill(qt::ToQColor(FForm.Color()));
  if (!Image().isNull()) {
    QPainter painter(&image);
    painter.drawImage(0, 0, Image());
  }
  Image() = std::move(image);
  update();
}

QSize TFormWindow::FrameMargins() const {
  // Before the native window exists there is no frame to measure. Later, an outer size of 408 by
  // 434 around a client of 400 by 400 gives 8 by 34.
  if (!testAttribute(Qt::WA_WState_Created)) return {0, 0};
  return frameGeometry().size() - geometry().size();
}

void TFormWindow::Redraw(const QRegion& area) {
  {
    QPainter painter(&Image());
    for (const QRect& rect : area) painter.fillRect(rect, qt::ToQColor(FForm.Color()));
  }
  for (const QRect& rect : area) FForm.PaintArea(qt::FromQRect(rect));
}

void TFormWindow::FollowSize() {
  if (Image().size() != size()) Resize(size());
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

platform::TGraphicControl* TFormWindow::ControlAt(QPoint surfacePoint) const {
  return FForm.ControlAt(surfacePoint.x(), surfacePoint.y());
}

bool TFormWindow::OpenMenu(platform::TGraphicControl& control, QPoint screenPosition) {
  if (!control.PopupMenu()) return false;
  Popup(*control.PopupMenu(), screenPosition);
  return true;
}

void TFormWindow::Deliver(const std::function<void()>& call) { Application().HandleCall(call); }

}  // namespace rot3d::host
