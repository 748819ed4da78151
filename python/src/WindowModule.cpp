// The window of rot3d.show(), a module of its own that rot3d loads only when a window is
// asked for: importing rot3d needs no window system, and a build without Qt has no
// window. It includes no Qt header; ChartWindow is the Qt side.
#include <climits>
#include <string>

#include <pybind11/pybind11.h>

#include <rot3d/widgets/ChartWindow.h>

#include "ChartInput.h"
#include "Values.h"

namespace {

namespace py = pybind11;
using namespace rot3d::python;

// Fills a window's chart (the properties first, while it is empty), shows it until it is
// closed and returns the view then, (ViewAngleX, ViewAngleY, ViewAngleZ, Magnification),
// with the exception that a signal handler raised meanwhile (KeyboardInterrupt for
// Ctrl+C), which closed the window, or None.
py::tuple Show(py::handle xyz, py::handle mark, py::handle color, const py::list& properties, py::handle width,
               py::handle height, py::handle title, py::handle closeAfterMs) {
  rot3d::ChartWindowOptions options;
  options.Title = StrArgument(title, "title");
  options.Width = static_cast<int>(Integer(width, "width", 1, rot3d::platform::MaxControlSize));
  options.Height = static_cast<int>(Integer(height, "height", 1, rot3d::platform::MaxControlSize));
  options.CloseAfterMs = static_cast<int>(Integer(closeAfterMs, "close_after", 0, INT_MAX));
  // Python runs its signal handlers only when asked, and the window's loop holds no lock.
  py::object interrupt = py::none();
  options.KeepOpen = [&interrupt] {
    const py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0) return true;
    const py::error_already_set raised;
    interrupt = py::reinterpret_borrow<py::object>(raised.value());
    return false;
  };
  rot3d::ChartWindow window(options);
  for (const py::handle pair : properties)
    SetProperty(window.Chart(), StrArgument(pair[py::int_(0)], "property name"), pair[py::int_(1)]);
  AddPoints(window.Chart(), xyz, mark, color);
  window.Chart().MakeVisible();
  rot3d::ChartView view;
  {
    py::gil_scoped_release unlocked;
    view = window.Run();
  }
  return py::make_tuple(py::make_tuple(view.ViewAngleX, view.ViewAngleY, view.ViewAngleZ, view.Magnification),
                        interrupt);
}

}  // namespace

PYBIND11_MODULE(_window, m) {
  m.doc() = "The window of rot3d.show(); use rot3d.show itself.";
  m.def("show", &Show, py::arg("xyz"), py::arg("mark"), py::arg("color"), py::arg("properties"), py::arg("width"),
        py::arg("height"), py::arg("title"), py::arg("close_after_ms"));
}
