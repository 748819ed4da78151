#pragma once
// The view turning by itself about a fixed axis: ViewAngleY steps on once a displayed
// frame, by the speed times the time since the last step, so that the turn is as fast on
// any screen. A timer paced by the screen's refresh rate drives it; while it is off,
// nothing runs.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace rot3d::viewer {

class TTimedChart;

class TAutoRotation : public QObject {
  Q_OBJECT

 public:
  static constexpr double DefaultSpeed = 30;  // degrees a second
  static constexpr double MaxSpeed = 180;

  explicit TAutoRotation(TTimedChart& view);

  bool Running() const { return FTimer.isActive(); }
  void SetRunning(bool running);
  double Speed() const { return FSpeed; }
  void SetSpeed(double degreesPerSecond);  // held to 0..MaxSpeed

 signals:
  void runningChanged(bool running);

 private:
  void Step();

  TTimedChart& FView;
  QTimer FTimer;
  QElapsedTimer FSinceStep;
  double FSpeed = DefaultSpeed;
};

}  // namespace rot3d::viewer
