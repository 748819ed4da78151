// One application object for all tests, on Qt's offscreen platform, with the user's
// configuration folder replaced by an empty one of the tests' own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <rot3d/host/Application.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string config = (std::filesystem::temp_directory_path() / "demo_tests-config-XXXXXX").string();
  if (!mkdtemp(config.data())) return 2;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    rot3d::host::TApplication application(argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(config);
  return result;
}
