#include "ChartInput.h"

#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Properties.h>

#include "Arrays.h"
#include "Values.h"

namespace rot3d::python {

namespace {

// A mark code 0..255, or one character of such a code.
std::uint8_t Mark(py::handle mark) {
  if (py::isinstance<py::str>(mark)) {
    const auto text = mark.cast<std::u32string>();
    if (text.size() == 1 && text[0] <= 255) return static_cast<std::uint8_t>(text[0]);
    throw py::value_error("mark: a mark code 0..255 or one character of code 0..255 expected, not " +
                          py::repr(mark).cast<std::string>());
  }
  return static_cast<std::uint8_t>(Integer(mark, "mark", 0, 255));
}

}  // namespace

void SetProperty(TRot3D& chart, const std::string& name, py::handle value) {
  try {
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
    return FromPropValue(*chart.ClassInfo().FindProperty(name), value);
  } catch (const platform::EUnknownProperty& e) {
    throw py::key_error(e.Message());
  }
}

void AddPoints(TRot3D& chart, py::handle xyz, py::handle mark, py::handle color) {
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  const std::uint8_t code = Mark(mark);
  const PointColors colors = ReadColors(color, points.Count, "color");
  py::gil_scoped_release unlocked;
  chart.AddMarkedPoints(points, code, colors.Values());
}

void AddPath(TRot3D& chart, py::handle xyz, py::handle color) {
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  const PointColors colors = ReadColors(color, points.Count, "color");
  const TPointValues<TColor> each = colors.Values();
  py::gil_scoped_release unlocked;
  const TColor before = chart.DataColor();
  for (std::size_t i = 0; i < points.Count; ++i) {
    chart.SetDataColor(each[i]);
    if (i == 0)
      chart.AddMoveTo(points.X[i], points.Y[i], points.Z[i]);
    else
      chart.AddDrawTo(points.X[i], points.Y[i], points.Z[i]);
  }
  chart.SetDataColor(before);
}

}  // namespace rot3d::python
