#pragma once
// What the render command's tests share: a scene text, and the command run directly in a
// fresh directory with its streams and exit status at hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "RenderCommand.h"

namespace rot3d::render {

// A scene of the given size with extra top-level keys (each starting with a comma).
inline std::string SceneWith(const std::string& rest, int width = 40, int height = 30) {
  return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + rest + "}";
}

// The arguments with more after them.
inline std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

using testing::TempDir;
using testing::WriteText;

class RenderTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    out.str("");
    err.str("");
    return RunRender(args, in, out, err);
  }
  std::unique_ptr<TRot3D> Chart(const std::string& scene, std::vector<std::string> args = {}) {
    WriteText(dir / "scene.json", scene);
    args.push_back(dir / "scene.json");
    args.push_back(dir / "out.png");
    std::istringstream in;
    return BuildChart(args, in, err);
  }
  // A failure: exit status 2, exactly one line on stderr that starts with `start`
  // ($ stands for the test directory), and nothing in the test directory but `kept`.
  void ExpectBadInput(const std::vector<std::string>& args, std::string start,
                      const std::vector<std::string>& kept = {}) {
    for (std::size_t at; (at = start.find('$')) != std::string::npos;) start.replace(at, 1, dir.Path().string());
    EXPECT_EQ(Run(args), ExitBadInput);
    const std::string line = err.str();
    EXPECT_EQ(line.substr(0, start.size()), start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_TRUE(line.ends_with("\n"));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(dir.Names(), kept);
  }

  TempDir dir;
  std::ostringstream out, err;
};

}  // namespace rot3d::render
