#pragma once
// The chart widget of the viewer: the time each picture takes, from the call or event
// that draws it until it is on the screen.
#include <rot3d/widgets/Rot3DWidget.h>

#include <QElapsedTimer>
#include <utility>

namespace rot3d::viewer {

class TTimedChart : public Rot3DWidget {
  Q_OBJECT

 public:
  explicit TTimedChart(QWidget* parent = nullptr);

  // Runs a call into the widget or its chart; when it drew a picture, pictureShown tells
  // how long that took. Every event the widget handles is timed the same way.
  template <class Call>
  void Timed(Call&& call) {
    Enter();
    const struct TLeave {
      TTimedChart* View;
      ~TLeave() { View->Leave(); }
    } leave{this};
    std::forward<Call>(call)();
  }

 signals:
  void pictureShown(double seconds);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Enter();
  void Leave();

  int FDepth = 0;  // timed calls in progress; the outermost one reports
  bool FPainted = false;
  QElapsedTimer FClock;
};

}  // namespace rot3d::viewer
