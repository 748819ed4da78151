#pragma once
// The keys of the Python module's pictures: the colour bar and the legend the chart draws,
// as tuples Python reads and writes, and the colouring of the points appended last.
#include <pybind11/pybind11.h>

#include "HeadlessChart.h"

namespace rot3d::python {

// Adds the key functions to the module rot3d._rot3d; `chartOf` gives the chart of a
// Python Chart, or raises for an object that holds none.
void DefineKeys(pybind11::module_& module, THeadlessChart& (*chartOf)(pybind11::handle));

}  // namespace rot3d::python
