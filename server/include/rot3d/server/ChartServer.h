#pragma once
// A small HTTP server that lets a browser turn a chart: one page, the chart's pictures as
// PNG, and the pointer's moves, the wheel and typed views sent back to the chart. Every
// request carries the server's random token, and requests from other sites are refused.
//
// The chart is used on one thread only, the chart's thread, which runs RunChartThread();
// the server's own threads hand it their work and wait for it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPick.h>
#include <rot3d/platform/Errors.h>

namespace httplib {
class Server;
}

namespace rot3d::server {

struct TServerOptions {
  std::string Bind = "127.0.0.1";
  int Port = 0;         // 0: a free port
  int MaxClients = 8;   // requests served at once; more wait in the system's queue
  std::string Title;    // shown by the page
};

// The server could not start (an address it cannot bind, say).
class EServerError : public platform::Exception {
 public:
  using Exception::Exception;
};

// The view as the page shows it.
struct TViewState {
  double AngleX = 0, AngleY = 0, AngleZ = 0, Magnification = 1;
};

class TChartServer {
 public:
  // Binds at once (raising EServerError) and serves from its own threads; nothing is
  // drawn until the chart's thread runs.
  TChartServer(TRot3D& chart, TServerOptions options);
  ~TChartServer();
  TChartServer(const TChartServer&) = delete;
  TChartServer& operator=(const TChartServer&) = delete;

  // "http://127.0.0.1:PORT/?token=...": the page, with the token that every request needs.
  std::string Url() const;
  int Port() const { return FPort; }
  const std::string& Token() const { return FToken; }

  // Does the chart's work as requests bring it, until Stop().
  void RunChartThread();
  // Ends the serving and RunChartThread; safe from any thread, and more than once.
  void Stop();

  // Runs `work` on the chart's thread and gives its result (or raises what it raised).
  template <class F>
  auto OnChart(F work) -> decltype(work(std::declval<TRot3D&>())) {
    using R = decltype(work(std::declval<TRot3D&>()));
    auto task = std::make_shared<std::packaged_task<R()>>([this, work] { return work(FChart); });
    auto result = task->get_future();
    Post([task] { (*task)(); });
    return result.get();
  }

  TViewState View();
  void SetView(const TViewState& view);

 private:
  class TRoutes;
  void Post(std::function<void()> task);

  TRot3D& FChart;
  TServerOptions FOptions;
  std::string FToken;
  std::unique_ptr<httplib::Server> FHttp;
  std::unique_ptr<TRoutes> FRoutes;
  int FPort = 0;
  std::thread FListener;
  std::atomic<bool> FListenerDone = false;
  std::mutex FMutex;
  std::condition_variable FWork;
  std::deque<std::function<void()>> FTasks;
  bool FStopped = false;
  TPointPicker FPicker;  // the chart's thread's
};

}  // namespace rot3d::server
