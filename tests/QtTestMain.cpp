// One application object for all tests of a Qt test program, on Qt's offscreen platform,
// with the user's configuration folder replaced by an empty one of the tests' own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include <rot3d/host/Application.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const rot3d::testing::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  rot3d::host::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
