// One application object for all tests, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/Application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  host::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
