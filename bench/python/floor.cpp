// The floor the Python module's render() is measured against: the C++ repaint of the same
// chart plus one copy of its picture, called on a chart made by the module itself.
#include <cstdint>
#include <cstring>
#include <vector>

#include <pybind11/pybind11.h>

#include "HeadlessChart.h"

PYBIND11_MODULE(_rot3d_bench, m) {
  m.def("repaint_and_copy", [](rot3d::python::THeadlessChart& chart) {
    static std::vector<std::uint32_t> copy;
    const rot3d::platform::TPixmap& pixels = chart.Control().DrawPicture().Pixels();
    copy.resize(static_cast<std::size_t>(pixels.Width()) * pixels.Height());
    for (int y = 0; y < pixels.Height(); ++y)
      std::memcpy(copy.data() + static_cast<std::size_t>(y) * pixels.Width(), pixels.Row(y),
                  sizeof(std::uint32_t) * pixels.Width());
  });
}
