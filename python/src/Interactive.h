#pragma once
// Chart.interactive(): the chart served to a browser from inside Python, on threads of
// its own, while Python goes on.
#include <pybind11/pybind11.h>

#include "HeadlessChart.h"

namespace rot3d::python {

// Adds the class _Interactive to the module rot3d._rot3d; `chartOf` gives the chart of a
// Python Chart, or raises for an object that holds none.
void DefineInteractive(pybind11::module_& module, THeadlessChart& (*chartOf)(pybind11::handle));

}  // namespace rot3d::python
