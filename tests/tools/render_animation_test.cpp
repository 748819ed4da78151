// rot3d-render's animations: the options that choose the views and how they play, and
// their mistakes refused as usage errors.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace rot3d::render {
namespace {

// The data file is written before each test, so a refused run must leave cloud.csv as the one file
// in the directory.
class RenderAnimation : public RenderTest {
 protected:
  void SetUp() override { WriteText(dir / "cloud.csv", "x,y,z\n0,0,0\n1,2,3\n-1,0.5,2\n4,4,-1\n"); }
  // A dash is passed on as it is, because joined to the directory it would name a file instead of
  // standard output.
  std::vector<std::string> Data(const std::string& out, const std::string& size = "40x30") {
    return {"--data", dir / "cloud.csv", out == "-" ? out : dir / out, "--size", size};
  }
};

TEST_F(RenderAnimation, ATurnOfTheDataIsWrittenWithItsFrames) {
  ASSERT_EQ(Run(With(Data("spin.gif"), {"--turn", "z:90", "--frames", "4", "--fps", "10", "--stats"})), ExitOk)
      << err.str();
  const auto bytes = testing::ReadBytes(dir / "spin.gif");
  // Stops here if the file is too short, as the next line builds a string from its first six
  // bytes.
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  EXPECT_NE(err.str().find("encode"), std::string::npos) << "--stats gives the encoding time";
}

// A RIFF file holds its length in bytes 4 to 7, so the check skips these and looks for the
// format's name at byte 8.
TEST_F(RenderAnimation, GoesToStandardOutputInTheFormatAskedFor) {
  ASSERT_EQ(Run(With(Data("-"), {"--format", "webp", "--path", "0,0,0,1; 90,0,0,1.5", "--frames", "3"})), ExitOk)
      << err.str();
  EXPECT_EQ(out.str().substr(0, 4), "RIFF");
  EXPECT_EQ(out.str().substr(8, 4), "WEBP");
}

struct TBadCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  const char* Size;
  std::vector<std::string> Args;
  const char* Message;
};

// Inherits the data file and adds one refused command line as parameter.
class RenderAnimationRefuses : public RenderAnimation, public ::testing::WithParamInterface<TBadCase> {};

TEST_P(RenderAnimationRefuses, WithOneLineAndNoFile) {
  const auto& c = GetParam();
  // The first entry of Args is the picture's name and the rest are options, so Args must not be
  // empty.
  std::vector<std::string> args = Data(c.Args.front(), c.Size);
  args.insert(args.end(), c.Args.begin() + 1, c.Args.end());
  ExpectBadInput(args, c.Message, {"cloud.csv"});
}

// Each message is the start of the error line. The values lie just past a rule where there is one:
// 41 is odd, and 60 frames exceed the GIF's 50.
INSTANTIATE_TEST_SUITE_P(
    Options, RenderAnimationRefuses,
    ::testing::Values(
        TBadCase{"ZeroFrames", "40x30", {"x.gif", "--frames", "0"}, "rot3d-render: --frames: Value 0 not in range"},
        TBadCase{"UnknownAxis", "40x30", {"x.gif", "--turn", "w:360"}, "rot3d-render: --turn: AXIS:DEGREES expected"},
        TBadCase{"AngleNoNumber", "40x30", {"x.gif", "--turn", "y:lots"}, "rot3d-render: --turn: AXIS:DEGREES expected"},
        TBadCase{"OddSizeForMp4", "41x30", {"x.mp4"}, "rot3d-render: $/x.mp4: an MP4 needs an even width"},
        TBadCase{"GifTooFast", "40x30", {"x.gif", "--fps", "60"}, "rot3d-render: $/x.gif: a GIF shows at most 50 frames"},
        TBadCase{"KeyOfThreeNumbers", "40x30", {"x.webp", "--path", "1,2,3"}, "rot3d-render: --path: key views"},
        TBadCase{"TwoWaysOfTurning", "40x30", {"x.gif", "--turn", "y:360", "--auto-rotation"}, "rot3d-render: --turn excludes"},
        TBadCase{"TurnOfAStill", "40x30", {"x.png", "--turn", "y:360"}, "rot3d-render: --turn, --path and --auto-rotation make"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rot3d::render
