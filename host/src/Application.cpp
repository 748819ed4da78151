#include <rot3d/host/Application.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include "FrameClock.h"
#include <rot3d/host/Form.h>
#include <rot3d/platform/Clipboard.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/qt/Clipboard.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/qt/DestroyedWindows.h>
#include <rot3d/qt/FrameInterval.h>
#include <rot3d/qt/PlatformStart.h>

namespace rot3d::host {
namespace {

TApplication* TheApplication = nullptr;

// Qt scales as the user's settings ask, in whole device pixels per pixel, so that every
// pixel of a graphic control is shown as an exact square block.
void UseWholeScaleFactors() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

}  // namespace

struct TApplication::TQtState {
  // Qt's own widgets (the file dialog) keep settings in the user's configuration; here
  // they last one run, as nothing of the program is kept between runs.
  TQtState(int& argc, char** argv) : Start(argc > 0 ? argv[0] : nullptr), App(argc, argv) {
    Start.Done();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
  }
  qt::TPlatformStart Start;
  QApplication App;
  QTemporaryDir Settings;
  qt::TDestroyedWindows DestroyedWindows;
  TFrameClock Frames;
};

TApplication::TApplication(int& argc, char** argv) {
  if (TheApplication) throw platform::Exception("There is already an application object");
  UseWholeScaleFactors();
  FQt = std::make_unique<TQtState>(argc, argv);
  if (qt::TDestroyedWindows::Applies()) FQt->App.installNativeEventFilter(&FQt->DestroyedWindows);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // The form sets its own colours; the rest follows the style's own palette, not a
  // desktop theme that could darken the bevels around the silver form.
  QApplication::setPalette(QApplication::style()->standardPalette());
  FTitle = QCoreApplication::applicationName().toStdString();
  TheApplication = this;
  platform::SetClipboard(std::make_unique<qt::TQtClipboard>());
}

TApplication::~TApplication() {
  FForms.clear();
  platform::SetClipboard(std::make_unique<platform::TMemoryClipboard>());
  TheApplication = nullptr;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) { FForms.push_back(std::move(form)); }

void TApplication::FormCreated(TForm* form) {
  if (!FMainForm) FMainForm = form;
}

void TApplication::FormDestroyed(TForm* form) {
  if (FMainForm == form) FMainForm = nullptr;
  if (FActiveForm == form) FActiveForm = nullptr;
}

int TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  if (FTerminated) return 0;
  FRunning = true;
  const int result = QApplication::exec();
  FRunning = false;
  return result;
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// Handles events as they come until the deadline, or until the application is told to
// exit (which ends every event loop).
void ProcessMessagesUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

void TApplication::WaitForNextFrame() {
  if (FFramePacing && !FTerminated) {
    const QScreen* screen = FMainForm ? FMainForm->Handle()->screen() : QGuiApplication::primaryScreen();
    const auto now = std::chrono::steady_clock::now();
    ProcessMessagesUntil(FQt->Frames.Next(now, qt::FrameInterval(screen)));
  }
  ProcessMessages();
}

void TApplication::Terminate() {
  FTerminated = true;
  // Outside Run (tests drive the events themselves) there is no loop to end.
  if (FRunning) QCoreApplication::exit(0);
}

void TApplication::HandleCall(const std::function<void()>& call) noexcept {
  try {
    try {
      call();
    } catch (const std::exception& error) {
      HandleException(error);
    } catch (...) {
      HandleException(platform::Exception("An unknown error occurred"));
    }
  } catch (...) {
    // The report itself failed; nothing may reach Qt's event loop.
  }
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException)
    OnException(error);
  else
    ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
  QWidget* parent = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(FTitle), qt::MessageToQString(error.what()), QMessageBox::Ok,
                  parent);
  box.exec();
}

TApplication* ApplicationOrNull() noexcept { return TheApplication; }

TApplication& Application() {
  if (!TheApplication) throw platform::Exception("There is no application object");
  return *TheApplication;
}

}  // namespace rot3d::host
