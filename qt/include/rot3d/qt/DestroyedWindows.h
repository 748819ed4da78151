#pragma once
// Another client on the X server may destroy one of our windows (xdotool windowclose
// does). Qt does not notice and would go on drawing into it; this filter closes the
// widget, as its close box would, and keeps quiet about the errors that Qt's later
// requests to the vanished window cause.
#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <set>

namespace rot3d::qt {

class TDestroyedWindows : public QAbstractNativeEventFilter {
 public:
  // Only on Qt's xcb platform: other platforms have no such events.
  static bool Applies();
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::set<std::uint32_t> FGone;
};

}  // namespace rot3d::qt
