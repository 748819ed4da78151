/*
 * Builds lists of views, one per frame, for a turn about an axis, a path through key views and a
 * fixed stepping rotation. A turn is computed on rotation matrices: RotationOf makes one from the
 * start view, each frame multiplies in its turn, and AnglesOf converts back to angles. One
 * rotation has many angle triples, so AnglesOf takes the one nearest to a given view, and
 * Turntable passes the previous frame's view to keep the angles from jumping. The other two paths
 * work on the angles directly. Angles are in degrees throughout, and matrices are stored row by
 * row.
 */
#include <rot3d/animation/ViewPath.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace rot3d::animation {
namespace {

constexpr double Radians = std::numbers::pi / 180;

TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
  return m;
}

// The right-handed rotation by `degrees` about the unit axis `axis` (0 x, 1 y, 2 z).
TMatrix AxisRotation(int axis, double degrees) {
  const double s = std::sin(degrees * Radians), c = std::cos(degrees * Radians);
  switch (axis) {
    case 0: return {1, 0, 0, 0, c, -s, 0, s, c};
    case 1: return {c, 0, s, 0, 1, 0, -s, 0, c};
    default: return {c, -s, 0, s, c, 0, 0, 0, 1};
  }
}

// `degrees` plus the multiple of 360 that brings it nearest to `near`.
double Unwrapped(double degrees, double near) { return degrees + 360 * std::round((near - degrees) / 360); }

// Compares angles as plain numbers, so both views must already be unwrapped towards the same
// reference.
double Distance(const TView& a, const TView& b) {
  return std::abs(a.AngleX - b.AngleX) + std::abs(a.AngleY - b.AngleY) + std::abs(a.AngleZ - b.AngleZ);
}

void RequireFrames(int frames, int least) {
  if (frames < least)
    throw std::invalid_argument("frames: at least " + std::to_string(least) + " expected, not " + std::to_string(frames));
}

}  // namespace

// Names match exactly, in lower case; for an unknown name `axis` keeps its value.
bool TurnAxisOfName(std::string_view name, TTurnAxis& axis) {
  if (name == "x") axis = TTurnAxis::X;
  else if (name == "y") axis = TTurnAxis::Y;
  else if (name == "z") axis = TTurnAxis::Z;
  else if (name == "screen") axis = TTurnAxis::ScreenVertical;
  else return false;
  return true;
}

TMatrix RotationOf(const TView& view) {
  return Multiply(Multiply(AxisRotation(2, view.AngleZ), AxisRotation(1, view.AngleY)), AxisRotation(0, view.AngleX));
}

// With R = Rz(c) Ry(b) Rx(a): r31 = -sin b, (r32, r33) = cos b (sin a, cos a) and
// (r21, r11) = cos b (sin c, cos c). Each b of the two with that sine gives one a and one c;
// where cos b is 0 only a - c (b = 90) or a + c (b = -90) is fixed, and a keeps its value.
TView AnglesOf(const TMatrix& r, const TView& near) {
  TView best = near;
  // Rounding can push the element slightly past 1, where asin would give NaN.
  const double sinB = std::clamp(-r[6], -1.0, 1.0);
  const double b0 = std::asin(sinB) / Radians;
  if (std::abs(std::cos(b0 * Radians)) < 1e-9) {
    best.AngleY = Unwrapped(b0, near.AngleY);
    const double a = near.AngleX;
    // For b = 90, r12 and r22 are the sine and cosine of a - c; for b = -90, r12 is -sin(a + c)
    // and r22 is cos(a + c). With b = 90, a = 30 and a - c = 20, c is 10.
    const double c = sinB > 0 ? a - std::atan2(r[1], r[4]) / Radians : std::atan2(-r[1], r[4]) / Radians - a;
    best.AngleZ = Unwrapped(c, near.AngleZ);
    return best;
  }
  bool first = true;
  // Dividing by cosB restores the signs for either b. For the identity matrix and a `near` of
  // (170, 170, 170), b = 0 gives (0, 0, 0) at distance 510, while b = 180 gives (180, 180, 180) at
  // distance 30 and wins.
  for (const double b : {b0, 180 - b0}) {
    const double cosB = std::cos(b * Radians);
    TView v = near;
    v.AngleX = Unwrapped(std::atan2(r[7] / cosB, r[8] / cosB) / Radians, near.AngleX);
    v.AngleY = Unwrapped(b, near.AngleY);
    v.AngleZ = Unwrapped(std::atan2(r[3] / cosB, r[0] / cosB) / Radians, near.AngleZ);
    if (first || Distance(v, near) < Distance(best, near)) best = v;
    first = false;
  }
  return best;
}

std::vector<TView> Turntable(const TView& start, TTurnAxis axis, double degrees, int frames) {
  RequireFrames(frames, 1);
  if (!std::isfinite(degrees)) throw std::invalid_argument("the turn's angle is not a finite number");
  const double turns = degrees / 360;
  // Whole turns leave out the end view, which equals the first: 360 degrees in 120 frames steps by
  // 3 and stops at 357. Other turns include it: 90 degrees in 10 frames steps by 10 and ends at
  // 90.
  const bool loops = degrees != 0 && turns == std::round(turns);
  const double step = loops ? degrees / frames : frames > 1 ? degrees / (frames - 1) : 0;
  const TMatrix base = RotationOf(start);
  std::vector<TView> views;
  views.reserve(static_cast<std::size_t>(frames));
  TView previous = start;
  for (int i = 0; i < frames; ++i) {
    // Taken from the start each time, so rounding errors do not add up over the frames.
    const double turn = step * i;
    TView v = start;
    if (axis == TTurnAxis::X) {
      v.AngleX = start.AngleX + turn;  // R Rx(t) = Rz Ry Rx(a + t): exact
    } else if (axis == TTurnAxis::ScreenVertical) {
      // Multiplying on the left turns about the fixed y axis, after the view's own rotation; on
      // the right, as below, about the object's own axis.
      v = AnglesOf(Multiply(AxisRotation(1, turn), base), previous);
    } else {
      v = AnglesOf(Multiply(base, AxisRotation(axis == TTurnAxis::Y ? 1 : 2, turn)), previous);
    }
    // The way through the matrix can round the angles or pick another triple, so the first frame
    // takes the start view as given.
    if (i == 0) v = start;
    v.Magnification = start.Magnification;
    views.push_back(v);
    previous = v;
  }
  return views;
}

std::vector<TView> KeyViewPath(const std::vector<TView>& keys, int frames) {
  if (keys.empty()) throw std::invalid_argument("at least one key view expected");
  // With several keys the first and last frames are the first and last keys, which takes two
  // frames; it also keeps frames - 1 from being zero below.
  RequireFrames(frames, keys.size() > 1 ? 2 : 1);
  if (keys.size() == 1) return std::vector<TView>(static_cast<std::size_t>(frames), keys.front());
  const auto segments = static_cast<double>(keys.size() - 1);
  std::vector<TView> views;
  views.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i == frames - 1 ? segments : segments * i / (frames - 1);
    // The whole part of t is the segment and the rest the place in it. With 3 keys and 5 frames t
    // is 0, 0.5, 1, 1.5, 2; the limit keeps the last frame in segment 1 with f = 1.
    const auto k = std::min(static_cast<std::size_t>(t), keys.size() - 2);
    const double f = t - static_cast<double>(k);
    const TView& a = keys[k];
    const TView& b = keys[k + 1];
    // At f = 1 the key is returned as it is, free of rounding. Angles are not unwrapped: halfway
    // from 350 to 10 is 180, not 0.
    const auto mix = [f](double from, double to) { return f == 1 ? to : from + (to - from) * f; };
    views.push_back({mix(a.AngleX, b.AngleX), mix(a.AngleY, b.AngleY), mix(a.AngleZ, b.AngleZ),
                     mix(a.Magnification, b.Magnification)});
  }
  return views;
}

std::vector<TView> AutoRotationSteps(double magnification, int frames) {
  RequireFrames(frames, 1);
  std::vector<TView> views;
  views.reserve(static_cast<std::size_t>(frames));
  double x = 0, y = 0;
  // Starts at 1, so the first view is already one step on: (1.12, 1.33, 90).
  for (int k = 1; k <= frames; ++k) {
    x += 1.12;
    // Wraps by subtraction to keep the remainder: step 322 reaches 360.64 and goes on from 0.64.
    if (x > 360) x -= 360;
    y += 1.33;
    if (y > 360) y -= 360;
    views.push_back({x, y, 90, magnification});
  }
  return views;
}

}  // namespace rot3d::animation
