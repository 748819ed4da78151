/*
 * Intersects two rectangles, returning a default one for an empty overlap instead of its inverted
 * edges.
 */
#include <rot3d/platform/Types.h>

#include <algorithm>

namespace rot3d::platform {

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

}  // namespace rot3d::platform
