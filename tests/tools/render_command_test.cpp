// rot3d-render: the chart a command line builds, its pictures, standard input and output,
// and its messages and exit statuses, called directly and as the built program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../ParamName.h"
#include "../TempDir.h"
#include "RenderCommand.h"
#include "RenderFixture.h"
#include <rot3d/Version.h>
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Color.h>
#include <rot3d/platform/ImageFile.h>
#include <rot3d/platform/PngFile.h>

namespace rot3d::render {
namespace {

using platform::RGBToPixel;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteText;

// Converts captured output to the type the encoders return, so the two compare directly. Bytes
// from 0x80 up keep their bit pattern even where char is signed.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A 40 x 30 chart with a yellow background, a red one-pixel frame and one blue pixel
// mark, panned by (+7, +4) from (10, 12).
const std::string PixelScene = SceneWith(R"(,
  "properties": [["ColorChart", 65535], ["FrameStyle", "fsSimple"], ["ColorFrame", "clRed"],
                 ["BoundBoxStyle", "bbNone"], ["ShowAxes", false], ["CentX", 10], ["CentY", 12],
                 ["MouseAction", "maPan"]],
  "items": [{"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 0}],
  "mouse": [{"buttons": [], "x": 5, "y": 5}, {"buttons": ["left"], "x": 12, "y": 9}])");

// Paints the picture by hand, without a chart, so that an error in the chart's drawing cannot slip
// into the expectation. Row() takes y and the index takes x: the mark moves from (10, 12) by (7,
// 4) to x = 17 and y = 16, hence Row(16)[17].
platform::TPixmap ExpectedPixelScene() {
  platform::TPixmap picture(40, 30, RGBToPixel(platform::clYellow));
  // The frame covers rows 0 and 29 here and columns 0 and 39 below. The corners are painted twice
  // in the same colour, so the order of the two loops does not matter.
  for (int x = 0; x < 40; ++x) picture.Row(0)[x] = picture.Row(29)[x] = RGBToPixel(platform::clRed);
  for (int y = 0; y < 30; ++y) picture.Row(y)[0] = picture.Row(y)[39] = RGBToPixel(platform::clRed);
  // A single item is scaled to the model origin, which projects to (CentX, CentY).
  picture.Row(16)[17] = RGBToPixel(platform::clBlue);
  return picture;
}

// ---- The chart ---------------------------------------------------------------------------------

TEST_F(RenderTest, SizeComesFirstThenPropertiesInOrder) {
  // Magnification appears twice to show that entries are applied one after the other and the last
  // one stands. The scene is 600 wide because CentX is clamped to the width in force when it is
  // set.
  const auto chart = Chart(SceneWith(R"(, "properties": [
      ["CentX", 580], ["Magnification", 0.8], ["Magnification", 2],
      ["FrameStyle", "fsEngraved"], ["ColorChart", "clRed"], ["ColorFrame", 255],
      ["ColorCubeFrame", -17], ["ShowAxes", false], ["TextFontStyle", ["fsBold", "fsItalic"]],
      ["ViewAngleX", 170], ["MouseAction", "maPan"]])",
                                     600, 400));
  EXPECT_EQ(chart->Width(), 600);
  EXPECT_EQ(chart->Height(), 400);
  EXPECT_EQ(chart->CentX(), 580);  // a chart of the initial 450 pixels would clamp it
  // The distance is 2000 divided by the magnification: the final 2 gives 1000, while the earlier
  // 0.8 would give 2500.
  EXPECT_EQ(chart->ViewDistance(), 1000);
  EXPECT_EQ(chart->FrameStyle(), TFrameStyle::fsEngraved);
  EXPECT_EQ(chart->ColorChart(), platform::clRed);
  // A number in a scene is taken as the chart's own colour value, in which red is the low byte, so
  // 255 is red.
  EXPECT_EQ(chart->ColorFrame(), 255);
  EXPECT_EQ(chart->ColorCubeFrame(), platform::clBtnShadow);
  EXPECT_FALSE(chart->ShowAxes());
  EXPECT_EQ(chart->TextFontStyle(), (TFontStyles{platform::TFontStyle::fsBold, platform::TFontStyle::fsItalic}));
  EXPECT_EQ(chart->ViewAngleX(), 170);
  EXPECT_EQ(chart->MouseAction(), MouseActMode::maPan);
}

TEST_F(RenderTest, ItemsAreAppendedWithTheirColoursAndMadeVisible) {
  // Leaves out coordinates and colours on purpose: the moveto gives x alone, and neither it nor
  // the line names a colour. The two colours that are given come in both forms, as a number and as
  // a name.
  const auto chart = Chart(SceneWith(R"(, "items": [
      {"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 10},
      {"kind": "moveto", "x": -1},
      {"kind": "drawto", "x": 1, "y": 1, "z": 1, "color": "clLime"},
      {"kind": "line", "x2": 1, "y2": 2, "z2": 3}])"));
  const auto& list = chart->DataList();
  // The list may hold more entries than the scene's items, so this is a lower bound that keeps the
  // indexing below in range. ItemCount() at the end is the exact count.
  ASSERT_GE(list.Size(), 4u);
  EXPECT_EQ(list[0].Kind, ikMark);
  EXPECT_EQ(list[0].X, 1.5);
  EXPECT_EQ(list[0].Mark, 10);
  EXPECT_EQ(list[0].Color, platform::clBlue);
  EXPECT_EQ(list[1].Kind, ikMoveTo);
  EXPECT_EQ(list[1].X, -1);
  EXPECT_EQ(list[1].Color, platform::clBlue);  // the colour carries on to later items
  EXPECT_EQ(list[2].Kind, ikDrawTo);
  EXPECT_EQ(list[2].Color, platform::clLime);
  EXPECT_EQ(list[3].Kind, ikLine);
  EXPECT_EQ(list[3].End.Z2, 3);
  // The line has no colour of its own and takes clLime from the drawto before it, not the blue of
  // the first item.
  EXPECT_EQ(list[3].Color, platform::clLime);
  EXPECT_EQ(chart->ItemCount(), 4u);
}

TEST_F(RenderTest, MouseMovesAreReplayedAfterTheItems) {
  // The first event has no button down and just sets the position from which the next one is
  // measured. The left button then drags from (5, 5) to (12, 9), a pan of (7, 4). The third event
  // moves with the right button, which must add nothing.
  const auto chart = Chart(SceneWith(R"(, "properties": [["MouseAction", "maPan"]],
      "mouse": [{"x": 5, "y": 5}, {"buttons": ["left"], "x": 12, "y": 9},
                {"buttons": ["right"], "x": 30, "y": 29}])"));
  // The starting point is the centre of the initial 450 x 300 chart. A scene's width and height do
  // not move it, even though 225 lies outside a width of 40.
  EXPECT_EQ(chart->CentX(), 225 + 7);
  EXPECT_EQ(chart->CentY(), 150 + 4);
}

TEST_F(RenderTest, OnlyWidthAndHeightAreRequired) {
  // Height stands before width to show that the order of the keys is free.
  const auto chart = Chart(R"({"height": 30, "width": 40})");
  EXPECT_EQ(chart->Width(), 40);
  EXPECT_EQ(chart->Height(), 30);
  // The centre keeps its initial 225: a size from the scene does not centre the chart, in contrast
  // to the --size option.
  EXPECT_EQ(chart->CentX(), 225);
  EXPECT_EQ(chart->ItemCount(), 0u);
}

TEST_F(RenderTest, WithoutASceneTheChartKeepsItsInitialSize) {
  std::istringstream in;
  // Calls BuildChart directly, since the fixture's Chart() would write a scene and pass it along.
  // A single file argument is taken as the picture to write, not as a scene.
  const auto chart = BuildChart({dir / "out.png"}, in, err);
  EXPECT_EQ(chart->Width(), 450);
  EXPECT_EQ(chart->Height(), 300);
  EXPECT_EQ(chart->CentX(), 225);
  EXPECT_EQ(chart->CentY(), 150);
}

TEST_F(RenderTest, SizeOptionCentresTheChartUnlessThePropertiesMoveIt) {
  // The option wins over the scene's 40 x 30. Half of the odd width 801 is rounded down to 400.
  auto chart = Chart(SceneWith(""), {"--size", "801x600"});
  EXPECT_EQ(chart->Width(), 801);
  EXPECT_EQ(chart->Height(), 600);
  EXPECT_EQ(chart->CentX(), 400);
  EXPECT_EQ(chart->CentY(), 300);
  // Centring happens before the properties are applied, so CentY = 20 survives while CentX, which
  // no property sets, stays at 400. In the opposite order the option would overwrite the scene's
  // 20 with 300.
  chart = Chart(SceneWith(R"(, "properties": [["CentY", 20]])"), {"--size", "801x600"});
  EXPECT_EQ(chart->CentX(), 400);
  EXPECT_EQ(chart->CentY(), 20);
}

TEST_F(RenderTest, SettingsFollowTheSceneAndAnglesFollowTheSettings) {
  // ViewAngleY is given three times, by the scene, by --set and by --angles, and so shows the
  // whole order: 5 becomes 33 and then -20.5. AxSize shows the first step alone, 100 becoming 700.
  const auto chart = Chart(SceneWith(R"(, "properties": [["AxSize", 100], ["ViewAngleY", 5]])"),
                           {"--set", "AxSize=700", "--set", "ViewAngleY=33", "--angles", "10,-20.5,1e1"});
  EXPECT_EQ(chart->AxSize(), 700);
  EXPECT_EQ(chart->ViewAngleX(), 10);
  EXPECT_EQ(chart->ViewAngleY(), -20.5);
  // Angles are read as floating-point numbers, so the exponent form 1e1 is 10.
  EXPECT_EQ(chart->ViewAngleZ(), 10);
}

TEST_F(RenderTest, SettingsAreReadByThePropertysType) {
  // One setting for each kind of property, as the text after the equals sign has no type of its
  // own. The set's value contains a blank after the comma, which must not become part of the
  // second name.
  const auto chart =
      Chart(SceneWith(""), {"--set", "ShowAxes=false", "--set", "BoundBoxSize=-3", "--set", "Magnification=0.8",
                            "--set", "ColorChart=0x00FF00", "--set", "ColorFrame=clRed", "--set", "ColorCubeFrame=-17",
                            "--set", "FrameStyle=fsRaised", "--set", "TextFontStyle=fsBold, fsUnderline"});
  EXPECT_FALSE(chart->ShowAxes());
  // A value below the property's lower limit is held to 0 and not refused, unlike an integer
  // outside the range of its type.
  EXPECT_EQ(chart->BoundBoxSize(), 0);
  EXPECT_EQ(chart->ViewDistance(), 2500);
  // Green is the middle byte and reads the same in either byte order, so this line cannot tell the
  // orders apart. The loop with red does.
  EXPECT_EQ(chart->ColorChart(), 0x00FF00);
  // Red first, as in every front end; the chart's own value for red is 0x0000FF.
  for (const char* red : {"ColorChart=0xFF0000", "ColorChart=#ff0000", "ColorChart=red", "ColorChart=clRed"})
    EXPECT_EQ(Chart(SceneWith(""), {"--set", red})->ColorChart(), platform::clRed) << red;
  // The loop above rewrote scene.json but built charts of its own, so this chart still has the
  // settings from the start of the test.
  EXPECT_EQ(chart->ColorFrame(), platform::clRed);
  EXPECT_EQ(chart->ColorCubeFrame(), platform::clBtnShadow);
  EXPECT_EQ(chart->FrameStyle(), TFrameStyle::fsRaised);
  EXPECT_EQ(chart->TextFontStyle(), (TFontStyles{platform::TFontStyle::fsBold, platform::TFontStyle::fsUnderline}));
  // An empty text after the equals sign is a valid set without members. The scene sets fsBold
  // first, as otherwise a setting that was ignored would look the same as one that cleared the
  // set.
  EXPECT_EQ(Chart(SceneWith(R"(, "properties": [["TextFontStyle", ["fsBold"]]])"), {"--set", "TextFontStyle="})
                ->TextFontStyle(),
            TFontStyles{});
}

TEST_F(RenderTest, HugeJsonIntegerReachesANumberProperty) {
  // The number is 2^64 - 1, too large for a signed 64-bit integer, so it has to reach the property
  // as a floating-point number and must not wrap to -1.
  const auto chart = Chart(SceneWith(R"(, "properties": [["Magnification", 18446744073709551615]])"));
  // The largest magnification is 5, and 2000 / 5 = 400.
  EXPECT_EQ(chart->ViewDistance(), 400);  // held to the largest magnification
}

// ---- Pictures ----------------------------------------------------------------------------------

TEST_F(RenderTest, SceneRendersToTheExpectedPictureInEitherFormat) {
  WriteText(dir / "scene.json", PixelScene);
  // Three ways to settle the format: a lower-case extension, an upper-case one, and --format for a
  // name whose extension says nothing.
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.png"}), ExitOk) << err.str();
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.BMP"}), ExitOk) << err.str();
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.pic", "--format", "png"}), ExitOk) << err.str();
  // Run() empties the streams first, so this speaks for the last run alone.
  EXPECT_EQ(err.str(), "");
  // The exact list also shows that no temporary file stayed behind. Upper-case letters sort before
  // lower-case ones, which puts pixel.BMP first.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"pixel.BMP", "pixel.pic", "pixel.png", "scene.json"}));
  // The files are compared byte for byte with the library's encoders, so these lines test the
  // picture and the choice of format, not the encoders themselves.
  EXPECT_EQ(ReadBytes(dir / "pixel.png"), platform::EncodePng(ExpectedPixelScene()));
  EXPECT_EQ(ReadBytes(dir / "pixel.pic"), platform::EncodePng(ExpectedPixelScene()));
  EXPECT_EQ(ReadBytes(dir / "pixel.BMP"), platform::EncodeBmp(ExpectedPixelScene()));
}

TEST_F(RenderTest, ScaleEnlargesEveryPixel) {
  WriteText(dir / "scene.json", PixelScene);
  ASSERT_EQ(Run({dir / "scene.json", dir / "big.bmp", "--scale", "3"}), ExitOk) << err.str();
  // The expected picture is enlarged after it is painted, from 40 x 30 to 120 x 90, so the frame
  // must become three pixels wide. A chart laid out anew at the larger size would keep its
  // one-pixel frame and fail.
  EXPECT_EQ(ReadBytes(dir / "big.bmp"), platform::EncodeBmp(platform::ScalePixmap(ExpectedPixelScene(), 3)));
}

TEST_F(RenderTest, ExistingPictureIsReplaced) {
  WriteText(dir / "scene.json", PixelScene);
  // The old content is not a picture at all, as replacing a file must not depend on what it holds.
  WriteText(dir / "pixel.png", "old");
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.png"}), ExitOk) << err.str();
  EXPECT_EQ(ReadBytes(dir / "pixel.png"), platform::EncodePng(ExpectedPixelScene()));
}

TEST_F(RenderTest, DashReadsTheSceneAndWritesThePicture) {
  // The first dash is standard input and the second standard output. With no name to take an
  // extension from, the format is PNG unless --format says otherwise.
  ASSERT_EQ(Run({"-", "-"}, PixelScene), ExitOk) << err.str();
  EXPECT_EQ(Bytes(out.str()), platform::EncodePng(ExpectedPixelScene()));
  ASSERT_EQ(Run({"-", "-", "--format", "bmp"}, PixelScene), ExitOk) << err.str();
  EXPECT_EQ(Bytes(out.str()), platform::EncodeBmp(ExpectedPixelScene()));
  ASSERT_EQ(Run({"-", dir / "pixel.png"}, PixelScene), ExitOk) << err.str();
  EXPECT_EQ(ReadBytes(dir / "pixel.png"), platform::EncodePng(ExpectedPixelScene()));
  // A picture that goes to a file leaves standard output empty, so nothing mixes into a pipe.
  EXPECT_EQ(out.str(), "");
}

// Every phase has its line, also when there is nothing to read.
TEST_F(RenderTest, StatsGiveOneLinePerPhaseWithThePeakMemory) {
  WriteText(dir / "scene.json", PixelScene);
  WriteText(dir / "cloud.csv", "1,2,3\n4,5,6\n");
  // The three runs read a scene, a scene with a data file, and nothing. The list of phases must be
  // the same for each, so a reader of the statistics can count on six lines.
  for (const auto& args : {std::vector<std::string>{dir / "scene.json", dir / "pixel.png", "--stats"},
                           std::vector<std::string>{dir / "scene.json", dir / "pixel.png", "--stats", "--data",
                                                    dir / "cloud.csv"},
                           std::vector<std::string>{dir / "empty.png", "--stats"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ASSERT_EQ(Run(args), ExitOk);
    std::istringstream lines(err.str());
    std::vector<std::string> phases;
    for (std::string line; std::getline(lines, line);) {
      // A phase's name is the text up to the first blank, so the names must not contain one.
      phases.push_back(line.substr(0, line.find(' ')));
      EXPECT_NE(line.find(" ms   peak "), std::string::npos) << line;
      EXPECT_TRUE(line.ends_with(" MiB")) << line;
    }
    // Comparing the whole list catches a phase that is missing, reported twice or out of order.
    EXPECT_EQ(phases, (std::vector<std::string>{"read", "append", "MakeVisible", "paint", "encode", "write"}));
  }
}

// ---- Failures ----------------------------------------------------------------------------------

struct BadRun {
  // Identifies the case in failure output through PrintTo.
  const char* Name;
  std::string Scene;              // written to scene.json unless empty
  std::vector<std::string> Args;  // $ stands for the test directory
  std::string Line;               // the error line or its start
};

// GoogleTest finds this overload by the argument's namespace and prints the name. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.Name; }

// Joins the fixture's directory and streams with one bad run per test, so each case starts in a
// fresh directory.
class BadRunTest : public RenderTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunTest, ExitsWithStatusTwoAndWritesNothing) {
  const auto& c = GetParam();
  // An empty Scene means that no file is written, which the cases for a missing scene and for
  // faulty options need.
  if (!c.Scene.empty()) WriteText(dir / "scene.json", c.Scene);
  // The parameter is const and shared, so the directory is put into a copy. The $ is replaced at
  // the start of an argument only: "$/out.png" becomes the directory's path followed by
  // "/out.png".
  std::vector<std::string> args = c.Args;
  for (auto& arg : args)
    if (arg.starts_with("$")) arg = dir.Path().string() + arg.substr(1);
  // The scene is the one file that may remain, and only where the case wrote it. An output file or
  // a leftover temporary file makes the comparison fail.
  ExpectBadInput(args, c.Line, c.Scene.empty() ? std::vector<std::string>{} : std::vector<std::string>{"scene.json"});
}

// The arguments of an ordinary run, for cases whose fault lies in the scene. With() appends
// options for those whose fault lies there.
const std::vector<std::string> SceneToPng = {"$/scene.json", "$/out.png"};

// Faults in a scene begin with the scene's path or "standard input", then the place within it. A
// line that ends in \n is compared whole, the others by their start. Abridged quotes hold 40
// bytes, an opening quote included: the long button shows the quote and 39 letters. The unclosed
// string has a brace, a quote and 1,000,000 letters, so its end is found at column 1000003. The
// integer 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and its
// message leaves the number out.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BadRunTest,
    ::testing::Values(
        BadRun{"MalformedJson", "{\"width\": 40,\n \"height\": }", SceneToPng,
               "$/scene.json: JSON: parse error at line 2, column 12"},
        BadRun{"ItemFault", SceneWith(R"(, "items": [{"kind": "mark"}, {"kind": "mark", "x": "1"}])"), SceneToPng,
               "$/scene.json: items[1].x: a number expected, not string\n"},
        BadRun{"UnknownProperty", SceneWith(R"(, "properties": [["CentX", 3], ["Magnificaton", 2]])"), SceneToPng,
               "$/scene.json: properties[1]: property Magnificaton: unknown; did you mean Magnification?\n"},
        BadRun{"NumberExpected", SceneWith(R"(, "properties": [["Magnification", "fast"]])"), SceneToPng,
               "$/scene.json: properties[0]: property Magnification: a number expected, not fast\n"},
        BadRun{"IntegerExpected", SceneWith(R"(, "properties": [["CentX", 2.5]])"), SceneToPng,
               "$/scene.json: properties[0]: property CentX: an integer expected"},
        BadRun{"IntegerOutOfRange", SceneWith(R"(, "properties": [["CentX", 40000]])"), SceneToPng,
               "$/scene.json: properties[0]: property CentX: the integer 40000 is outside -32768..32767\n"},
        BadRun{"HugeIntegerOutOfRange", SceneWith(R"(, "properties": [["CentX", 9223372036854775808]])"), SceneToPng,
               "$/scene.json: properties[0]: property CentX: the integer is outside -32768..32767\n"},
        BadRun{"BooleanExpected", SceneWith(R"(, "properties": [["ShowAxes", 1]])"), SceneToPng,
               "$/scene.json: properties[0]: property ShowAxes: a boolean expected"},
        BadRun{"UnknownEnumerationValue", SceneWith(R"(, "properties": [["FrameStyle", "fsBlurry"]])"), SceneToPng,
               "$/scene.json: properties[0]: property FrameStyle: unknown value fsBlurry; the values are fsNone, "
               "fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved\n"},
        BadRun{"SetExpected", SceneWith(R"(, "properties": [["TextFontStyle", "fsBold"]])"), SceneToPng,
               "$/scene.json: properties[0]: property TextFontStyle: a set expected"},
        BadRun{"UnknownSetMember", SceneWith(R"(, "properties": [["TextFontStyle", ["fsBold", "fsWide"]]])"),
               SceneToPng, "$/scene.json: properties[0]: property TextFontStyle: unknown value fsWide"},
        BadRun{"ReferenceProperty", SceneWith(R"(, "properties": [["PopupMenu", "menu"]])"), SceneToPng,
               "$/scene.json: properties[0]: property PopupMenu: a reference"},
        // line breaks and other control characters in names and values stay on the line
        BadRun{"NameWithALineBreak", SceneWith(R"(, "properties": [["Cent\nX", 3]])"), SceneToPng,
               "$/scene.json: properties[0]: property Cent\\nX: unknown; did you mean CentX?\n"},
        BadRun{"ValueWithControlCharacters", SceneWith(R"(, "properties": [["FrameStyle", "fs\r\tNone\u0001"]])"),
               SceneToPng,
               "$/scene.json: properties[0]: property FrameStyle: unknown value fs\\r\\tNone\\x01; the values are "},
        // a long value is quoted abridged, not repeated whole
        BadRun{"LongValue", SceneWith(R"(, "properties": [["ShowAxes", ")" + std::string(1'000'000, 'x') + "\"]]"),
               SceneToPng,
               "$/scene.json: properties[0]: property ShowAxes: a boolean expected, not " + std::string(40, 'x') +
                   "...\n"},
        BadRun{"LongPropertyName", SceneWith(R"(, "properties": [[")" + std::string(1'000'000, 'Q') + "\", 1]]"),
               SceneToPng, "$/scene.json: properties[0]: property " + std::string(40, 'Q') + "...: unknown\n"},
        BadRun{"LongKey", SceneWith(", \"" + std::string(1'000'000, 'k') + "\": 1"), SceneToPng,
               "$/scene.json: scene: unknown key \"" + std::string(40, 'k') + "...\"\n"},
        BadRun{"LongButton", SceneWith(R"(, "mouse": [{"buttons": [")" + std::string(1'000'000, 'z') + "\"]}]"),
               SceneToPng,
               "$/scene.json: mouse[0].buttons[0]: \"left\" or \"right\" expected, not \"" + std::string(39, 'z') +
                   "...\n"},
        BadRun{"LongUnclosedString", "{\"" + std::string(1'000'000, 'a'), SceneToPng,
               "$/scene.json: JSON: parse error at line 1, column 1000003: syntax error while parsing object key - "
               "invalid string: missing closing quote; last read: '\"" + std::string(39, 'a') + "...'; expected string literal\n"},
        BadRun{"ValueWithANul", SceneWith(R"(, "properties": [["FrameStyle", "fs\u0000None"]])"), SceneToPng,
               "$/scene.json: properties[0]: property FrameStyle: unknown value fs\\x00None; the values are "},
        BadRun{"SizeOutOfRange", SceneWith("", 40, 9000), SceneToPng,
               "$/scene.json: height: an integer 1..8192 expected, not 9000\n"},
        BadRun{"MissingScene", "", SceneToPng, "$/scene.json: cannot read the file: No such file or directory\n"},
        BadRun{"SceneFromEmptyInput",
               "",
               {"-", "$/out.png"},
               "standard input: JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected "
               "end of input"}),
    rot3d::testing::CaseName);

// Faults of the command line begin with the program's name and mostly name the option. Several
// values lie just past a limit: 8193 for a side of at most 8192, and 256 for a byte-sized
// property. At scale 14 a width of 600 would become 8400, over the limit, while 13 would give 7800
// and fit. Cases without a scene are refused for their options or number of files alone.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadRunTest,
    ::testing::Values(
        BadRun{"OutputInAMissingDirectory",
               SceneWith(""),
               {"$/scene.json", "$/missing/out.png"},
               "rot3d-render: Cannot create file $/missing/out.png\n"},
        BadRun{"OutputOfUnknownFormat",
               SceneWith(""),
               {"$/scene.json", "$/out.jpg"},
               "rot3d-render: $/out.jpg: the picture's name ends in neither .png nor .bmp; give --format\n"},
        BadRun{"NoPicture", "", {}, "rot3d-render: the picture to write is missing (rot3d-render --help)\n"},
        BadRun{"ThreeFiles", "", {"a.json", "b.png", "c.png"}, "rot3d-render: files: At Most 2 required"},
        BadRun{"UnknownOption",
               "",
               {"--colour", "3", "out.png"},
               "rot3d-render: The following argument was not expected: --colour (rot3d-render --help)\n"},
        BadRun{"UnknownFormat", "", {"--format", "tiff", "out.png"}, "rot3d-render: --format: tiff not in {png,bmp,gif,webp,mp4}"},
        BadRun{"ScaleZero", "", {"--scale", "0", "out.png"}, "rot3d-render: --scale: Value 0 not in range 1 to 16"},
        BadRun{"ScaleTooLargeForThePicture", SceneWith("", 600, 400), With(SceneToPng, {"--scale", "14"}),
               "rot3d-render: --scale 14: a picture of 600x400 would be larger than 8192 pixels a side\n"},
        BadRun{"SizeWithoutHeight", SceneWith(""), With(SceneToPng, {"--size", "300"}),
               "rot3d-render: --size: WxH with each side 1..8192 expected, not 300\n"},
        BadRun{"SizeTooLarge", SceneWith(""), With(SceneToPng, {"--size", "300x8193"}),
               "rot3d-render: --size: WxH with each side 1..8192 expected, not 300x8193\n"},
        BadRun{"SizeWithJunk", SceneWith(""), With(SceneToPng, {"--size", "300x200px"}),
               "rot3d-render: --size: WxH with each side 1..8192 expected, not 300x200px\n"},
        BadRun{"TwoAngles", SceneWith(""), With(SceneToPng, {"--angles", "10,20"}),
               "rot3d-render: --angles: three finite numbers AX,AY,AZ expected, not 10,20\n"},
        BadRun{"AngleNotANumber", SceneWith(""), With(SceneToPng, {"--angles", "10,x,3"}),
               "rot3d-render: --angles: three finite numbers AX,AY,AZ expected, not 10,x,3\n"},
        BadRun{"AngleNaN", SceneWith(""), With(SceneToPng, {"--angles", "10,nan,3"}),
               "rot3d-render: --angles: three finite numbers AX,AY,AZ expected, not 10,nan,3\n"},
        BadRun{"AngleInfinite", SceneWith(""), With(SceneToPng, {"--angles", "10,2,-inf"}),
               "rot3d-render: --angles: three finite numbers AX,AY,AZ expected, not 10,2,-inf\n"},
        BadRun{"SetWithoutValue", SceneWith(""), With(SceneToPng, {"--set", "ShowAxes"}),
               "rot3d-render: --set: NAME=VALUE expected, not ShowAxes\n"},
        BadRun{"SetUnknownProperty", SceneWith(""), With(SceneToPng, {"--set", "Magnificaton=3"}),
               "rot3d-render: --set: property Magnificaton: unknown; did you mean Magnification?\n"},
        BadRun{"SetSize", SceneWith(""), With(SceneToPng, {"--set", "Width=3"}),
               "rot3d-render: --set: property Width: the size is given by --size\n"},
        BadRun{"SetNotANumber", SceneWith(""), With(SceneToPng, {"--set", "Magnification=2x"}),
               "rot3d-render: --set: property Magnification: a number expected, not 2x\n"},
        BadRun{"SetBooleanAsNumber", SceneWith(""), With(SceneToPng, {"--set", "ShowAxes=1"}),
               "rot3d-render: --set: property ShowAxes: a boolean expected, not 1\n"},
        BadRun{"SetIntegerOutOfRange", SceneWith(""), With(SceneToPng, {"--set", "TextMarkSize=256"}),
               "rot3d-render: --set: property TextMarkSize: the integer 256 is outside 0..255\n"},
        BadRun{"SetLongValue", SceneWith(""), With(SceneToPng, {"--set", "ShowAxes=" + std::string(100'000, 'y')}),
               "rot3d-render: --set: property ShowAxes: a boolean expected, not " + std::string(40, 'y') + "...\n"},
        BadRun{"SetLongWithoutValue", SceneWith(""), With(SceneToPng, {"--set", std::string(100'000, 'y')}),
               "rot3d-render: --set: NAME=VALUE expected, not " + std::string(40, 'y') + "...\n"},
        BadRun{"SetNotFiniteNumber", SceneWith(""), With(SceneToPng, {"--set", "Magnification=nan"}),
               "rot3d-render: --set: property Magnification: a number expected, not nan\n"}),
    rot3d::testing::CaseName);

TEST_F(RenderTest, SceneThatIsADirectoryCannotBeRead) {
  // A directory has a valid path but no content to read, so the failure differs from that of a
  // missing file. The system's reason after the colon is left open, and the directory itself is
  // the entry that must remain.
  std::filesystem::create_directory(dir / "scene.json");
  ExpectBadInput({dir / "scene.json", dir / "out.png"}, "$/scene.json: cannot read the file: ", {"scene.json"});
}

// ---- Help --------------------------------------------------------------------------------------

TEST_F(RenderTest, HelpExplainsTheOptionsTheFormatAndTheOutputName) {
  // Help that was asked for is a result, not an error: it goes to standard output with status 0
  // and leaves the error stream empty.
  EXPECT_EQ(Run({"--help"}), ExitOk);
  EXPECT_EQ(err.str(), "");
  // Looks for fragments and not for the full text, so the wording around them can change. An
  // option or key that is renamed has to be changed here too.
  for (const char* word :
       {"usage: rot3d-render [SCENE.json] OUT.{png,bmp}", "--size WxH", "--scale N", "--set", "--angles",
        "--format png|bmp", "--stats", "--list-properties", "\"width\"", "\"properties\"", "\"items\"", "\"mouse\"",
        "1..8192", "exactly OUT", "extension: .png or .bmp in any letter case", "Exit status"})
    EXPECT_NE(out.str().find(word), std::string::npos) << word;
}

TEST_F(RenderTest, HelpExampleSceneIsValid) {
  ASSERT_EQ(Run({"--help"}), ExitOk);
  const std::string help = out.str();
  // Cuts the example out of the help text, from its opening brace to the closing "] }" at a line's
  // end. If the start is not found, the search for the end begins at npos and fails too, so the
  // one assertion below covers both.
  const auto start = help.find("{ \"width\"");
  const auto end = help.find("] }\n", start);
  ASSERT_NE(end, std::string::npos);
  // Adding 3 keeps the bracket, the blank and the brace but drops the line break.
  const auto chart = Chart(help.substr(start, end + 3 - start));
  // These numbers belong to the example in the help text and have to change together with it.
  EXPECT_EQ(chart->Width(), 457);
  EXPECT_EQ(chart->ItemCount(), 4u);
  EXPECT_EQ(chart->CentX(), 240);
}

TEST_F(RenderTest, VersionIsTheProjectsVersion) {
  EXPECT_EQ(Run({"--version"}), ExitOk);
  // Compares the whole output, so nothing but the name, the version and a line break may be
  // printed.
  EXPECT_EQ(out.str(), std::string("rot3d-render ") + Version + "\n");
}

TEST_F(RenderTest, ListingGivesEveryPropertyWithTypeRangeAndDefault) {
  ASSERT_EQ(Run({"--list-properties"}), ExitOk);
  const std::string list = out.str();
  const TRot3D chart(nullptr);
  // The names come from the chart's own class information, so a property added later is checked
  // without a change here. The line break before the name and the blank after it keep CentX from
  // matching inside a longer name, and require some line above the first property.
  for (const platform::TPropInfo* p : chart.ClassInfo().AllProperties())
    EXPECT_NE(list.find("\n" + p->Name + " "), std::string::npos) << p->Name;
  // Defaults as a new chart has them, and the ranges and values of their types.
  for (const char* line :
       {"CentX              integer              225                  -32768..32767, clamped to 0..Width\n",
        "Magnification      number               0.6666666666666666   clamped to 0.1..5\n",
        "ShowAxes           boolean              true                 false, true\n",
        "BoundBoxStyle      TBoundingBox         bbFaces              bbNone, bbFrame, bbFaces\n",
        "TextFontStyle      set of TFontStyle    (none)               any of fsBold, fsItalic, fsUnderline, "
        "fsStrikeOut\n",
        "ColorChart         colour               #ffffff              #RRGGBB, 0xRRGGBB or a colour name\n",
        "ColorFrame         colour               #000000              #RRGGBB, 0xRRGGBB or a colour name\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line;
}

// ---- The built program -------------------------------------------------------------------------

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the command through the shell with `setup` first (a ulimit, say); returns its status.
int Command(const std::string& setup, const std::string& arguments) {
  // The shell takes the first word after the -c text as $0, so the program's path needs no quoting
  // inside the script. An empty setup becomes "true", since a script cannot begin with a
  // semicolon. With "ulimit -v 60000" the script reads: ulimit -v 60000; exec "$0" ARGUMENTS. The
  // limit set first is inherited by the program. Quoted() does not escape, so neither setup nor
  // arguments may contain a single quote. Bash is named because system() uses /bin/sh, which need
  // not know pipefail.
  const std::string command = "/bin/bash -c " +
                              Quoted((setup.empty() ? "true" : setup) + "; exec \"$0\" " + arguments) + " " +
                              Quoted(ROT3D_RENDER_COMMAND);
  const int status = std::system(command.c_str());
  // The result of system() is a wait status and has to be unpacked. -1 stands for a shell that did
  // not exit by itself and differs from every exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RenderTest, CommandExitStatusesAndPipes) {
  WriteText(dir / "scene.json", PixelScene);
  const std::string scene = dir / "scene.json";
  // The slash binds tighter than the plus, so the directory is put before "pixel.png 2>" and
  // before "err" separately. The redirection thus travels inside the file name's text.
  EXPECT_EQ(Command("", scene + " " + dir / "pixel.png 2>" + dir / "err"), 0);
  EXPECT_EQ(ReadBytes(dir / "pixel.png"), platform::EncodePng(ExpectedPixelScene()));
  // Covers the dashes with real streams, where the earlier test used string streams.
  EXPECT_EQ(Command("", "- - <" + scene + " >" + dir / "piped.png 2>" + dir / "err"), 0);
  EXPECT_EQ(ReadBytes(dir / "piped.png"), platform::EncodePng(ExpectedPixelScene()));

  WriteText(dir / "bad.json", "{");
  EXPECT_EQ(Command("", dir / "bad.json " + dir / "bad.png 2>" + dir / "err"), 2);
  // The program runs in a process of its own, so its messages are read from the redirected file
  // and not from the fixture's err.
  const auto message = ReadBytes(dir / "err");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  // The scene is refused before the picture's file comes into being.
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

// Standard output that takes the picture only in part: never reported as written.
TEST_F(RenderTest, PictureThatStandardOutputRefusesIsAFailure) {
  // The picture has 480,000 pixels, which even at one byte each would exceed the 65,536 bytes that
  // a Linux pipe holds by default.
  WriteText(dir / "scene.json", SceneWith("", 800, 600));
  // As BMP the picture is far larger than a pipe holds, so the reader's end is gone
  // before it is written.
  const std::string render = dir / "scene.json - --format bmp 2>" + dir / "err";
  struct Case {
    const char* Name;
    // Setup runs in the shell before the program. Arguments may go on with a pipe or a
    // redirection, as both are pasted into the script.
    std::string Setup, Arguments;
    int Status;
  };
  // With SIGPIPE ignored, a setting the program inherits, the write itself fails and the program
  // can report it. With the signal at its default the program is ended by it, and the shell gives
  // 128 + 13 = 141. Writing to /dev/full fails as on a full disk. Without pipefail the pipeline's
  // status would be that of head, which succeeds, and the program's failure would go unnoticed.
  for (const Case& c :
       {Case{"a pipe closed early, its signal ignored", "trap \"\" PIPE; set -o pipefail",
             render + " | head -c 8 >/dev/null", ExitBadInput},
        Case{"a full disk", "", render + " >/dev/full", ExitBadInput},
        Case{"a pipe closed early", "set -o pipefail", render + " | head -c 8 >/dev/null", 128 + SIGPIPE}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Command(c.Setup, c.Arguments), c.Status);
    const auto message = ReadBytes(dir / "err");
    // A program ended by the signal has no chance to write a message, so its error file must be
    // empty.
    EXPECT_EQ(std::string(message.begin(), message.end()),
              c.Status == ExitBadInput ? "rot3d-render: -: cannot write the picture to standard output\n" : "");
  }
}

#ifdef ROT3D_SANITIZED
constexpr bool Sanitized = true;  // the sanitizers reserve far more address space than any limit here
#else
// A constant instead of #ifdef around the tests keeps their code compiled in both kinds of build.
constexpr bool Sanitized = false;
#endif

// Out of memory, wherever it happens: status 1, one line, no picture and no temporary file.
TEST_F(RenderTest, RunningOutOfMemoryExitsWithStatusOne) {
  if (Sanitized) GTEST_SKIP() << "address-space limits do not apply under the sanitizers";
  WriteText(dir / "small.json", SceneWith(""));
  std::string items;
  // Each item ends in a comma, and the scene below adds a last one without it, so the JSON is
  // valid with 2,000,001 items. The text alone is about 32 million bytes.
  for (int i = 0; i < 2'000'000; ++i) items += R"({"kind":"mark"},)";
  WriteText(dir / "many.json", SceneWith(R"(, "items": [)" + items + R"({"kind":"mark"}])"));
  // 3 x 10^6 rows of three doubles: the array header padded to 128 bytes, then the values.
  std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (3000000, 3), }";
  // Ten bytes come before the header: eight of signature and version, and two of length. So 128 -
  // 10 - 1 = 117 characters and the line break give 118, and the values begin at byte 128.
  header.resize(128 - 10 - 1, ' ');
  header += '\n';
  // The length 8 is given because the version ends in a zero byte, at which a plain C string would
  // stop. The header's length is stored low byte first: 118 fits into one byte, so the high byte
  // is zero. The values take 3,000,000 x 3 x 8 = 72,000,000 bytes.
  WriteText(dir / "many.npy", std::string("\x93NUMPY\x01\x00", 8) + static_cast<char>(header.size()) + '\0' + header +
                                  std::string(std::size_t{3'000'000} * 3 * 8, '\0'));
  struct Case {
    const char* Name;
    std::string Arguments;
  };
  // Each case runs out of memory in a different place: the picture's pixels, the scene's items or
  // the points of the data file. The largest picture has 67,108,864 pixels, more than the limit
  // has bytes.
  for (const Case& c : {Case{"a picture too large", "--size 8192x8192 " + dir / "small.json"},
                        Case{"a scene of too many items", dir / "many.json"},
                        Case{"a data file of too many points", "--data " + dir / "many.npy"}}) {
    SCOPED_TRACE(c.Name);
    // ulimit -v counts in units of 1024 bytes, so the limit is 61,440,000 bytes of address space,
    // in which the program and its libraries must fit too. Status 1 keeps this failure apart from
    // bad input, which gives 2.
    EXPECT_EQ(Command("ulimit -v 60000", c.Arguments + " " + dir / "out.png 2>" + dir / "err"), 1);
    const auto message = ReadBytes(dir / "err");
    // Compares the 14 characters of the program's name, colon and blank. The rest is left open,
    // and the next check holds the message to one line.
    EXPECT_EQ(std::string(message.begin(), message.end()).substr(0, 14), "rot3d-render: ");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    // The error file and the inputs are what may be there. The directory is shared by the three
    // runs, so a picture or temporary file from an earlier one would show as well.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"err", "many.json", "many.npy", "small.json"}));
  }
  // The same runs succeed without the limit.
  EXPECT_EQ(Command("", "--size 8192x8192 " + dir / "small.json " + dir / "out.png"), 0);
}

// A hostile scene nests a setting 10^5 deep: its fault is told with its place, in memory
// that grows with the text (a place kept for every level would need gigabytes).
TEST_F(RenderTest, DeeplyNestedSettingIsRefusedWithinALittleMemory) {
  if (Sanitized) GTEST_SKIP() << "address-space limits do not apply under the sanitizers";
  constexpr std::size_t Depth = 100'000;
  // The brackets are closed again, so the text is valid JSON and the refusal has to come from the
  // check of the value's type, not from a syntax error.
  WriteText(dir / "deep.json", SceneWith(R"(, "mouse": [{"x": 1}, {"y": )" + std::string(Depth, '[') +
                                         std::string(Depth, ']') + "}]"));
  // The limit is 204,800,000 bytes. Running out of memory would give status 1, so ExitBadInput
  // shows that the fault was found within it.
  EXPECT_EQ(Command("ulimit -v 200000", dir / "deep.json " + dir / "out.png 2>" + dir / "err"), ExitBadInput);
  const auto message = ReadBytes(dir / "err");
  // Indices count from 0, so mouse[1] is the second event. The value is described as an array and
  // not quoted, which keeps 200,000 brackets out of the message.
  EXPECT_EQ(std::string(message.begin(), message.end()),
            dir / "deep.json: mouse[1].y: an integer -32768..32767 expected, not array\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"deep.json", "err"}));
}

}  // namespace
}  // namespace rot3d::render
