// The demo program: one window with a 3D rotation chart and the controls that drive it.
#include <cstdio>

#include "Rot3data.h"
#include <rot3d/host/Application.h>

int main(int argc, char** argv) {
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
