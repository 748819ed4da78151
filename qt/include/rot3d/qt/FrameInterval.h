#pragma once
// How long a displayed frame of a screen lasts, for anything that steps once a frame.
#include <chrono>

class QScreen;

namespace rot3d::qt {

// From the screen's refresh rate; 1/60 s where Qt reports no plausible rate (or no screen).
std::chrono::steady_clock::duration FrameInterval(const QScreen* screen);

}  // namespace rot3d::qt
