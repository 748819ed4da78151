#include "AutoRotation.h"

#include <rot3d/qt/FrameInterval.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "TimedChart.h"

namespace rot3d::viewer {
namespace {

// A step after a long stall (a slow picture, a suspended process) turns no further than
// this, so that the view does not jump.
constexpr double LongestStep = 0.1;  // seconds

}  // namespace

TAutoRotation::TAutoRotation(TTimedChart& view) : QObject(&view), FView(view) {
  FTimer.setParent(this);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TAutoRotation::Step);
}

void TAutoRotation::SetRunning(bool running) {
  if (running == Running()) return;
  if (running) {
    const auto frame = std::chrono::duration_cast<std::chrono::milliseconds>(qt::FrameInterval(FView.screen()));
    FTimer.start(std::max<std::chrono::milliseconds>(frame, std::chrono::milliseconds(1)));
    FSinceStep.start();
  } else {
    FTimer.stop();
  }
  emit runningChanged(running);
}

void TAutoRotation::SetSpeed(double degreesPerSecond) {
  FSpeed = std::isfinite(degreesPerSecond) ? std::clamp(degreesPerSecond, 0.0, MaxSpeed) : DefaultSpeed;
}

// The angle is kept within 0..360: a whole turn more or less gives the same matrix.
void TAutoRotation::Step() {
  const double seconds = std::min(static_cast<double>(FSinceStep.nsecsElapsed()) / 1e9, LongestStep);
  FSinceStep.restart();
  const double angle = std::fmod(FView.viewAngleY() + FSpeed * seconds, 360.0);
  FView.Timed([&] { FView.setViewAngles(FView.viewAngleX(), angle < 0 ? angle + 360 : angle, FView.viewAngleZ()); });
}

}  // namespace rot3d::viewer
