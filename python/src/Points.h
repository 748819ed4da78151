#pragma once
// Points and their colours as the Python module receives them, with no Python types:
// the coordinates stay in the caller's array and are read where they lie.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <rot3d/platform/Color.h>

namespace rot3d::python {

// Count points of three coordinates each, float or double, at any byte strides.
struct PointsView {
  const std::byte* Data = nullptr;
  std::size_t Count = 0;
  std::ptrdiff_t RowStride = 0;     // bytes from one point to the next
  std::ptrdiff_t ColumnStride = 0;  // bytes from one coordinate to the next
  bool Float32 = false;

  // Calls f(i, x, y, z) for every point, in order.
  template <class F>
  void ForEach(F&& f) const {
    if (Float32)
      Walk<float>(f);
    else
      Walk<double>(f);
  }

 private:
  template <class T, class F>
  void Walk(F& f) const {
    for (std::size_t i = 0; i < Count; ++i) {
      const std::byte* p = Data + static_cast<std::ptrdiff_t>(i) * RowStride;
      f(i, Read<T>(p), Read<T>(p + ColumnStride), Read<T>(p + 2 * ColumnStride));
    }
  }
  template <class T>
  static double Read(const std::byte* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
};

// One colour for every point, or one colour per point.
struct PointColors {
  platform::TColor Single = platform::clBlack;
  std::vector<platform::TColor> PerPoint;  // empty: Single for every point

  platform::TColor At(std::size_t i) const { return PerPoint.empty() ? Single : PerPoint[i]; }
};

}  // namespace rot3d::python
