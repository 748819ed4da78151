/*
 * Watches the X events before Qt handles them: a destroy notice for a top-level widget's window
 * records its id and queues the widget's close, and later X errors naming a recorded id are
 * swallowed.
 */
#include <rot3d/qt/DestroyedWindows.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace rot3d::qt {

bool TDestroyedWindows::Applies() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool TDestroyedWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client.
  const std::uint8_t type = event->response_type & 0x7F;
  if (type == 0) return FGone.contains(static_cast<const xcb_generic_error_t*>(message)->resource_id);
  if (type != XCB_DESTROY_NOTIFY) return false;
  const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Unlike winId(), internalWinId() does not create a native window for a widget that has none.
    if (widget->internalWinId() != window) continue;
    FGone.insert(window);
    // Not from inside Qt's handling of the X events.
    QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace rot3d::qt
