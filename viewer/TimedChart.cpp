#include "TimedChart.h"

namespace rot3d::viewer {

TTimedChart::TTimedChart(QWidget* parent) : Rot3DWidget(parent) {}

bool TTimedChart::event(QEvent* event) {
  bool handled = false;
  Timed([&] { handled = Rot3DWidget::event(event); });
  return handled;
}

// Every picture the chart draws reaches the screen through a paint event inside the call
// that drew it: a property write or a drag repaints at once, a window-system request
// draws here.
void TTimedChart::paintEvent(QPaintEvent* event) {
  Rot3DWidget::paintEvent(event);
  FPainted = true;
}

void TTimedChart::Enter() {
  if (FDepth++ > 0) return;
  FPainted = false;
  FClock.start();
}

void TTimedChart::Leave() {
  if (--FDepth > 0 || !FPainted) return;
  emit pictureShown(static_cast<double>(FClock.nsecsElapsed()) / 1e9);
}

}  // namespace rot3d::viewer
