/*
 * Serves one chart to a browser until a signal ends the run. The command line is split into the
 * server's own options, the data files and the chart's options; the last two are rewritten as
 * arguments for RunWithChart, which builds the chart and hands it to the callback here. The
 * callback starts the server, prints its address and stays in the chart loop until the signal
 * thread stops it. SIGINT and SIGTERM have to be blocked before any other thread starts, and the
 * signal thread has to be joined while the server still exists.
 */
#include "ServeCommand.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <iostream>
#include <sstream>
#include <thread>

#include <rot3d/Version.h>
#include <rot3d/platform/Text.h>
#include <rot3d/server/ChartServer.h>

#include "RenderCommand.h"
#include "UsageError.h"

namespace rot3d::serve {
namespace {

constexpr const char* Help = R"(usage: rot3d-serve FILE... [--port N] [--bind ADDR] [--max-clients N] [--title TEXT]
                   [data and chart options as rot3d-render: --x COL --class COL --size WxH
                    --set NAME=VALUE --angles AX,AY,AZ ...]
       rot3d-serve --help | --version

Serves the chart of the data files to a web browser: open the address printed on the
first line of standard output, which carries a random token that every request needs.
Drag to turn the chart as the chart's own mouse rules turn it, use the wheel to zoom,
type the view's angles and magnification, point at a mark to see its values, and
download the picture as PNG.

  --port N         the port, 0 (the default) for a free one
  --bind ADDR      the address to listen on, 127.0.0.1 by default; 0.0.0.0 serves every
                   network the machine is on (anyone who has the address can look)
  --max-clients N  requests served at once (default 8)
  --title TEXT     the page's title (default: the first file's name)

The chart is 800x600 unless --size says. From another machine, forward the port over
SSH (ssh -L 8000:127.0.0.1:PORT host) and open the address with port 8000.
It ends at Ctrl+C (SIGINT) or SIGTERM. Exit status: 0 when it ended so, 2 for a bad
command line or a file that cannot be read, with one line on stderr.
)";

struct TServeArgs {
  server::TServerOptions Server;
  std::vector<std::string> Files;
  std::vector<std::string> Chart;  // for the render command's reading
  bool Help = false, Version = false;
};

// The whole range is inclusive, and text that is no number fails like a number outside it: `--port
// 70000` raises "--port: 0..65535 expected, not 70000", which RunServe turns into exit status 2.
int Integer(const std::string& option, const std::string& text, int least, int most) {
  const auto value = platform::NumberOfText<int>(text);
  if (!value || *value < least || *value > most)
    throw std::invalid_argument(option + ": " + std::to_string(least) + ".." + std::to_string(most) +
                                " expected, not " + text);
  return *value;
}

// Our own options are taken out; every other option goes to the render command's reading,
// with its value where it takes one; the rest are files.
TServeArgs ParseArgs(const std::vector<std::string>& args) {
  TServeArgs a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop does not read it again as an option or a file; a value
    // may therefore start with a dash. arg still refers to the option itself.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + ": a value expected");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") a.Help = true;
    else if (arg == "--version") a.Version = true;
    else if (arg == "--port") a.Server.Port = Integer(arg, value(), 0, 65535);
    else if (arg == "--bind") a.Server.Bind = value();
    else if (arg == "--max-clients") a.Server.MaxClients = Integer(arg, value(), 1, 64);
    else if (arg == "--title") a.Server.Title = value();
    else if (arg.size() > 1 && arg[0] == '-') {
      a.Chart.push_back(arg);
      // An option written with "=" already carries its value; taking the next argument too would
      // swallow a file. `--x t a.csv` passes on two arguments, `--x=t a.csv` only one, and a.csv
      // stays a file in both.
      if (arg.find('=') == std::string::npos && render::TakesValue(arg)) a.Chart.push_back(value());
    } else {
      a.Files.push_back(arg);
    }
  }
  return a;
}

// SIGINT and SIGTERM, blocked in every thread, taken by one that stops the server.
class TStopSignals {
 public:
  // Threads inherit the mask of the thread that creates them, so this has to run before others are
  // started. A signal that comes while the chart is being built stays pending until sigwait takes
  // it.
  TStopSignals() {
    sigemptyset(&FSignals);
    sigaddset(&FSignals, SIGINT);
    sigaddset(&FSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &FSignals, &FBefore);
  }
  ~TStopSignals() {
    Release();
    pthread_sigmask(SIG_SETMASK, &FBefore, nullptr);
  }
  // Ends the wait (if no signal came) and the thread, which may no longer touch the server.
  void Release() {
    // Nothing to do if no wait was started or it has already been released, so the destructor may
    // call this again.
    if (!FWaiter.joinable()) return;
    // Sent to the waiting thread alone, so no SIGTERM is left pending for the process when the old
    // mask comes back.
    pthread_kill(FWaiter.native_handle(), SIGTERM);
    FWaiter.join();
  }
  // The thread keeps a reference to the server and calls Stop even when Release wakes it, so the
  // server must outlive the call to Release.
  void StopOnSignal(server::TChartServer& server) {
    FWaiter = std::thread([this, &server] {
      int signal = 0;
      sigwait(&FSignals, &signal);
      server.Stop();
    });
  }

 private:
  sigset_t FSignals, FBefore;
  std::thread FWaiter;
};

}  // namespace

int RunServe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TServeArgs a;
  try {
    a = ParseArgs(args);
  } catch (const std::invalid_argument& e) {
    err << "rot3d-serve: " << e.what() << " (rot3d-serve --help)\n";
    return render::ExitBadInput;
  }
  // Help and version need no data file, so they come before the check for one; a bad option value
  // has already been refused by then.
  if (a.Help) return out << Help, render::ExitOk;
  if (a.Version) return out << "rot3d-serve " << Version << "\n", render::ExitOk;
  if (a.Files.empty()) {
    err << "rot3d-serve: no data file given (rot3d-serve --help)\n";
    return render::ExitBadInput;
  }
  std::vector<std::string> chartArgs = a.Chart;
  // With files a.csv and b.csv and no chart options the result is --data a.csv --data b.csv --size
  // 800x600 chart.png.
  for (const std::string& file : a.Files) chartArgs.insert(chartArgs.end(), {"--data", file});
  if (std::find(a.Chart.begin(), a.Chart.end(), "--size") == a.Chart.end()) chartArgs.insert(chartArgs.end(), {"--size", "800x600"});
  chartArgs.push_back("chart.png");  // never written: the render command's reading wants a picture
  if (a.Server.Title.empty()) a.Server.Title = a.Files.front();
  if (a.Server.Bind == "0.0.0.0")
    err << "rot3d-serve: warning: serving on every network; anyone with the address can see the data\n";
  std::istringstream noScene;
  // Constructed before RunWithChart, so that threads started from there on have the signals
  // blocked.
  TStopSignals signals;
  return render::RunWithChart("rot3d-serve", chartArgs, noScene, out, err, [&](TRot3D& chart) {
    // Lets the server be constructed inside the try block and live on after it, until the callback
    // returns.
    std::optional<server::TChartServer> started;
    try {
      started.emplace(chart, a.Server);
    } catch (const server::EServerError& e) {
      throw render::EUsageError(e.Message());
    }
    server::TChartServer& server = *started;
    // endl flushes, so a program reading the address through a pipe gets it before the chart loop
    // blocks.
    out << server.Url() << std::endl;
    signals.StopOnSignal(server);
    server.RunChartThread();
    signals.Release();
    return render::ExitOk;
  });
}

}  // namespace rot3d::serve
