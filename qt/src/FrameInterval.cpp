/*
 * Turns a refresh rate into a period: 50 Hz gives 20 ms, and a rate outside 1..1000 counts as 60
 * Hz.
 */
#include <rot3d/qt/FrameInterval.h>

#include <QScreen>
#include <cmath>

namespace rot3d::qt {

std::chrono::steady_clock::duration FrameInterval(const QScreen* screen) {
  const double rate = screen ? screen->refreshRate() : 0;
  const double perSecond = std::isfinite(rate) && rate >= 1 && rate <= 1000 ? rate : 60;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1 / perSecond));
}

}  // namespace rot3d::qt
