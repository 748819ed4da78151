/*
 * Writes Python values into a chart and translates the chart library's exceptions into Python's.
 * The functions that append read and check all their arguments first, with Python's lock held, and
 * only then append through AppendUnlocked with the lock dropped. That order is why a refused
 * argument leaves the chart as it was. The work done without the lock must touch no Python object:
 * it reads the raw memory of arrays that the local `keep` objects hold until the lock is back.
 */
#include "ChartInput.h"

#include <new>
#include <stdexcept>
#include <string>

#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Properties.h>

#include "Arrays.h"
#include "Values.h"

namespace rot3d::python {

namespace {

// A mark code 0..255, or one character of such a code.
std::uint8_t Mark(py::handle mark) {
  if (py::isinstance<py::str>(mark)) {
    // The length counts characters, not bytes. The text "5" is the code 53, whereas the integer 5
    // is the code 5.
    if (PyUnicode_GetLength(mark.ptr()) == 1 && PyUnicode_ReadChar(mark.ptr(), 0) <= 255)
      return static_cast<std::uint8_t>(PyUnicode_ReadChar(mark.ptr(), 0));
    throw py::value_error("mark: a mark code 0..255 or one character of code 0..255 expected, not " +
                          Shown(mark));
  }
  return static_cast<std::uint8_t>(Integer(mark, "mark", 0, 255));
}

// work() on the chart without Python's lock; running out of memory on the way is the
// MemoryError of that many points.
template <class F>
void AppendUnlocked(std::size_t count, F&& work) {
  try {
    // Inside the try block, so that unwinding takes the lock back before a handler runs;
    // RaiseNoMemory calls Python and needs it.
    py::gil_scoped_release unlocked;
    work();
  } catch (const std::bad_alloc&) {
    RaiseNoMemory(count);
  } catch (const std::length_error&) {
    RaiseNoMemory(count);
  }
}

// The scale of TValueColoring: the map by name, the range as given or the values' own.
platform::TColorScale ColorScale(TStrided<double> values, std::size_t count, const TValueColoring& coloring) {
  const auto name = coloring.Map.is_none() ? std::string("viridis") : py::cast<std::string>(coloring.Map);
  try {
    const platform::TColorMap map(name);
    const auto range = platform::TColorScale::RangeOf(values.Data, values.Stride, count, coloring.Log);
    // A given bound wins over the values' own: values of 2..10 with vmin 0 and vmax None are
    // scaled over 0..10. The value_error raised here is no std::invalid_argument, so it passes the
    // handlers below with its own text.
    const auto bound = [](py::handle given, double own, const char* place) {
      if (given.is_none()) return own;
      if (!py::isinstance<py::float_>(given) && !IsInteger(given))
        throw py::value_error(std::string(place) + ": a number expected, not " + py::repr(given).cast<std::string>());
      return given.cast<double>();
    };
    return {map, bound(coloring.Low, range[0], "vmin"), bound(coloring.High, range[1], "vmax"), coloring.Log};
  } catch (const platform::EColorMapName& e) {
    throw py::value_error(std::string("cmap: ") + e.what());
  } catch (const std::invalid_argument& e) {
    throw py::value_error(std::string("vmin, vmax: ") + e.what());
  }
}

}  // namespace

void SetProperty(TRot3D& chart, const std::string& name, py::handle value) {
  try {
    // The conversion is a callback because the type to convert to is known only once the property
    // has been found by name.
    platform::SetPropertyByName(chart, name, [value](const platform::TPropInfo& info) { return ToPropValue(info, value); });
  } catch (const platform::EUnknownProperty& e) {
    throw py::key_error(e.Message());
  } catch (const platform::EPropertyError& e) {
    throw py::value_error(e.Message());
  }
}

py::object GetProperty(const TRot3D& chart, const std::string& name) {
  try {
    const platform::TPropValue value = platform::GetPropertyByName(chart, name);
    // An unknown name has already thrown on the line above, so the property found here can be
    // dereferenced.
    return FromPropValue(*chart.ClassInfo().FindProperty(name), value);
  } catch (const platform::EUnknownProperty& e) {
    throw py::key_error(e.Message());
  }
}

void AddPoints(TRot3D& chart, py::handle xyz, py::handle mark, py::handle color) {
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  const std::uint8_t code = Mark(mark);
  const TPointColors colors = ReadColors(color, points.Count, "color");
  AppendUnlocked(points.Count, [&] { chart.AddMarkedPoints(points, code, colors.Values()); });
}

platform::TColorScale AddPointsByValue(TRot3D& chart, py::handle xyz, py::handle mark, const TValueColoring& coloring) {
  // Two holders, since the coordinates and the values may each be a converted copy that nothing
  // else refers to.
  py::object keep, keepValues;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  const std::uint8_t code = Mark(mark);
  const TStrided<double> values = ReadValues(coloring.Values, points.Count, "values", keepValues);
  const platform::TColorScale scale = ColorScale(values, points.Count, coloring);
  AppendUnlocked(points.Count, [&] { chart.AddMarkedPoints(points, code, TPointValues<double>(values, points.Count), scale); });
  return scale;
}

void AddPath(TRot3D& chart, py::handle xyz, py::handle color) {
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  const TPointColors colors = ReadColors(color, points.Count, "color");
  const TPointValues<TColor> each = colors.Values();
  AppendUnlocked(points.Count, [&] {
    // Lines take the chart's current data colour, so it is changed point by point and put back
    // after the last one.
    const TColor before = chart.DataColor();
    for (std::size_t i = 0; i < points.Count; ++i) {
      chart.SetDataColor(each[i]);
      // Three points give one move and two lines, and the line that ends at point i has the colour
      // of point i. No points append nothing.
      if (i == 0)
        chart.AddMoveTo(points.X[i], points.Y[i], points.Z[i]);
      else
        chart.AddDrawTo(points.X[i], points.Y[i], points.Z[i]);
    }
    chart.SetDataColor(before);
  });
}

}  // namespace rot3d::python
