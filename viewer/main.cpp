// rot3d-view: a desktop viewer for 3D points in delimited text and .npy files.
#include <rot3d/Version.h>
#include <rot3d/qt/DestroyedWindows.h>
#include <rot3d/qt/PlatformStart.h>

#include <QApplication>

#include "CommandLine.h"
#include "ViewerWindow.h"

int main(int argc, char** argv) {
  rot3d::viewer::TCommandLine command;
  if (const auto status = rot3d::viewer::ParseCommandLine(argc, argv, command)) return *status;

  // Whole scale factors, so that every chart pixel is an exact block on the screen.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  rot3d::qt::TPlatformStart start(argc > 0 ? argv[0] : nullptr);
  QApplication application(argc, argv);
  start.Done();
  // A window that another X client destroys closes as by its close box, which ends the viewer.
  rot3d::qt::TDestroyedWindows destroyedWindows;
  if (rot3d::qt::TDestroyedWindows::Applies()) application.installNativeEventFilter(&destroyedWindows);
  QCoreApplication::setOrganizationName(QStringLiteral("rot3d"));
  QCoreApplication::setApplicationName(QStringLiteral("rot3d-view"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(rot3d::Version));

  rot3d::viewer::TViewerWindow window;
  window.SetTimingLog(command.Timings);
  window.show();
  rot3d::viewer::OpenFromCommandLine(command, window);
  return application.exec();
}
