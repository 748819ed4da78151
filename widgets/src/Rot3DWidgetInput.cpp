// The widget's mouse, keys, standard context menu and picture files.
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <utility>

#include <rot3d/platform/Errors.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/SafeSave.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/widgets/Rot3DWidget.h>

namespace rot3d {
namespace {

// The formats Qt's image writers add to PNG and BMP, which the chart writes itself.
QList<QByteArray> OtherImageFormats() {
  // Both the save dialog's filters and saveImage's check use this list, so the dialog offers no
  // other format that saveImage would then refuse. Without the removal PNG and BMP would be in the
  // dialog twice.
  QList<QByteArray> formats = QImageWriter::supportedImageFormats();
  formats.removeIf([](const QByteArray& format) { return format == "png" || format == "bmp"; });
  return formats;
}

}  // namespace

// Mouse.

platform::TGraphicControl* Rot3DWidget::ControlAt(QPoint) const { return FChart.get(); }

// The result tells whether a menu was opened; with the standard menu switched off nothing happens
// and it is false.
bool Rot3DWidget::OpenMenu(platform::TGraphicControl&, QPoint screenPosition) {
  if (!FStandardMenu) return false;
  ShowStandardMenu(screenPosition);
  return true;
}

void Rot3DWidget::Deliver(const std::function<void()>& call) { Change(call); }

void Rot3DWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The press position and the angles of that moment are the base for the whole drag in
    // mouseMoveEvent, and the position also tells a click from a drag on release.
    FLeftDown = true;
    FPressedAt = event->position();
    FPressedAngles = {viewAngleX(), viewAngleY()};
  }
  TSurfaceWindow::mousePressEvent(event);
}

void Rot3DWidget::mouseMoveEvent(QMouseEvent* event) {
  // The turntable drag is worked out here and isn't passed to the base class. It always counts
  // from the press, not from the previous move, so errors don't add up and returning to the start
  // restores the angles.
  if (FTurntable && FLeftDown && mouseAction() == maRotate) {
    const QPointF moved = event->position() - FPressedAt;
    Change([&] {
      FChart->SetDragging(true);
      // A drag across the full width or height is a full turn: 100 pixels to the right in a chart
      // 400 wide adds 90 degrees. The second angle is subtracted because y grows downwards, so
      // dragging up increases it. The max guards against dividing by zero in a chart without size.
      FChart->SetViewAngles(FPressedAngles[0] + 360 * moved.x() / std::max(1, FChart->Width()),
                            FPressedAngles[1] - 360 * moved.y() / std::max(1, FChart->Height()), viewAngleZ());
    });
    RestartRest();
    return;
  }
  TSurfaceWindow::mouseMoveEvent(event);
  RestartRest();
  // Hover is followed only with no button held, so a drag doesn't send a stream of pointHovered
  // signals or pick on every move.
  if (event->buttons() == Qt::NoButton) Hover(pointAt(event->position()));
}

// A drag's thinned picture gives way to the full one once the pointer rests.
void Rot3DWidget::RestartRest() {
  // Starting a running timer begins its interval anew, so it fires only when no move has come for
  // RestInterval. A picture that isn't thinned needs no redraw, so the timer is stopped.
  if (FChart->Thinned())
    FRest.start(RestInterval, this);
  else
    FRest.stop();
}

void Rot3DWidget::timerEvent(QTimerEvent* event) {
  // Timers other than the rest timer belong to the base class.
  if (event->timerId() != FRest.timerId()) return TSurfaceWindow::timerEvent(event);
  // The timer would repeat until stopped, and one full picture is enough.
  FRest.stop();
  Change([&] { FChart->SetDragging(false); });
}

// A left press and release at the same place, not a drag, selects.
void Rot3DWidget::mouseReleaseEvent(QMouseEvent* event) {
  TSurfaceWindow::mouseReleaseEvent(event);
  RestartRest();
  // The button is tested first, so releasing another button leaves FLeftDown set while the left
  // one is still held. A release without a press noted here selects nothing.
  if (event->button() != Qt::LeftButton || !std::exchange(FLeftDown, false)) return;
  // The distance is the sum of both directions. With a drag distance of 10, a move of 4 across and
  // 5 down makes 9 and selects, while 6 and 4 make 10 and don't. Ctrl toggles the point instead of
  // replacing the selection.
  if ((event->position() - FPressedAt).manhattanLength() < QApplication::startDragDistance())
    SelectAt(event->position(), event->modifiers() & Qt::ControlModifier);
}

void Rot3DWidget::leaveEvent(QEvent* event) {
  TSurfaceWindow::leaveEvent(event);
  // No more moves arrive once the pointer is outside, so the last point would stay hovered.
  Hover(-1);
}

void Rot3DWidget::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for a usual wheel notch. Finer devices send less, so 60 zooms by half a step.
  const double notches = event->angleDelta().y() / 120.0;
  // A purely sideways scroll has no y part; QWidget ignores the event, which lets a parent scroll.
  if (notches == 0) return QWidget::wheelEvent(event);
  Change([&] { FChart->ZoomBySteps(notches); });
  event->accept();
}

// Keys.

void Rot3DWidget::keyPressEvent(QKeyEvent* event) {
  // Degrees per key press: 1, or 10 with Shift.
  const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
  const auto turn = [&](double dx, double dy) {
    Change([&] { FChart->SetViewAngles(viewAngleX() + dx, viewAngleY() + dy, viewAngleZ()); });
  };
  const auto zoom = [&](double steps) {
    Change([&] { FChart->ZoomBySteps(steps); });
  };
  switch (event->key()) {
    case Qt::Key_Left: turn(-step, 0); break;
    case Qt::Key_Right: turn(step, 0); break;
    case Qt::Key_Up: turn(0, step); break;
    case Qt::Key_Down: turn(0, -step); break;
    case Qt::Key_Plus:
    // On many keyboards plus is Shift and the equals key, so the key works without Shift too.
    case Qt::Key_Equal: zoom(1); break;
    case Qt::Key_Minus: zoom(-1); break;
    case Qt::Key_Home: GoHome(); break;
    // Returns before accept, so keys not used here can still reach the parent widget.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void Rot3DWidget::GoHome() {
  Change([&] {
    FChart->SetViewAngles(FHome.AngleX, FHome.AngleY, FHome.AngleZ);
    // Compares the distances, not the magnifications, and leaves the magnification alone when the
    // chart is already at the home distance.
    if (TRot3D::ViewDistanceFor(FHome.Magnification) != FChart->ViewDistance())
      FChart->SetMagnification(FHome.Magnification);
    PlaceCenter(FHome.CenterFraction);
  });
  // Remembers the exact home fraction once Change has finished.
  FCenterFraction = FHome.CenterFraction;
}

// Focus and the first show.

void Rot3DWidget::focusInEvent(QFocusEvent* event) {
  TSurfaceWindow::focusInEvent(event);
  const auto reason = event->reason();
  // The frame is for keyboard users: Tab, Shift+Tab or a shortcut shows it, a mouse click doesn't.
  FFocusFrame = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (FFocusFrame) update();
}

void Rot3DWidget::focusOutEvent(QFocusEvent* event) {
  TSurfaceWindow::focusOutEvent(event);
  // Repaints only if there was a frame to remove.
  if (std::exchange(FFocusFrame, false)) update();
}

void Rot3DWidget::showEvent(QShowEvent* event) {
  TSurfaceWindow::showEvent(event);
  // A home view set before the widget is shown is kept.
  if (!FHomeSet) setHomeView();
}

// The standard context menu.

void Rot3DWidget::contextMenuEvent(QContextMenuEvent* event) {
  // A right press has opened it already; this is the keyboard's menu key.
  if (FStandardMenu && event->reason() != QContextMenuEvent::Mouse)
    ShowStandardMenu(mapToGlobal(QPoint(width() / 2, height() / 2)));
  else
    QWidget::contextMenuEvent(event);
}

void Rot3DWidget::ShowStandardMenu(const QPoint& screenPosition) {
  auto* menu = new QMenu(this);
  // popup returns at once, so the menu has to live on after this method and deletes itself when
  // closed, along with the action group it owns.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto* modes = new QActionGroup(menu);
  const auto mode = [&](const QString& caption, MouseActMode action) {
    QAction* item = menu->addAction(caption, this, [this, action] { setMouseAction(action); });
    item->setCheckable(true);
    item->setChecked(mouseAction() == action);
    // The group is exclusive, so the modes behave like radio buttons, with the current one
    // checked.
    modes->addAction(item);
  };
  mode(tr("Rotate"), maRotate);
  mode(tr("Zoom"), maZoom);
  mode(tr("Pan"), maPan);
  QMenu* copy = menu->addMenu(tr("copy"));
  copy->addAction(tr("To Clipboard"), this, &Rot3DWidget::copyToClipboard);
  copy->addAction(tr("To BMP File"), this, &Rot3DWidget::SaveWithDialog);
  menu->popup(screenPosition);
}

void Rot3DWidget::SaveWithDialog() {
  QStringList filters{tr("PNG image (*.png)"), tr("BMP image (*.bmp)")};
  // For the format "webp" this gives "WEBP image (*.webp)".
  for (const QByteArray& format : OtherImageFormats()) filters << tr("%1 image (*.%2)").arg(format.toUpper(), format);
  QFileDialog dialog(this, tr("Save the chart"), QString(), filters.join(";;"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an ending gets one, so "chart" is saved as "chart.png".
  dialog.setDefaultSuffix("png");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!saveImage(dialog.selectedFiles().constFirst(), 1, &error)) QMessageBox::critical(this, windowTitle(), error);
}

// Picture files.

bool Rot3DWidget::saveImage(const QString& path, int scale, QString* error) {
  const std::string name = path.toStdString();
  try {
    FollowSize();  // a hidden widget may not have heard of its new size yet
    if (const auto format = platform::ImageFormatOfName(name)) {
      FChart->SaveImage(name, *format, scale);
      return true;
    }
    // Only the part after the last dot counts, in lower case: "view.final.JPG" gives "jpg".
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!OtherImageFormats().contains(suffix))
      throw platform::Exception("Cannot save " + name + ": the name must end in .png, .bmp or one of ." +
                                OtherImageFormats().join(", .").toStdString());
    const platform::TBitmap& picture = FChart->DrawPicture();
    if (picture.Width() == 0 || picture.Height() == 0) throw platform::EWriteError(name, "the picture is empty");
    // The picture is encoded in memory first, so an encoder that fails does so before the file is
    // touched. The array is declared before the buffer that writes into it and so outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix);
    if (!writer.write(qt::ToQImage(platform::ScalePixmap(picture.Pixels(), scale))))
      throw platform::EWriteError(name, writer.errorString().toStdString());
    platform::SaveFileSafely(name, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             std::size_t(bytes.size())));
    return true;
  } catch (const std::exception& failure) {
    if (error) *error = qt::MessageToQString(failure.what());
    return false;
  }
}

}  // namespace rot3d
