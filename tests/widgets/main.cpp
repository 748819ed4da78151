// A plain Qt application on the offscreen platform: the widget needs nothing of the
// form framework. The user's configuration folder is replaced by an empty one of the
// tests' own, so that a file dialog neither reads nor writes the user's history.
#include <gtest/gtest.h>

#include <QApplication>

#include "../OffscreenQt.h"

int main(int argc, char** argv) {
  const rot3d::testing::TOffscreenQt offscreen;
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
