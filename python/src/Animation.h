#pragma once
// The animations of the Python module: the views of a turn, a key path or the automatic
// rotation, and their frames as a file or as arrays.
#include <pybind11/pybind11.h>

#include "HeadlessChart.h"

namespace rot3d::python {

// Adds the animation functions to the module rot3d._rot3d; `chartOf` gives the chart of
// a Python Chart, or raises for an object that holds none.
void DefineAnimation(pybind11::module_& module, THeadlessChart& (*chartOf)(pybind11::handle));

}  // namespace rot3d::python
