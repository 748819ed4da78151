#pragma once
// Colours for points as the Python module receives them, with no Python types.
#include <cstddef>
#include <span>
#include <vector>

#include <rot3d/components/DataList.h>

namespace rot3d::python {

// One colour for every point, or one colour per point.
struct TPointColors {
  platform::TColor Single = platform::clBlack;
  std::vector<platform::TColor> PerPoint;  // empty: Single for every point

  TPointValues<platform::TColor> Values() const {
    if (PerPoint.empty()) return Single;
    return std::span<const platform::TColor>(PerPoint);
  }
};

}  // namespace rot3d::python
