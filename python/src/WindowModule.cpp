// The window of rot3d.show(), a module of its own that rot3d loads only when a window is
// asked for: importing rot3d needs no window system, and a build without Qt has no
// window. It includes no Qt header; ChartWindow is the Qt side.
#include <climits>
#include <memory>
#include <string>

#include <poll.h>
#include <unistd.h>

#include <pybind11/pybind11.h>

#include <rot3d/widgets/ChartWindow.h>

#include "ChartInput.h"
#include "Values.h"

namespace {

namespace py = pybind11;
using namespace rot3d::python;

py::tuple ViewTuple(const rot3d::ChartView& view) {
  return py::make_tuple(view.ViewAngleX, view.ViewAngleY, view.ViewAngleZ, view.Magnification);
}

// While Python waits for a line at the terminal, the open windows answer their users.
int RunEventsUntilInput() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (::poll(&input, 1, 0) == 0) {
    rot3d::ChartWindow::ProcessEvents(10);
    ::poll(&input, 1, 10);
  }
  return 0;
}

// A window with its chart filled (the properties first, while it is empty).
class TWindow {
 public:
  TWindow(py::handle xyz, py::handle mark, py::handle color, const py::list& properties, py::handle width,
          py::handle height, py::handle title, py::handle closeAfterMs) {
    rot3d::ChartWindowOptions options;
    options.Title = StrArgument(title, "title");
    options.Width = static_cast<int>(Integer(width, "width", 1, rot3d::platform::MaxControlSize));
    options.Height = static_cast<int>(Integer(height, "height", 1, rot3d::platform::MaxControlSize));
    options.CloseAfterMs = static_cast<int>(Integer(closeAfterMs, "close_after", 0, INT_MAX));
    // Python runs its signal handlers only when asked, and the window's loop holds no lock.
    options.KeepOpen = [this] {
      const py::gil_scoped_acquire locked;
      if (PyErr_CheckSignals() == 0) return true;
      const py::error_already_set raised;
      FInterrupt = py::reinterpret_borrow<py::object>(raised.value());
      return false;
    };
    FWindow = std::make_unique<rot3d::ChartWindow>(options);
    for (const py::handle pair : properties)
      SetProperty(FWindow->Chart(), StrArgument(pair[py::int_(0)], "property name"), pair[py::int_(1)]);
    AddPoints(FWindow->Chart(), xyz, mark, color);
    FWindow->Chart().MakeVisible();
  }

  // Shows the window until it is closed and returns the view then, with the exception that
  // a signal handler raised meanwhile (KeyboardInterrupt for Ctrl+C), which closed the
  // window, or None.
  py::tuple Wait() {
    FInterrupt = py::none();
    rot3d::ChartView view;
    {
      py::gil_scoped_release unlocked;
      view = FWindow->Run();
    }
    return py::make_tuple(ViewTuple(view), FInterrupt);
  }

  // Shows the window and returns; the terminal's prompt runs its events from now on.
  void Show() {
    FWindow->Show();
    if (!PyOS_InputHook) PyOS_InputHook = &RunEventsUntilInput;
  }

  rot3d::ChartWindow& Window() { return *FWindow; }

 private:
  std::unique_ptr<rot3d::ChartWindow> FWindow;
  py::object FInterrupt = py::none();
};

}  // namespace

PYBIND11_MODULE(_window, m) {
  m.doc() = "The window of rot3d.show(); use rot3d.show itself.";
  py::class_<TWindow>(m, "Window")
      .def(py::init<py::handle, py::handle, py::handle, const py::list&, py::handle, py::handle, py::handle,
                    py::handle>(),
           py::arg("xyz"), py::arg("mark"), py::arg("color"), py::arg("properties"), py::arg("width"),
           py::arg("height"), py::arg("title"), py::arg("close_after_ms"))
      .def("wait", &TWindow::Wait)
      .def("show", &TWindow::Show)
      .def("closed", [](TWindow& w) { return w.Window().Closed(); })
      .def("close", [](TWindow& w) { w.Window().Close(); })
      .def("view", [](TWindow& w) { return ViewTuple(w.Window().View()); })
      .def("set_view", [](TWindow& w, double x, double y, double z, double magnification) {
        w.Window().SetView({x, y, z, magnification});
      });
  m.def("process_events", &rot3d::ChartWindow::ProcessEvents, py::arg("ms"),
        "Runs the windows' waiting events, for at most ms milliseconds.");
}
