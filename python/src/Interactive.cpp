/*
 * Serves a chart to a browser from a thread of its own, while Python keeps a handle to look at the
 * view, change it or stop. The constructor starts the thread and returns once that thread holds
 * the chart. From then on view calls go through the server instead of the chart. Whether FThread
 * is joinable is the one record of running, and Stop ends it for good.
 */
#include "Interactive.h"

#include <memory>
#include <optional>
#include <thread>

#include <pybind11/stl.h>

#include <rot3d/server/ChartServer.h>

namespace rot3d::python {
namespace {

namespace py = pybind11;

// The server of one chart and the thread that works on the chart for it. While it runs,
// that thread holds the chart, so that Python's own calls on it are refused instead of
// racing the page's; the view is read and written through the server.
class TInteractive {
 public:
  TInteractive(py::object chart, THeadlessChart& headless, server::TServerOptions options)
      : FChart(std::move(chart)), FServer(std::make_unique<server::TChartServer>(headless.Control(), options)) {
    std::promise<void> holding;
    auto held = holding.get_future();
    FThread = std::thread([this, &headless, &holding] {
      // Declared outside the try block so that the chart stays held until RunChartThread returns.
      std::optional<TOneThread::Use> use;
      try {
        use.emplace(headless.Users());
      } catch (...) {
        // An exception that left the thread would end the process; the promise carries it to the
        // constructor instead.
        holding.set_exception(std::current_exception());
        return;
      }
      holding.set_value();
      FServer->RunChartThread();
    });
    try {
      // Waits until the thread holds the chart, or rethrows what kept it from doing so.
      held.get();
    } catch (...) {
      FServer->Stop();
      // The destructor does not run when a constructor throws, and destroying a joinable
      // std::thread ends the process, so it is joined here.
      FThread.join();
      throw;
    }
  }
  // The thread keeps `this`, so the object must stay at one address; declaring these also leaves
  // the class without a move.
  TInteractive(const TInteractive&) = delete;
  TInteractive& operator=(const TInteractive&) = delete;
  ~TInteractive() { Stop(); }

  std::string Url() const { return FServer ? FServer->Url() : ""; }
  bool Running() const { return FThread.joinable(); }

  server::TViewState View() {
    Require();
    const py::gil_scoped_release unlocked;
    return FServer->View();
  }
  void SetView(const server::TViewState& view) {
    Require();
    const py::gil_scoped_release unlocked;
    FServer->SetView(view);
  }

  void Stop() {
    // False after a join, so a second call, or the destructor after stop(), does nothing.
    if (!FThread.joinable()) return;
    const py::gil_scoped_release unlocked;
    FServer->Stop();
    FThread.join();
    // Only after the join, because the thread runs inside this object until then.
    FServer.reset();
  }

 private:
  void Require() const {
    if (!FThread.joinable()) throw py::value_error("the interactive chart was stopped");
  }

  // Declared before FServer and so destroyed after it, since the server refers to the chart
  // inside.
  py::object FChart;  // kept alive while it is served
  std::unique_ptr<server::TChartServer> FServer;
  std::thread FThread;
};

}  // namespace

void DefineInteractive(py::module_& m, THeadlessChart& (*chartOf)(py::handle)) {
  py::class_<TInteractive>(m, "_Interactive")
      .def(py::init([chartOf](py::object chart, const std::string& bind, int port, const std::string& title) {
             THeadlessChart& headless = chartOf(chart);
             if (port < 0 || port > 65535) throw py::value_error("port: 0..65535 expected, not " + std::to_string(port));
             server::TServerOptions options;
             options.Bind = bind;
             options.Port = port;
             options.Title = title;
             try {
               return std::make_unique<TInteractive>(chart, headless, options);
             } catch (const server::EServerError& e) {
               throw py::value_error(e.Message());
             }
           }),
           py::arg("chart"), py::arg("bind"), py::arg("port"), py::arg("title"))
      .def_property_readonly("url", &TInteractive::Url)
      .def_property_readonly("running", &TInteractive::Running)
      .def("view",
           [](TInteractive& i) {
             const auto v = i.View();
             // In the order set_view takes its arguments, so a view can be handed straight back.
             return py::make_tuple(v.AngleX, v.AngleY, v.AngleZ, v.Magnification);
           })
      .def("set_view", [](TInteractive& i, double ax, double ay, double az,
                          double mag) { i.SetView({ax, ay, az, mag}); },
           py::arg("angle_x"), py::arg("angle_y"), py::arg("angle_z"), py::arg("magnification"))
      .def("stop", &TInteractive::Stop);
}

}  // namespace rot3d::python
