#pragma once
// The animations of the Python module: the views of a turn, a key path or the automatic
// rotation, and their frames as a file or as arrays.
#include <pybind11/pybind11.h>

namespace rot3d::python {

// Adds the animation functions to the module rot3d._rot3d.
void DefineAnimation(pybind11::module_& module);

}  // namespace rot3d::python
