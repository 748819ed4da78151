#pragma once
// Python values to the chart's values and back: integers, colours and published
// property values. Every refusal is a ValueError that names the place and what it expected.
#include <cstdint>
#include <string>

#include <pybind11/pybind11.h>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::python {

namespace py = pybind11;

// Python's integers and NumPy's integer scalars, not bools.
bool IsInteger(py::handle value);
// An integer (anything with __index__, not a bool) in min..max.
std::int64_t Integer(py::handle value, const std::string& place, std::int64_t min, std::int64_t max);

// A colour as Python writes it: an integer 0xRRGGBB, a sequence (r, g, b) of 0..255, or a
// colour name ("clRed", "clBtnFace").
platform::TColor Color(py::handle value, const std::string& place);
// 0xRRGGBB, or the name of a system colour.
py::object ColorToPython(platform::TColor color);

// A value for the property `info`: enumeration members and names as strings, sets as any
// iterable of names, colours as Color reads them. The property's own write checks the rest.
platform::TPropValue ToPropValue(const platform::TPropInfo& info, py::handle value);
py::object FromPropValue(const platform::TPropInfo& info, const platform::TPropValue& value);

}  // namespace rot3d::python
