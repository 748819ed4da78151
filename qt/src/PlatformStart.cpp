#include <rot3d/qt/PlatformStart.h>

#include <xcb/xcb.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rot3d::qt {
namespace {

struct THeldMessage {
  QtMsgType Type;
  const char* File;  // the context's texts are Qt's own constants
  int Line;
  const char* Function;
  const char* Category;
  QString Text;
};

// Only the start's own thread runs Qt's start; nothing else logs then.
struct TStartState {
  bool Active = false;
  std::string Program;
  QtMessageHandler Previous = nullptr;
  std::vector<THeldMessage> Held;
} Start;

// Qt's first complaint names the cause (a display it could not connect to, a platform
// it could not find); its fatal message only says that no platform could start.
std::string ReasonOf(const std::vector<THeldMessage>& held, const QString& fatal) {
  const QString reason = (held.empty() ? fatal : held.front().Text).trimmed();
  // Without a display name, Qt's xcb platform says "could not connect to display".
  if (reason.endsWith(QLatin1String("display"))) return "DISPLAY is not set";
  return reason.toStdString();
}

std::string NoDisplayLine(const std::string& program, const std::string& reason) {
  return program + ": " + NoDisplayMessage(reason) + "\n";
}

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    Start.Held.push_back({type, context.file, context.line, context.function, context.category, text});
    return;
  }
  const std::string line = NoDisplayLine(Start.Program, ReasonOf(Start.Held, text));
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Qt would abort after this handler; nothing of the program has started yet.
  std::_Exit(1);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether Qt starts its X platform and no other: QT_QPA_PLATFORM names xcb alone (with
// or without options), or names nothing outside a Wayland session.
bool StartsOnlyX() {
  const std::string platform = Variable("QT_QPA_PLATFORM");
  if (!platform.empty()) return platform.substr(0, platform.find(':')) == "xcb";
  return Variable("WAYLAND_DISPLAY").empty() && Variable("XDG_SESSION_TYPE") != "wayland";
}

// Connects to the X display of DISPLAY as Qt would, and leaves again.
bool XDisplayAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

}  // namespace

std::optional<std::string> NoDisplayReason() {
  if (!StartsOnlyX()) return std::nullopt;
  const std::string display = Variable("DISPLAY");
  if (display.empty()) return "DISPLAY is not set";
  if (!XDisplayAnswers()) return "could not connect to display " + display;
  return std::nullopt;
}

std::string NoDisplayMessage(const std::string& reason) {
  return "no display to show the window on (" + reason +
         "); run it on a desktop, under xvfb-run, or with QT_QPA_PLATFORM=offscreen to run it unseen";
}

TPlatformStart::TPlatformStart(const char* programPath) {
  Start.Active = true;
  Start.Program = programPath ? std::filesystem::path(programPath).filename().string() : "program";
  Start.Held.clear();
  Start.Previous = qInstallMessageHandler(HoldBack);
}

TPlatformStart::~TPlatformStart() { Done(); }

void TPlatformStart::Done() {
  if (!Start.Active) return;
  Start.Active = false;
  qInstallMessageHandler(Start.Previous);
  for (const THeldMessage& message : Start.Held) {
    const QMessageLogContext context(message.File, message.Line, message.Function, message.Category);
    if (Start.Previous)
      Start.Previous(message.Type, context, message.Text);
    else
      std::fprintf(stderr, "%s\n", qPrintable(message.Text));
  }
  Start.Held.clear();
}

}  // namespace rot3d::qt
