#pragma once
// The rhythm of the displayed frames: when the next one is due, on a grid of whole
// intervals from the first, so that passes that wait for frames keep the screen's rate
// on average, and a pass that takes longer than a frame waits for the next one due.
#include <chrono>

namespace rot3d::host {

class TFrameClock {
 public:
  using TClock = std::chrono::steady_clock;

  // The first frame after now, at this interval (a positive one).
  TClock::time_point Next(TClock::time_point now, TClock::duration interval) {
    if (FLast == TClock::time_point{} || FLast > now) FLast = now;
    FLast += interval * ((now - FLast) / interval + 1);
    return FLast;
  }

 private:
  TClock::time_point FLast{};
};

}  // namespace rot3d::host
