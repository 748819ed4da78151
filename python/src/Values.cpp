/*
 * Sorts Python objects by kind to build the chart's values, and turns property values back into
 * Python objects. The small predicates separate kinds that overlap in Python, where a bool is also
 * an int and a NumPy array offers the same conversions as a scalar. ToPropValue builds on
 * ColorValue, StrValue and AsInteger, and FromPropValue is its counterpart. A failed call of
 * Python's C interface leaves an error pending, so that error is either thrown on or cleared
 * before an EPropertyError takes its place.
 */
#include "Values.h"

#include <cmath>
#include <optional>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

namespace rot3d::python {

using platform::EPropertyError;
using platform::TColor;
using platform::TPropInfo;
using platform::TPropType;
using platform::TPropValue;

namespace {

constexpr std::int64_t MaxRgb = 0xFFFFFF;

// Python's bool or NumPy's.
bool IsBool(py::handle value) {
  // The type is looked up once and its reference is released for good, so no destructor touches it
  // after the interpreter has ended.
  static const py::handle numpyBool = py::object(py::module_::import("numpy").attr("bool_")).release();
  return py::isinstance<py::bool_>(value) || py::isinstance(value, numpyBool);
}

// A float, or anything else that converts to one (NumPy's floats), but not an integer.
bool IsNumber(py::handle value) {
  // Arrays have __float__ too, and bool inherits it from int, hence the exclusions.
  return !IsBool(value) && !py::isinstance<py::str>(value) && !py::isinstance<py::array>(value) &&
         PyObject_HasAttrString(value.ptr(), "__float__");
}

// The value of an integer; none when it is no integer or does not fit 64 bits.
std::optional<long long> AsInteger(py::handle value) {
  if (!IsInteger(value)) return std::nullopt;
  const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  // The flag alone tells of an overflow, as -1 is also a proper value; no Python error is pending
  // then.
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow) return std::nullopt;
  return v;
}

// An integer beyond 64 bits as a float; none beyond the floats too.
std::optional<double> LargeIntegerValue(py::handle value) {
  const double d = PyLong_AsDouble(value.ptr());
  // -1.0 can be a true result, so only a pending error marks a failure: 10**400 raises
  // OverflowError here, while 2**64 returns 18446744073709551616.0.
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return std::nullopt;
  }
  return d;
}

// Being noreturn, it can stand as the last statement of functions that return a value, such as
// ColorValue.
[[noreturn]] void Refuse(const std::string& expected, py::handle value) {
  throw EPropertyError(expected + " expected, not " + Shown(value));
}

bool IsCollection(py::handle value) {
  return py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value) || py::isinstance<py::set>(value) ||
         py::isinstance<py::frozenset>(value);
}

}  // namespace

// The size is taken along so that a NUL character inside the string does not cut it short.
std::string StrValue(py::handle str) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(str.ptr(), &size);
  if (!utf8) {
    PyErr_Clear();
    // repr() writes a lone surrogate as an escape, so the message itself has a UTF-8 form.
    throw EPropertyError("a string of Unicode characters expected, not " + Shown(str) +
                         " (a lone surrogate has no UTF-8 form)");
  }
  return {utf8, static_cast<std::size_t>(size)};
}

std::string StrArgument(py::handle value, const std::string& place) {
  // Thrown outside At, so a wrong type stays a TypeError and only a refused text becomes a
  // ValueError.
  if (!py::isinstance<py::str>(value)) throw py::type_error(place + ": a string expected, not " + TypeName(value));
  return At(place, [&] { return StrValue(value); });
}

std::string TypeName(py::handle value) {
  const auto type = py::type::of(value);
  const auto module = type.attr("__module__").cast<std::string>();
  const auto name = type.attr("__qualname__").cast<std::string>();
  return module == "builtins" ? name : module + "." + name;
}

std::string Shown(py::handle value) {
  try {
    return platform::Abridged(py::repr(value).cast<std::string>());
  } catch (py::error_already_set&) {  // an int of more digits than Python converts, say
    return "a value of type " + TypeName(value) + " that cannot be shown";
  }
}

// NumPy arrays take __index__ too, but only a scalar is one integer.
bool IsInteger(py::handle value) {
  return !IsBool(value) && !py::isinstance<py::array>(value) && PyIndex_Check(value.ptr());
}

std::int64_t IntegerValue(py::handle value, std::int64_t min, std::int64_t max) {
  const auto v = AsInteger(value);
  if (!v || *v < min || *v > max) Refuse("an integer " + platform::RangeText(min, max), value);
  return *v;
}

// (r, g, b) as integers 0..255, or as numbers 0..1 when any of them is a float.
TColor RgbValue(py::handle value) {
  bool fractions = false;
  // One float changes the meaning of the whole triple, so every part is looked at before the first
  // is converted: (1, 0, 0) is 0x010000, but (1, 0.5, 0) gives the channels 255, 128, 0 and so
  // 0xFF8000.
  for (const py::handle part : value) fractions |= py::isinstance<py::float_>(part) || PyFloat_Check(part.ptr());
  std::int64_t rgb = 0;
  for (const py::handle part : value) {
    // -1 marks a part that cannot be used. A bool, a failed conversion, a NaN or a fraction
    // outside 0..1 leaves it so, and the range test below refuses them together.
    std::int64_t channel = -1;
    if (fractions) {
      const double f = IsBool(part) ? -1 : PyFloat_AsDouble(part.ptr());
      if (PyErr_Occurred()) PyErr_Clear();
      if (f >= 0 && f <= 1) channel = static_cast<std::int64_t>(std::lround(f * 255));
    } else if (const auto v = AsInteger(part)) {
      channel = *v;
    }
    if (channel < 0 || channel > 255) Refuse("a colour (r, g, b) of integers 0..255 or numbers 0..1", value);
    rgb = rgb << 8 | channel;
  }
  return platform::ColorOfRgb(static_cast<std::uint32_t>(rgb));
}

TColor ColorValue(py::handle value) {
  const std::string expected = "a colour 0xRRGGBB, \"#rrggbb\", a colour name or (r, g, b)";
  // Text is tried first because a str is a sequence too: "red" has length 3 and would otherwise
  // reach RgbValue.
  if (py::isinstance<py::str>(value)) {
    try {
      return platform::ColorOfText(StrValue(value));
    } catch (const platform::EColorText& e) {
      // At catches EPropertyError, so the parser's message is passed on as one.
      throw EPropertyError(e.what());
    }
  }
  if (IsInteger(value)) {
    const auto v = AsInteger(value);
    if (!v || *v < 0 || *v > MaxRgb) Refuse(expected, value);
    return platform::ColorOfRgb(static_cast<std::uint32_t>(*v));
  }
  if (py::isinstance<py::sequence>(value) && py::len(value) == 3) return RgbValue(value);
  Refuse(expected, value);
}

py::object ColorToPython(TColor color) {
  if (color < 0) return py::str(platform::ColorToString(color));
  return py::int_(platform::RgbOfColor(color));
}

TPropValue ToPropValue(const TPropInfo& info, py::handle value) {
  if (info.Type == TPropType::Component) throw EPropertyError("a reference to another component cannot come from Python");
  // Stored as the std::int64_t alternative, which FromPropValue turns back into a colour by the
  // property's type.
  if (info.Type == TPropType::Color) return std::int64_t{ColorValue(value)};
  if (IsBool(value)) return value.cast<bool>();
  // Integers are settled before IsNumber is asked, since an int has __float__ too and would become
  // a double. Beyond 64 bits, a Float property takes 10**20 as 1e20, and other types refuse it.
  if (IsInteger(value)) {
    if (const auto v = AsInteger(value)) return std::int64_t{*v};
    if (info.Type == TPropType::Float)
      if (const auto d = LargeIntegerValue(value)) return *d;
    Refuse(platform::ExpectedPropValue(info), value);
  }
  // py::float_ calls the object's __float__, so a NumPy float32 arrives as a double.
  if (IsNumber(value)) return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
  if (py::isinstance<py::str>(value)) return StrValue(value);
  if (IsCollection(value)) {
    std::vector<std::string> names;
    for (const py::handle item : value) {
      // One item that is no str refuses the collection, and the message shows all of it; an empty
      // collection gives an empty list.
      if (!py::isinstance<py::str>(item)) Refuse(platform::ExpectedPropValue(info), value);
      names.push_back(StrValue(item));
    }
    return names;
  }
  Refuse(platform::ExpectedPropValue(info), value);
}

// The alternative held picks the overload. Colours and plain integers share std::int64_t, so the
// visitor carries the property's description to tell them apart; a component reference comes back
// as None.
py::object FromPropValue(const TPropInfo& info, const TPropValue& value) {
  struct Visitor {
    const TPropInfo& Info;
    py::object operator()(bool b) const { return py::bool_(b); }
    py::object operator()(std::int64_t i) const {
      return Info.Type == TPropType::Color ? ColorToPython(static_cast<TColor>(i)) : py::int_(i);
    }
    py::object operator()(double d) const { return py::float_(d); }
    py::object operator()(const std::string& s) const { return py::str(s); }
    py::object operator()(const std::vector<std::string>& list) const { return py::cast(list); }
    py::object operator()(platform::TComponent*) const { return py::none(); }
  };
  return std::visit(Visitor{info}, value);
}

}  // namespace rot3d::python
