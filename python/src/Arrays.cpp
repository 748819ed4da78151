/*
 * Turns Python array-likes into what the chart reads: strided views of doubles for points and
 * values, and a vector of colours. Each reader checks the dtype kind and the shape before it
 * converts, so that a refusal can name the argument and describe what came. NumPy does the
 * conversions itself, through AsArray and AlignedArray. The views are bare pointers into a NumPy
 * array, so a caller must hold `keep` for as long as it reads them; colours are copied and need
 * nothing kept.
 */
#include "Arrays.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

#include <unistd.h>

#include "Values.h"

namespace rot3d::python {

namespace {

py::module_ NumPy() { return py::module_::import("numpy"); }

std::string Shape(const py::array& a) { return py::str(py::tuple(a.attr("shape"))).cast<std::string>(); }

std::string DType(const py::array& a) { return py::str(a.dtype()).cast<std::string>(); }

// Any array-like as an array; a failed conversion (ragged rows) is a ValueError of `place`.
py::array AsArray(py::handle value, const std::string& place, const std::string& expected) {
  try {
    return NumPy().attr("asarray")(value);
  } catch (py::error_already_set& e) {
    // Only the two errors that a failed conversion gives are reworded; others, such as
    // KeyboardInterrupt or MemoryError, go on unchanged.
    if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
    throw py::value_error(place + ": " + expected + " expected (" + e.what() + ")");
  }
}

bool IsIntegerKind(char kind) { return kind == 'i' || kind == 'u'; }

// The values of `a` as a C-ordered array of `dtype` at an address aligned for it: `a`
// itself when it is one, else a copy. (ascontiguousarray would hand back a misaligned
// array unchanged, as a view into a byte buffer at an odd offset is.)
py::array AlignedArray(const py::array& a, const char* dtype) {
  // "C" asks for C order without gaps and "A" for an aligned address. A dtype named this way is in
  // the machine's byte order, so foreign-endian data is swapped here too.
  return NumPy().attr("require")(a, dtype, "CA");
}

std::size_t PhysicalMemory() {
  return static_cast<std::size_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

void RefuseBeyondMemory(std::size_t count) {
  // Dividing the memory, rather than multiplying the count, keeps a huge count from overflowing
  // and slipping past the test.
  if (count > PhysicalMemory() / TDataList::ItemBytes) RaiseNoMemory(count);
}

void RaiseNoMemory(std::size_t count) {
  // The Python error must be set before the throw, because error_already_set picks up the error
  // that is current; so the caller must hold Python's lock.
  PyErr_SetString(PyExc_MemoryError, ("not enough memory for " + std::to_string(count) + " points").c_str());
  throw py::error_already_set();
}

TPointArrays ReadPoints(py::handle xyz, const std::string& place, py::object& keep) {
  const std::string expected = "an array of shape (N, 3)";
  py::array a = py::isinstance<py::array>(xyz) ? py::reinterpret_borrow<py::array>(xyz) : AsArray(xyz, place, expected);
  const char kind = a.dtype().kind();
  const auto size = a.dtype().itemsize();
  // Booleans, complex numbers, texts and objects stop here. An empty list becomes a float64 array
  // of shape (0,), so it passes this test and fails the next; an array of shape (0, 3) passes both
  // and gives zero points.
  if (kind != 'f' && !IsIntegerKind(kind))
    throw py::value_error(place + ": real coordinates (integers or floats) expected, not " + DType(a));
  if (a.ndim() != 2 || a.shape(1) != 3) throw py::value_error(place + ": " + expected + " expected, not " + Shape(a));
  // Tested before the conversion below, which may copy the whole array. A broadcast array with
  // stride 0 can claim far more rows than it has memory for.
  RefuseBeyondMemory(static_cast<std::size_t>(a.shape(0)));
  // The chart reads doubles at whole-double steps: anything else becomes such an array.
  constexpr auto DoubleSize = static_cast<py::ssize_t>(sizeof(double));
  // Strides are in bytes, while the result steps in doubles. Strides of 24, 0 or -24 divide evenly
  // and can be read in place; 20, as in packed records, cannot.
  const auto inDoubles = [&a](int axis) { return a.strides(axis) % DoubleSize == 0; };
  const bool aligned = reinterpret_cast<std::uintptr_t>(a.data()) % alignof(double) == 0;
  if (kind != 'f' || size != 8 || !a.dtype().attr("isnative").cast<bool>() || !aligned || !inDoubles(0) ||
      !inDoubles(1))
    a = AlignedArray(a, "float64");
  // Set after the possible conversion, so that it holds the array that `data` points into, not the
  // one the caller passed.
  keep = a;
  const auto* data = static_cast<const double*>(a.data());
  const auto step = [&a](int axis) { return static_cast<std::ptrdiff_t>(a.strides(axis) / DoubleSize); };
  TPointArrays points;
  points.Count = static_cast<std::size_t>(a.shape(0));
  // In C order the strides are 24 and 8 bytes, so step(0) is 3 and step(1) is 1: x, y and z start
  // at data, data + 1 and data + 2 and advance by 3. In Fortran order with 5 rows they start at
  // data, data + 5 and data + 10 and advance by 1.
  points.X = {data, step(0)};
  points.Y = {data + step(1), step(0)};
  points.Z = {data + 2 * step(1), step(0)};
  return points;
}

namespace {

bool IsTextKind(char kind) { return kind == 'U' || kind == 'S' || kind == 'O'; }

// An array of shape (count,) of 0xRRGGBB, (count, 3) of r, g, b as integers 0..255 or as
// numbers 0..1, or (count,) of any colour ColorValue takes (names, "#rrggbb", tuples).
std::vector<platform::TColor> ColorArray(const py::array& a, std::size_t count, const std::string& place,
                               const std::string& expected) {
  const char kind = a.dtype().kind();
  const bool rows = a.ndim() == 2 && a.shape(1) == 3;
  const bool fractions = kind == 'f' && rows;
  // Floats are taken only as rows of three, and texts or objects only in one dimension. An integer
  // array of shape (3,) for three points is three packed colours, not one r, g, b.
  if (!(IsIntegerKind(kind) || fractions || (IsTextKind(kind) && a.ndim() == 1)) || (a.ndim() != 1 && !rows) ||
      a.shape(0) != static_cast<py::ssize_t>(count))
    throw py::value_error(place + ": " + expected + ", not " + DType(a) + " of shape " + Shape(a));
  const auto at = [&place](std::size_t i) { return place + "[" + std::to_string(i) + "]"; };
  std::vector<platform::TColor> colors(count);
  if (IsTextKind(kind)) {
    // tolist gives plain Python objects, and each is converted under its own place, such as
    // color[4], so that an error points at the element.
    const py::list items = a.attr("tolist")();
    for (std::size_t i = 0; i < count; ++i) colors[i] = At(at(i), [&] { return ColorValue(items[i]); });
    return colors;
  }
  if (fractions) {
    const auto values = py::array_t<double, py::array::c_style>::ensure(AlignedArray(a, "float64"));
    const double* v = values.data();
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t rgb = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        const double part = v[3 * i + c];
        // Written as a negation so that NaN, for which both comparisons are false, is refused
        // before it reaches lround.
        if (!(part >= 0 && part <= 1))
          throw py::value_error(at(i) + ": r, g, b of 0..1 expected, not " + platform::ShortestText(part));
        // The first part ends in the high byte: (1, 0.5, 0) gives 255, 128 (127.5 rounds up) and
        // 0, hence 0xFF8000.
        rgb = rgb << 8 | static_cast<std::uint32_t>(std::lround(part * 255));
      }
      colors[i] = platform::ColorOfRgb(rgb);
    }
    return colors;
  }
  // A uint64 value of 2^63 or more wraps to a negative number in this conversion, so the range
  // tests below still refuse it.
  const auto values = py::array_t<std::int64_t, py::array::c_style>::ensure(AlignedArray(a, "int64"));
  const std::int64_t* v = values.data();
  for (std::size_t i = 0; i < count; ++i) {
    std::int64_t rgb = 0;
    if (rows) {
      for (std::size_t c = 0; c < 3; ++c) {
        const std::int64_t part = v[3 * i + c];
        if (part < 0 || part > 255)
          throw py::value_error(at(i) + ": r, g, b of 0..255 expected, not " + std::to_string(part));
        // The range test comes first because a part above 255 would spill into the byte of its
        // neighbour.
        rgb = rgb << 8 | part;
      }
    } else {
      rgb = v[i];
      if (rgb < 0 || rgb > 0xFFFFFF) throw py::value_error(at(i) + ": a colour 0xRRGGBB expected, not " + std::to_string(rgb));
    }
    colors[i] = platform::ColorOfRgb(static_cast<std::uint32_t>(rgb));
  }
  return colors;
}

}  // namespace

TStrided<double> ReadValues(py::handle values, std::size_t count, const std::string& place, py::object& keep) {
  const std::string n = std::to_string(count);
  const std::string expected = "one number a point, an array of shape (" + n + ",)";
  const py::array a = AsArray(values, place, expected);
  const char kind = a.dtype().kind();
  // Unlike coordinates, values may be booleans, which become 0 and 1.
  if ((kind != 'f' && kind != 'b' && !IsIntegerKind(kind)) || a.ndim() != 1 || a.shape(0) != static_cast<py::ssize_t>(count))
    throw py::value_error(place + ": " + expected + ", not " + DType(a) + " of shape " + Shape(a));
  const auto doubles = py::array_t<double, py::array::c_style>::ensure(AlignedArray(a, "float64"));
  keep = doubles;
  // AlignedArray leaves no gaps between the elements, so the step is one double whatever strides
  // the input had.
  return {doubles.data(), 1};
}

TPointColors ReadColors(py::handle color, std::size_t count, const std::string& place) {
  TPointColors colors;
  if (color.is_none()) return colors;
  // A tuple is one colour and a list is an array: for three points, (255, 0, 0) colours all of
  // them alike, while [255, 0, 0] gives three packed colours, the first 0x0000FF.
  if (py::isinstance<py::str>(color) || py::isinstance<py::tuple>(color) || IsInteger(color)) {
    colors.Single = At(place, [&] { return ColorValue(color); });
    return colors;
  }
  const std::string n = std::to_string(count);
  const std::string expected = "one colour, or " + n + " colours: an array of shape (" + n + ",) of 0xRRGGBB or colour names, (" +
                               n + ", 3) of integers 0..255 or numbers 0..1";
  colors.PerPoint = ColorArray(AsArray(color, place, expected), count, place, expected);
  return colors;
}

}  // namespace rot3d::python
