// One application object for all tests of a Qt test program, on Qt's offscreen platform,
// with the user's configuration folder replaced by an empty one of the tests' own.
#include <gtest/gtest.h>

#include "OffscreenQt.h"
#include <rot3d/host/Application.h>

int main(int argc, char** argv) {
  const rot3d::testing::TOffscreenQt offscreen;
  testing::InitGoogleTest(&argc, argv);
  rot3d::host::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
