/*
 * Serves a chart over HTTP: each request is checked for its token, host and origin, turned into a
 * small piece of work, and answered with a PNG or JSON. Handlers run on the HTTP library's threads
 * and never touch the chart there; they pass a function to OnChart, which queues it through Post
 * and blocks until RunChartThread has run it. The task queue and the stop flag are shared under
 * one mutex. The constructor binds and starts the listener, but answers that need the chart wait
 * until RunChartThread runs. Stop closes the queue first, then the HTTP side.
 */
#include <rot3d/server/ChartServer.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>

#include <rot3d/platform/ImageFile.h>

#include "Page.h"

namespace rot3d::server {
namespace {

using nlohmann::json;

constexpr std::size_t MaxBody = 64 * 1024;

// 128 random bits as 32 hexadecimal digits.
std::string NewToken() {
  std::random_device random;
  std::ostringstream text;
  // The width applies to one output only, so it is set anew for each number. The zero fill keeps
  // the length fixed: 0x1a2b is written as 00001a2b.
  for (int i = 0; i < 4; ++i) text << std::hex << std::setw(8) << std::setfill('0') << random();
  return text.str();
}

// A request the page would never send: 400 with the reason.
class EBadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The type is tested before the value is read, so a string or a missing key raises EBadRequest
// (400) and not the JSON library's own error, which would be answered with 500. The finite test
// matters for Hover, whose numbers come from strtod, which accepts "nan" and "inf".
double Number(const json& event, const char* key) {
  const auto it = event.find(key);
  if (it == event.end() || !it->is_number() || !std::isfinite(it->get<double>()))
    throw EBadRequest(std::string(key) + ": a finite number expected");
  return it->get<double>();
}

int Coordinate(const json& event, const char* key) {
  const double v = Number(event, key);
  // The range is tested before rounding, so the conversion to int cannot overflow. Halves round
  // away from zero: 12.5 gives 13 and -12.5 gives -13, while 32767.4 is refused although it would
  // round to 32767.
  if (v < -32768 || v > 32767) throw EBadRequest(std::string(key) + ": -32768..32767 expected");
  return static_cast<int>(std::lround(v));
}

platform::TShiftState Buttons(const json& event) {
  platform::TShiftState shift;
  const auto it = event.find("buttons");
  // A missing list means that no button is held, the same as an empty one. An element that is not
  // a string equals neither name and is refused.
  if (it == event.end()) return shift;
  if (!it->is_array()) throw EBadRequest("buttons: a list of \"left\" and \"right\" expected");
  for (const json& b : *it) {
    if (b == "left") shift.Include(platform::TShiftFlag::ssLeft);
    else if (b == "right") shift.Include(platform::TShiftFlag::ssRight);
    else throw EBadRequest("buttons: \"left\" or \"right\" expected");
  }
  return shift;
}

// These keys are also the ones ParseEvent reads from a view event and the page's script uses for
// its fields, so a renamed key has to change in all three.
json ViewJson(const TViewState& v) {
  return {{"ax", v.AngleX}, {"ay", v.AngleY}, {"az", v.AngleZ}, {"mag", v.Magnification}};
}

TViewState ViewOf(const TRot3D& chart) {
  return {chart.ViewAngleX(), chart.ViewAngleY(), chart.ViewAngleZ(), chart.Magnification()};
}

// One event of the page, checked on the request's thread, so that the chart's thread
// has nothing to refuse.
struct TEvent {
  // Kind tells which fields count: Shift, X and Y for Mouse, Steps for Wheel, View for View. The
  // others keep their defaults.
  enum class TKind { Mouse, Wheel, View } Kind = TKind::Mouse;
  platform::TShiftState Shift;
  int X = 0, Y = 0;
  double Steps = 0;
  TViewState View;
};

// A missing type, or one that is not a string, matches no branch and ends in the last throw.
// Nothing here touches the chart, so it can run on a request's thread.
TEvent ParseEvent(const json& event) {
  if (!event.is_object()) throw EBadRequest("an event is a JSON object");
  const auto type = event.find("type");
  TEvent e;
  if (type != event.end() && *type == "mouse") {
    e.Kind = TEvent::TKind::Mouse;
    e.Shift = Buttons(event);
    e.X = Coordinate(event, "x");
    e.Y = Coordinate(event, "y");
  } else if (type != event.end() && *type == "wheel") {
    e.Kind = TEvent::TKind::Wheel;
    e.Steps = Number(event, "steps");
    if (std::abs(e.Steps) > 100) throw EBadRequest("steps: -100..100 expected");
  } else if (type != event.end() && *type == "view") {
    e.Kind = TEvent::TKind::View;
    e.View = {Number(event, "ax"), Number(event, "ay"), Number(event, "az"), Number(event, "mag")};
  } else {
    throw EBadRequest("type: \"mouse\", \"wheel\" or \"view\" expected");
  }
  return e;
}

void Apply(TRot3D& chart, const TEvent& e) {
  switch (e.Kind) {
    case TEvent::TKind::Mouse: return chart.MouseMove(e.Shift, e.X, e.Y);
    // Two steps down arrive as 2 and reach the chart as -2.
    case TEvent::TKind::Wheel: return chart.ZoomBySteps(-e.Steps);  // the page's steps are the wheel's, down positive
    case TEvent::TKind::View:
      chart.SetMagnification(e.View.Magnification);
      return chart.SetViewAngles(e.View.AngleX, e.View.AngleY, e.View.AngleZ);
  }
}

std::vector<std::uint8_t> PngOf(const platform::TBitmap& picture) {
  return platform::EncodeImage(picture.Pixels(), platform::TImageFormat::ifPng);
}

void SendPng(httplib::Response& response, const std::vector<std::uint8_t>& png, const TViewState& view) {
  // The page fetches the same address again and again, so a stored answer would show an old
  // picture. The view travels in a header of the same response, which keeps the numbers and the
  // picture from one moment together.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-View", ViewJson(view).dump());
  response.set_content(std::string(png.begin(), png.end()), "image/png");
}

bool LocalName(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

// The routes, and the checks every request passes first.
class TChartServer::TRoutes {
 public:
  // The handlers capture this object and reach the server through S, so both must outlive the
  // listener thread; the server's destructor joins it before its members go.
  explicit TRoutes(TChartServer& server) : S(server) {}

  void Install(httplib::Server& http) {
    http.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) { return Check(q, r); });
    http.Get("/", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(PageHtml(S.FToken, S.FOptions.Title), "text/html; charset=utf-8");
    });
    http.Get("/frame.png", [this](const httplib::Request&, httplib::Response& r) { Frame(r); });
    http.Get("/picture.png", [this](const httplib::Request&, httplib::Response& r) {
      Frame(r);
      r.set_header("Content-Disposition", "attachment; filename=\"chart.png\"");
    });
    http.Post("/event", [this](const httplib::Request& q, httplib::Response& r) { Event(q, r); });
    http.Get("/hover", [this](const httplib::Request& q, httplib::Response& r) { Hover(q, r); });
    http.Get("/view", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(ViewJson(S.View()).dump(), "application/json");
    });
    // Errors raised on the chart's thread arrive here too, because OnChart raises them again on
    // the request's thread. EBadRequest is itself a std::exception and must be caught first, or it
    // would be answered with 500.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const EBadRequest& e) {
        r.status = 400;
        r.set_content(e.what(), "text/plain");
      } catch (const std::exception& e) {
        r.status = 500;
        r.set_content(e.what(), "text/plain");
      }
    });
  }

 private:
  // The token, a host of this server and, where the browser names one, this server as
  // the page's origin: anything else is another site's request (or a rebound name's).
  httplib::Server::HandlerResponse Check(const httplib::Request& q, httplib::Response& r) {
    // The query parameter wins when it is present, even if it is wrong; the header is read only
    // without it.
    const std::string token = q.has_param("token") ? q.get_param_value("token") : q.get_header_value("X-Token");
    const std::string host = q.get_header_value("Host");
    const std::string hostName = host.substr(0, host.rfind(':'));
    const bool hostOk = S.FOptions.Bind == "0.0.0.0" || LocalName(hostName) || hostName == S.FOptions.Bind;
    const bool originOk = !q.has_header("Origin") || q.get_header_value("Origin") == "http://" + host;
    if (token == S.FToken && hostOk && originOk) return httplib::Server::HandlerResponse::Unhandled;
    r.status = 403;
    r.set_content("forbidden: this page needs the address with its token that rot3d printed", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  }

  void Frame(httplib::Response& r) {
    std::vector<std::uint8_t> png;
    // Capturing png by reference works because OnChart returns only after the work has run.
    // Encoding and reading the view inside the same task keeps another request's event from coming
    // between them.
    const TViewState view = S.OnChart([&](TRot3D& chart) {
      png = PngOf(chart.DrawPicture());
      return ViewOf(chart);
    });
    SendPng(r, png, view);
  }

  void Event(const httplib::Request& q, httplib::Response& r) {
    // With exceptions turned off, broken text gives a discarded value, which becomes a 400 on the
    // next line.
    const json body = json::parse(q.body, nullptr, false);
    if (body.is_discarded()) throw EBadRequest("the event is not JSON");
    const TEvent event = ParseEvent(body);
    std::vector<std::uint8_t> png;
    const TViewState view = S.OnChart([&](TRot3D& chart) {
      // Every write that changes the picture repaints the chart, which leaves the picture in
      // its bitmap: an event is drawn once. The page's first picture came from a fresh draw.
      Apply(chart, event);
      const platform::TBitmap& drawn = chart.ChartBitmap();
      // A bitmap of another size than the chart, say 640 by 480 against 800 by 600, is not used,
      // and a new picture is drawn instead.
      const bool fresh = drawn.Width() == chart.Width() && drawn.Height() == chart.Height();
      png = PngOf(fresh ? drawn : chart.DrawPicture());
      return ViewOf(chart);
    });
    SendPng(r, png, view);
  }

  void Hover(const httplib::Request& q, httplib::Response& r) {
    // The query's numbers are put into a JSON object so that they pass the same range check and
    // rounding as an event's coordinates.
    const json at = {{"x", Param(q, "x")}, {"y", Param(q, "y")}};
    const int x = Coordinate(at, "x"), y = Coordinate(at, "y");
    const json found = S.OnChart([&](TRot3D& chart) -> json {
      // The picker is shared by all hover requests and has no lock of its own; it is used only
      // inside tasks, which run one after another.
      const auto item = S.FPicker.Pick(chart, x, y, 4);
      if (!item || *item >= chart.DataList().Size()) return {{"item", nullptr}};
      const DataItem d = chart.DataList()[*item];
      return {{"item", *item}, {"x", d.X}, {"y", d.Y}, {"z", d.Z}};
    });
    r.set_content(found.dump(), "application/json");
  }

  static double Param(const httplib::Request& q, const char* name) {
    const std::string text = q.get_param_value(name);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // "12abc" stops at the "a" and is refused. Empty text needs its own test, since there the end
    // pointer already stands on the terminator; a missing parameter reads as empty.
    if (text.empty() || *end != '\0') throw EBadRequest(std::string(name) + ": a number expected");
    return v;
  }

  TChartServer& S;
};

TChartServer::TChartServer(TRot3D& chart, TServerOptions options)
    : FChart(chart), FOptions(std::move(options)), FToken(NewToken()), FHttp(std::make_unique<httplib::Server>()) {
  // At least one thread is kept, so a MaxClients of 0 or -3 gives 1.
  const int threads = std::max(1, FOptions.MaxClients);
  FHttp->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  FHttp->set_payload_max_length(MaxBody);
  FHttp->set_tcp_nodelay(true);  // a picture waits for no acknowledgement of the one before
  FHttp->set_keep_alive_timeout(5);
  FHttp->set_read_timeout(5, 0);
  FHttp->set_write_timeout(5, 0);
  FRoutes = std::make_unique<TRoutes>(*this);
  FRoutes->Install(*FHttp);
  // Both ways of binding report failure as a negative port. Binding happens before the listener
  // thread starts, so the port in Url() is final once the constructor returns.
  FPort = FOptions.Port == 0 ? FHttp->bind_to_any_port(FOptions.Bind) : FOptions.Port;
  if (FOptions.Port != 0 && !FHttp->bind_to_port(FOptions.Bind, FOptions.Port)) FPort = -1;
  if (FPort < 0) throw EServerError("cannot listen on " + FOptions.Bind + ":" + std::to_string(FOptions.Port));
  FListener = std::thread([this] {
    FHttp->listen_after_bind();
    FListenerDone = true;
  });
}

TChartServer::~TChartServer() {
  Stop();
  if (FListener.joinable()) FListener.join();
}

std::string TChartServer::Url() const {
  const std::string host = FOptions.Bind == "0.0.0.0" ? "127.0.0.1" : FOptions.Bind;
  return "http://" + host + ":" + std::to_string(FPort) + "/?token=" + FToken;
}

void TChartServer::Post(std::function<void()> task) {
  {
    const std::lock_guard lock(FMutex);
    // Refusing work after the stop keeps a caller from waiting for a result that no thread will
    // produce, as RunChartThread may already have returned.
    if (FStopped) throw std::runtime_error("the server is stopping");
    FTasks.push_back(std::move(task));
  }
  FWork.notify_one();
}

void TChartServer::RunChartThread() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(FMutex);
      FWork.wait(lock, [this] { return FStopped || !FTasks.empty(); });
      // An empty queue here means that the server was stopped. Work queued before the stop is
      // still done, so its callers get their results.
      if (FTasks.empty()) return;
      task = std::move(FTasks.front());
      FTasks.pop_front();
    }
    // Runs without the lock, so other threads can queue work meanwhile. Exceptions of OnChart's
    // work go into its future and do not end this loop.
    task();
  }
}

void TChartServer::Stop() {
  {
    const std::lock_guard lock(FMutex);
    FStopped = true;
  }
  FWork.notify_all();
  // The server's stop does nothing before its loop runs: a stop that comes that early
  // waits for it (or for its end, should the loop not start).
  while (!FHttp->is_running() && !FListenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  FHttp->stop();
}

// Must not be called from the chart's thread: it would wait for a task that only the waiting
// thread could run. The same holds for SetView.
TViewState TChartServer::View() {
  return OnChart([](TRot3D& chart) { return ViewOf(chart); });
}

void TChartServer::SetView(const TViewState& view) {
  OnChart([&](TRot3D& chart) {
    chart.SetMagnification(view.Magnification);
    chart.SetViewAngles(view.AngleX, view.AngleY, view.AngleZ);
  });
}

}  // namespace rot3d::server
