// rot3d-render --data FILE --stream: the file drawn in pieces gives the picture of the file
// read whole, for pieces of any size; what cannot be drawn in pieces is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"

namespace rot3d::render {
namespace {

using testing::ReadBytes;

// SetUp writes the same 400 points, a spiral of growing radius, as a CSV file with a header and as
// an ASCII PLY file that adds a colour to each point, so both formats are drawn from equal
// coordinates.
class RenderStreamTest : public RenderTest {
 protected:
  void SetUp() override {
    std::string csv = "east,north,height\n";
    std::string ply = "ply\nformat ascii 1.0\nelement vertex 400\nproperty float x\nproperty float y\n"
                      "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
    // The count must agree with "element vertex 400" in the PLY header, and the piece size 400
    // below stands for the whole file only as long as it does.
    for (int i = 0; i < 400; ++i) {
      // std::to_string writes a double with six decimals and no blanks, so the two separators are
      // the only blanks and turning them into commas gives three CSV fields.
      const std::string point = std::to_string(std::cos(i * 0.2) * i) + " " + std::to_string(std::sin(i * 0.2) * i) +
                                " " + std::to_string(i % 13);
      std::string row = point;
      for (char& c : row) c = c == ' ' ? ',' : c;
      csv += row + "\n";
      // The remainder keeps the colours within a uchar: point 300 gets 44, 40 and 211.
      ply += point + " " + std::to_string(i % 256) + " 40 " + std::to_string(255 - i % 256) + "\n";
    }
    WriteText(dir / "survey.csv", csv);
    WriteText(dir / "scan.ply", ply);
  }
};

// Options go to the whole run and to the streamed runs alike, so the two differ only in the
// streaming options and the output's name.
struct TStreamCase {
  const char* File;
  std::vector<std::string> Options;
};

TEST_F(RenderStreamTest, PiecesOfAnySizeDrawTheWholeFilesPicture) {
  for (const TStreamCase& c : {TStreamCase{"survey.csv", {"--mark", "14", "--no-ticks"}},
                               TStreamCase{"survey.csv", {"--mark", "0", "--aspect", "equal", "--threads", "3"}},
                               TStreamCase{"scan.ply", {"--mark", "9", "--title", "scan"}}}) {
    const std::vector<std::string> whole =
        With({"--data", dir / c.File, dir / "whole.png", "--size", "200x150"}, c.Options);
    ASSERT_EQ(Run(whole), ExitOk) << err.str();
    // 400 points do not divide by 37: ten full pieces leave 30 over. 400 is exactly the file, and
    // 100000 is more than it holds.
    for (const char* points : {"1", "37", "400", "100000"}) {
      ASSERT_EQ(Run(With({"--data", dir / c.File, dir / "streamed.png", "--size", "200x150", "--stream",
                          "--stream-points", points},
                         c.Options)),
                ExitOk)
          << err.str();
      // The files are compared byte for byte, so one pixel of another colour fails the case.
      EXPECT_EQ(ReadBytes(dir / "streamed.png"), ReadBytes(dir / "whole.png")) << c.File << ", pieces of " << points;
    }
  }
}

TEST_F(RenderStreamTest, WhatCannotBeDrawnInPiecesIsRefused) {
  const std::string survey = dir / "survey.csv", out = dir / "out.png";
  // What SetUp wrote, without out.png or spin.gif. The last case names scene.json too, which is
  // written just before it.
  const std::vector<std::string> files = {"scan.ply", "survey.csv"};
  ExpectBadInput({"--data", survey, out, "--stream", "--class", "3"},
                 "rot3d-render: --stream: --class and --color-by colour points once the whole file is read", files);
  ExpectBadInput({"--data", survey, "--data", dir / "scan.ply", out, "--stream"},
                 "rot3d-render: --stream: one --data file, not 2", files);
  ExpectBadInput({"--data", survey, dir / "spin.gif", "--stream"},
                 "rot3d-render: --stream: a still picture is drawn in pieces, not an animation", files);
  ExpectBadInput({"--data", survey, out, "--stream", "--extent", "0,1,0,1,0"},
                 "rot3d-render: --extent: six numbers XLO,XHI,YLO,YHI,ZLO,ZHI expected, not \"0,1,0,1,0\"", files);
  ExpectBadInput({"--data", survey, out, "--stream", "--extent", "0,1,3,2,0,1"},
                 "rot3d-render: --extent: the y range runs from its low to its high value, not from 3 to 2", files);
  WriteText(dir / "scene.json", SceneWith(""));
  ExpectBadInput({dir / "scene.json", out, "--data", survey, "--stream"},
                 "rot3d-render: --stream: the --data file alone is drawn in pieces, without a scene",
                 {"scan.ply", "scene.json", "survey.csv"});
}

// Skipped rows are told once, with or without the pass for the extent.
TEST_F(RenderStreamTest, SkippedRowsAreToldOnce) {
  WriteText(dir / "some.csv", "x,y,z\n1,2,3\n4,five,6\n7,8,9\n");
  const std::string file = dir / "some.csv";
  const std::string told = "rot3d-render: " + file + ": 1 bad ";
  // The first list spells out its type because the loop deduces the element type from it; the bare
  // braces cannot supply one.
  for (const std::vector<std::string>& extent : {std::vector<std::string>{}, {"--extent", "0,9,0,9,0,9"}}) {
    ASSERT_EQ(Run(With({"--data", file, dir / "out.png", "--stream", "--skip-bad-rows"}, extent)), ExitOk) << err.str();
    const std::string text = err.str();
    EXPECT_EQ(text.substr(0, told.size()), told);
    // The prefix alone would also pass if the message came twice; one line break in all rules that
    // out.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

// A bad row found while drawing names its place, and no picture is written.
TEST_F(RenderStreamTest, BadRowNamesItsPlaceAndWritesNothing) {
  WriteText(dir / "late.csv", "x,y,z\n1,2,3\n4,5,6\n7,8,9\n1,2,three\n");
  ExpectBadInput({"--data", dir / "late.csv", dir / "out.png", "--stream", "--stream-points", "1", "--extent",
                  "0,9,0,9,0,9"},
                 "$/late.csv:5:5: ", {"late.csv", "scan.ply", "survey.csv"});
}

}  // namespace
}  // namespace rot3d::render
