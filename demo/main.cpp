// The demo program: one window with a 3D rotation chart and the controls that drive it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "Rot3data.h"
#include <rot3d/Version.h>
#include <rot3d/host/Application.h>

namespace {

constexpr const char* Description =
      "Shows a cloud of 3D points as a chart that turns with the scroll bars, by dragging with the mouse "
      "or by itself, and exports its picture to the clipboard or a BMP file.\n"
      "The window needs a display: on a machine without one, run it under xvfb-run, or with "
      "QT_QPA_PLATFORM=offscreen to run it unseen.";

}  // namespace

int main(int argc, char** argv) {
  // --help and --version; the program takes no other arguments. A wrong one is a usage
  // error, status 2, as for the other commands.
  CLI::App cli(Description, "rot3d-demo");
  cli.set_version_flag("--version", std::string("rot3d-demo ") + rot3d::Version);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error) == 0 ? 0 : 2;
  }
  rot3d::host::TApplication application(argc, argv);
  application.SetTitle("3D Rotation of Data");
  try {
    application.CreateForm(demo::Form1);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    application.ShowException(error);
    return 1;
  }
  return application.Run();
}
