// One Qt application for all viewer tests, on the offscreen platform, with the user's
// configuration folder replaced by an empty one of the tests' own.
#include <gtest/gtest.h>

#include <QApplication>

#include "OffscreenQt.h"

int main(int argc, char** argv) {
  const rot3d::testing::TOffscreenQt offscreen;
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("rot3d"));
  QCoreApplication::setApplicationName(QStringLiteral("rot3d-view-tests"));
  return RUN_ALL_TESTS();
}
