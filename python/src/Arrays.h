#pragma once
// NumPy arrays and other array-likes to what the chart reads: its point arrays, and
// colours (Points.h). Every
// refusal is a ValueError that names the argument and what it expected.
#include <cstddef>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "Points.h"

namespace rot3d::python {

namespace py = pybind11;

// Coordinates of shape (N, 3) of any real dtype (integers and floats of every size, either
// byte order), with any strides. A float64 array in the machine's byte order at an aligned
// address is read where it lies; any other array, lists and other array-likes of numbers
// are converted to float64 first. `keep` holds the array that the result reads.
TPointArrays ReadPoints(py::handle xyz, const std::string& place, py::object& keep);

// MemoryError "not enough memory for N points": refuses a count whose items the machine
// cannot hold (TDataList::ItemBytes each) before anything is allocated for them.
void RefuseBeyondMemory(std::size_t count);
[[noreturn]] void RaiseNoMemory(std::size_t count);

// None (black), one colour (an integer 0xRRGGBB, a text "#rrggbb" or a colour name, a
// tuple (r, g, b) of integers 0..255 or of numbers 0..1), or one colour per point: an
// array of shape (count,) of 0xRRGGBB or of any of these, or (count, 3) of r, g, b.
TPointColors ReadColors(py::handle color, std::size_t count, const std::string& place);
// One number per point, shape (count,), as float64 (converted when it is of another kind);
// `keep` holds the array that the result reads.
TStrided<double> ReadValues(py::handle values, std::size_t count, const std::string& place, py::object& keep);

}  // namespace rot3d::python
