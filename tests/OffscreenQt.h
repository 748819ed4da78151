#pragma once
// What every Qt test program sets up before its application object: Qt's offscreen
// platform, and an empty configuration folder of the tests' own in place of the user's,
// so that no dialog reads or writes the user's settings or history.
#include <cstdlib>

#include "TempDir.h"

namespace rot3d::testing {

class TOffscreenQt {
 public:
  TOffscreenQt() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", FConfig.Path().c_str(), 1);
  }

 private:
  TempDir FConfig;
};

}  // namespace rot3d::testing
