#pragma once
// Where a chart's ticks go: the edge of the box that carries each axis's ticks.
#include <array>

#include <rot3d/components/Rot3D.h>

namespace rot3d {

// An edge of the box by its two corners, parallel to one axis: From is the corner at the
// axis's low end.
struct TBoxEdge {
  int From = 0, To = 0;
  friend bool operator==(const TBoxEdge&, const TBoxEdge&) = default;
};

// For the x, y and z axes the edge that carries its ticks: of the four edges parallel to
// the axis, the two on the outline of the box as seen (where a face turned to the viewer
// meets one turned away) and of those the nearer to the viewer, the first when both are
// as near. A face seen edge-on counts as turned to the viewer when its outward normal
// points to the low end of its axis.
std::array<TBoxEdge, 3> TickEdges(const TRot3D& chart);

}  // namespace rot3d
