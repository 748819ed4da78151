#pragma once
// Sequences of views for animations: a turntable about a data axis or the screen's
// vertical, a path through key views, and the demo's automatic rotation. A view is what
// a still picture of the chart is drawn from: the three view angles and the magnification.
#include <array>
#include <string_view>
#include <vector>

namespace rot3d::animation {

struct TView {
  double AngleX = 0, AngleY = 0, AngleZ = 0;
  double Magnification = 1;
  friend bool operator==(const TView&, const TView&) = default;
};

// What a turntable turns about: one of the data's axes (the picture turns as if the
// cloud spun on that axis) or the screen's vertical (the cloud spins in front of the
// viewer, whatever its own axes are).
enum class TTurnAxis { X, Y, Z, ScreenVertical };

// "x", "y", "z" or "screen" (the screen's vertical) into `axis`; false for any other name.
bool TurnAxisOfName(std::string_view name, TTurnAxis& axis);

// `frames` views starting at `start` and turning by `degrees` in all (positive turns
// counter-clockwise looking down the axis from its positive end). A whole number of full
// turns loops: the last frame stops one step short of the start, so that the start follows
// it seamlessly; any other turn ends exactly at its end. The magnification stays. Raises
// std::invalid_argument for fewer than 1 frame or an angle that is not finite.
std::vector<TView> Turntable(const TView& start, TTurnAxis axis, double degrees, int frames);

// `frames` views along the key views, the angles and the magnification interpolated
// linearly between neighbouring keys, with the keys' segments getting frames in proportion
// to their share of the path's parameter (each segment counts as one step): the first frame
// is the first key and the last frame the last key. One key gives `frames` copies of it.
// Raises std::invalid_argument for no keys or fewer than 1 frame (2 with two keys or more).
std::vector<TView> KeyViewPath(const std::vector<TView>& keys, int frames);

// The demo's automatic rotation: from angles 0, 0, frame k (k = 1, 2, ...) has its X angle
// stepped by 1.12 and its Y angle by 1.33 degrees k times, each brought back by 360 once it
// passes 360, and the Z angle 90; the magnification is `magnification`.
std::vector<TView> AutoRotationSteps(double magnification, int frames);

// The rotation matrix of the view's angles, R = Rz Ry Rx (row major), in floating point.
using TMatrix = std::array<double, 9>;
TMatrix RotationOf(const TView& view);
// Angles of a rotation matrix, chosen among the equivalent ones as close as possible to
// `near` (so that a sequence of matrices turns into a sequence of angles without jumps).
TView AnglesOf(const TMatrix& rotation, const TView& near);

}  // namespace rot3d::animation
