#pragma once
// Python values to the chart's values and back: integers, colours and published property
// values. The conversions raise platform::EPropertyError saying what they expected; At()
// turns that into a ValueError of a named place, and the write by name gives it the
// property's name.
#include <cstdint>
#include <string>

#include <pybind11/pybind11.h>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::python {

namespace py = pybind11;

// A str as UTF-8; EPropertyError for one holding lone surrogates, which UTF-8 cannot hold.
std::string StrValue(py::handle str);
// An argument that must be a str: TypeError naming `place` for another type, ValueError
// for a str that UTF-8 cannot hold.
std::string StrArgument(py::handle value, const std::string& place);
// The name of a value's type, as Python's messages give it ("int", "numpy.ndarray").
std::string TypeName(py::handle value);
// A refused value as a message shows it: its repr(), abridged, or its type when repr() fails.
std::string Shown(py::handle value);

// Python's integers and NumPy's integer scalars, not bools.
bool IsInteger(py::handle value);

// An integer in min..max.
std::int64_t IntegerValue(py::handle value, std::int64_t min, std::int64_t max);

// A colour as Python writes it: an integer 0xRRGGBB, a sequence (r, g, b) of integers
// 0..255 or of numbers 0..1, or text as <rot3d/platform/ColorText.h> reads it ("#ff8000",
// "steelblue", "clBtnFace").
platform::TColor ColorValue(py::handle value);
// 0xRRGGBB, or the name of a system colour.
py::object ColorToPython(platform::TColor color);

// A value for the property `info`: enumeration members and names as strings, sets as any
// iterable of names, colours as ColorValue reads them. The property's write checks the rest.
platform::TPropValue ToPropValue(const platform::TPropInfo& info, py::handle value);
py::object FromPropValue(const platform::TPropInfo& info, const platform::TPropValue& value);

// convert(), with its EPropertyError raised as the ValueError "place: message".
template <class F>
auto At(const std::string& place, F&& convert) {
  try {
    return convert();
  } catch (const platform::EPropertyError& e) {
    throw py::value_error(place + ": " + e.Message());
  }
}

inline std::int64_t Integer(py::handle value, const std::string& place, std::int64_t min, std::int64_t max) {
  return At(place, [&] { return IntegerValue(value, min, max); });
}

}  // namespace rot3d::python
