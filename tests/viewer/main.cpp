// One Qt application for all viewer tests, on the offscreen platform, with the user's
// configuration folder replaced by an empty one of the tests' own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "TempDir.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const rot3d::testing::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("rot3d"));
  QCoreApplication::setApplicationName(QStringLiteral("rot3d-view-tests"));
  return RUN_ALL_TESTS();
}
