/*
 * Passes the colour bar, the legend and the last colouring between Python and a chart as plain
 * tuples. Each function finds the chart through chartOf and holds a TOneThread::Use for as long as
 * it touches it. Incoming tuples are checked and rebuilt in full before the chart is changed, so a
 * refusal leaves the former key in place. Getters give the fields in the order the setters take
 * them.
 */
#include "Keys.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <pybind11/stl.h>

#include "Values.h"

namespace rot3d::python {
namespace {

namespace py = pybind11;

// A scale as Python sees it: (cmap, vmin, vmax, log).
using TScaleTuple = std::tuple<std::string, double, double, bool>;
// A colour bar: (label, cmap, vmin, vmax, log).
using TBarTuple = std::tuple<std::string, std::string, double, double, bool>;
// A legend line: (text, colour as ColorToPython gives it).
using TLineTuple = std::tuple<std::string, py::object>;

TScaleTuple ScaleTuple(const platform::TColorScale& scale) {
  // The map travels by its name, from which ColorBarOf builds it again.
  return {scale.Map().Name(), scale.Low(), scale.High(), scale.Log()};
}

// The colour bar of (label, cmap, vmin, vmax, log), refused as the colouring by value
// refuses them.
TColorBar ColorBarOf(py::handle bar) {
  // The cast builds a tuple from any iterable, so a list of five fields serves as well.
  const auto fields = py::cast<py::tuple>(bar);
  if (fields.size() != 5) throw py::value_error("colorbar: (label, cmap, vmin, vmax, log) expected");
  const std::string label = StrArgument(fields[0], "colorbar label");
  const std::string name = StrArgument(fields[1], "cmap");
  // None is refused here, unlike in the colouring by value: there are no values at hand to take a
  // minimum or maximum from.
  const auto bound = [](py::handle value, const char* place) {
    if (!py::isinstance<py::float_>(value) && !IsInteger(value))
      throw py::value_error(std::string(place) + ": a number expected, not " + Shown(value));
    return value.cast<double>();
  };
  const double low = bound(fields[2], "vmin"), high = bound(fields[3], "vmax");
  const bool log = py::cast<bool>(fields[4]);
  try {
    // The map is built from the name and the scale from the bounds, so the type of the exception
    // tells which argument the message should name.
    return {platform::TColorScale(platform::TColorMap(name), low, high, log), label};
  } catch (const platform::EColorMapName& e) {
    throw py::value_error(std::string("cmap: ") + e.what());
  } catch (const std::invalid_argument& e) {
    throw py::value_error(std::string("vmin, vmax: ") + e.what());
  }
}

// Lines of (text, colour), each colour as Python writes one.
std::vector<TLegendEntry> LegendOf(py::handle lines) {
  std::vector<TLegendEntry> legend;
  std::size_t index = 0;
  for (const py::handle line : lines) {
    // Counted from zero, so an error in the third line speaks of legend[2].
    const std::string place = "legend[" + std::to_string(index++) + "]";
    // Anything but a tuple becomes an empty one and meets the same refusal as a wrong length. A
    // text such as "ab" or a list of two is therefore not taken for a pair.
    const auto pair = py::isinstance<py::tuple>(line) ? py::reinterpret_borrow<py::tuple>(line) : py::tuple();
    if (pair.size() != 2) throw py::value_error(place + ": a pair (text, colour) expected, not " + Shown(line));
    legend.push_back({StrArgument(pair[0], place + " text"), At(place + " colour", [&] { return ColorValue(pair[1]); })});
  }
  return legend;
}

std::vector<TLineTuple> LineTuples(const std::vector<TLegendEntry>& legend) {
  std::vector<TLineTuple> lines;
  for (const TLegendEntry& line : legend) lines.emplace_back(line.Text, ColorToPython(line.Color));
  return lines;
}

}  // namespace

void DefineKeys(py::module_& m, THeadlessChart& (*chartOf)(py::handle)) {
  m.def(
      "_colorbar",
      [chartOf](py::handle self) -> std::optional<TBarTuple> {
        THeadlessChart& chart = chartOf(self);
        // Held to the end of the function, because `bar` refers into the chart and is copied into
        // the result only at the return.
        const TOneThread::Use use(chart.Users());
        const auto& bar = chart.Control().ColorBar();
        if (!bar) return std::nullopt;
        // Label and scale are laid out flat: a bar "height" over viridis from 0 to 5 becomes
        // ("height", "viridis", 0.0, 5.0, False).
        const auto [map, low, high, log] = ScaleTuple(bar->Scale);
        return TBarTuple{bar->Name, map, low, high, log};
      },
      py::arg("chart"), "The colour bar the chart draws as (label, cmap, vmin, vmax, log), or None.");
  m.def(
      "_set_colorbar",
      [chartOf](py::handle self, py::handle bar) {
        THeadlessChart& chart = chartOf(self);
        const TOneThread::Use use(chart.Users());
        // The bar is built before SetColorBar is entered, so a refused tuple keeps the present
        // one; None removes it.
        chart.Control().SetColorBar(bar.is_none() ? std::nullopt : std::optional(ColorBarOf(bar)));
      },
      py::arg("chart"), py::arg("bar"), "Draws the colour bar (label, cmap, vmin, vmax, log); None draws none.");
  m.def(
      "_legend",
      [chartOf](py::handle self) {
        THeadlessChart& chart = chartOf(self);
        const TOneThread::Use use(chart.Users());
        // The lines are copied into Python objects while the chart is still held.
        return LineTuples(chart.Control().Legend());
      },
      py::arg("chart"), "The lines of the legend the chart draws, (text, colour) each.");
  m.def(
      "_set_legend",
      [chartOf](py::handle self, py::handle lines) {
        THeadlessChart& chart = chartOf(self);
        const TOneThread::Use use(chart.Users());
        // Iterating `lines` and converting its colours can raise, which happens before SetLegend
        // is called. An empty sequence clears the legend.
        chart.Control().SetLegend(LegendOf(lines));
      },
      py::arg("chart"), py::arg("lines"), "Draws a legend of the lines (text, colour); none when empty.");
  m.def(
      "_last_coloring",
      [chartOf](py::handle self) {
        THeadlessChart& chart = chartOf(self);
        const TOneThread::Use use(chart.Users());
        const TLastColoring& last = chart.LastColoring();
        // An empty optional reaches Python as None, which _set_last_coloring takes back as no
        // scale.
        return std::make_tuple(last.Scale ? std::optional(ScaleTuple(*last.Scale)) : std::nullopt,
                               LineTuples(last.Classes));
      },
      py::arg("chart"), "The scale (cmap, vmin, vmax, log) or None, and the classes, of the points appended last.");
  m.def(
      "_set_last_coloring",
      [chartOf](py::handle self, py::handle scale, py::handle classes) {
        THeadlessChart& chart = chartOf(self);
        const TOneThread::Use use(chart.Users());
        // Filled aside and moved into the chart in one step at the end, so that an error in the
        // classes does not leave a new scale beside old classes.
        TLastColoring last;
        if (!scale.is_none()) {
          const auto s = py::cast<py::tuple>(scale);
          if (s.size() != 4) throw py::value_error("scale: (cmap, vmin, vmax, log) expected");
          // Borrows the checks of the colour bar by putting an empty label in front: ("magma", 0,
          // 1, False) is read as ("", "magma", 0, 1, False), and only the scale is kept.
          last.Scale = ColorBarOf(py::make_tuple("", s[0], s[1], s[2], s[3])).Scale;
        }
        last.Classes = LegendOf(classes);
        chart.LastColoring() = std::move(last);
      },
      py::arg("chart"), py::arg("scale"), py::arg("classes"),
      "Sets what _last_coloring gives: a scale (cmap, vmin, vmax, log) or None, and the classes.");
}

}  // namespace rot3d::python
