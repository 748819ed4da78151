// rot3d-render: the scene reader, the chart it builds, and the command's files, messages
// and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "RenderScene.h"
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Color.h>

namespace rot3d::render {
namespace {

using platform::RGBToPixel;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteText;

// A scene of the given size with extra top-level keys (each starting with a comma).
std::string SceneWith(const std::string& rest, int width = 40, int height = 30) {
  // The text is pasted unescaped before the closing brace, so an empty rest gives a scene with
  // just the two sizes. The sizes are not checked here, which lets a case ask for a bad one:
  // SceneWith("", 0, 30) yields {"width": 0, "height": 30}.
  return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + rest + "}";
}

// One faulty scene and the error it must give. Name becomes the last part of the test's name, so
// it may hold just letters, digits and underscores and must differ from the others in its
// instantiation. Place is compared whole, while Message is searched for.
struct BadScene {
  const char* Name;
  std::string Json;
  std::string Place;
  std::string Message;  // part of the message
};

// GoogleTest finds this overload through the namespace of BadScene, so it has to stay beside the
// type. A failing case then shows the scene text itself instead of a dump of the struct's bytes.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.Json; }

// Empty fixture shared by three instantiations, whose prefixes Malformed, Size and PropertyWrites
// keep the generated test names apart.
class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// A case passes when the scene is refused with a SceneError that has the right place and wording.
// An exception of another type is not caught here and fails the test.
TEST_P(BadSceneTest, NamesThePlace) {
  const auto& c = GetParam();
  try {
    // Both steps stand inside the try because either may be the one that throws: wrong structure
    // belongs to the scene text, but a property's value is judged when it is written to the chart.
    BuildChart(ParseScene(c.Json));
    FAIL() << "accepted: " << c.Json;
  } catch (const SceneError& e) {
    EXPECT_EQ(e.Place(), c.Place);
    EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
  }
}

// Indexes in a place count from zero: in PropertyNotAPair the first pair is good and the second is
// reported as properties[1]. A bad value inside an item carries the member's name, as in
// items[0].y, while an unknown or missing key of an item is reported on the item itself.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadSceneTest,
    ::testing::Values(
        BadScene{"NotJson", R"({"width": 40, "height": )", "JSON", "parse error"},
        BadScene{"TrailingComma", R"({"width": 40, "height": 30,})", "JSON", "line 1"},
        BadScene{"NumberTooLarge", SceneWith(R"(, "items": [{"kind": "mark", "x": 1e400}])"), "JSON",
                 "number overflow parsing '1e400'"},
        BadScene{"NotAnObject", "[40, 30]", "scene", "an object expected"},
        BadScene{"UnknownKey", SceneWith(R"(, "colour": 3)"), "scene", "unknown key \"colour\""},
        BadScene{"PropertiesNotAList", SceneWith(R"(, "properties": {"CentX": 3})"), "properties", "a list expected"},
        BadScene{"PropertyNotAPair", SceneWith(R"(, "properties": [["CentX", 3], ["CentY"]])"), "properties[1]",
                 "a pair"},
        BadScene{"PropertyNameNotAString", SceneWith(R"(, "properties": [[3, "CentX"]])"), "properties[0]", "a pair"},
        BadScene{"PropertyValueAnObject", SceneWith(R"(, "properties": [["CentX", {"v": 3}]])"),
                 "properties[0] (\"CentX\")", "a boolean, a number, a name or a list of names expected"},
        BadScene{"PropertyValueNull", SceneWith(R"(, "properties": [["ColorChart", null]])"),
                 "properties[0] (\"ColorChart\")", "not null"},
        BadScene{"SizeAsProperty", SceneWith(R"(, "properties": [["Height", 20000]])"), "properties[0] (\"Height\")",
                 "\"width\" and \"height\""},
        BadScene{"ItemWithoutKind", SceneWith(R"(, "items": [{"x": 1}])"), "items[0]", "\"kind\" is missing"},
        BadScene{"ItemOfUnknownKind", SceneWith(R"(, "items": [{"kind": "mark"}, {"kind": "dot"}])"), "items[1].kind",
                 "\"dot\""},
        BadScene{"ItemCoordinateAString", SceneWith(R"(, "items": [{"kind": "mark", "y": "2"}])"), "items[0].y",
                 "a number expected, not string"},
        BadScene{"ItemUnknownKey", SceneWith(R"(, "items": [{"kind": "mark", "colour": 3}])"), "items[0]",
                 "unknown key \"colour\""},
        BadScene{"MarkCodeTooLarge", SceneWith(R"(, "items": [{"kind": "mark", "mark": 256}])"), "items[0].mark",
                 "0..255"},
        BadScene{"MarkOnALine", SceneWith(R"(, "items": [{"kind": "line", "mark": 3}])"), "items[0].mark",
                 "only a \"mark\""},
        BadScene{"SecondPointOnAMark", SceneWith(R"(, "items": [{"kind": "mark", "z2": 3}])"), "items[0].z2",
                 "only a \"line\""},
        BadScene{"ColorWithAFraction", SceneWith(R"(, "items": [{"kind": "mark", "color": 1.5}])"), "items[0].color",
                 "a colour"},
        BadScene{"UnknownColorName", SceneWith(R"(, "items": [{"kind": "mark", "color": "clPink"}])"), "items[0].color",
                 "clPink"},
        BadScene{"ColorOutOfRange", SceneWith(R"(, "items": [{"kind": "mark", "color": 4294967296}])"),
                 "items[0].color", "outside"},
        BadScene{"UnknownButton", SceneWith(R"(, "mouse": [{"buttons": ["left", "middle"]}])"), "mouse[0].buttons[1]",
                 "\"left\" or \"right\" expected"},
        BadScene{"ButtonsNotAList", SceneWith(R"(, "mouse": [{"buttons": "left"}])"), "mouse[0].buttons",
                 "a list expected"},
        BadScene{"MouseOutOf16Bits", SceneWith(R"(, "mouse": [{"x": 1}, {"x": 40000}])"), "mouse[1].x",
                 "-32768..32767"}),
    [](const auto& info) { return info.param.Name; });

// The limits are tested from just outside: 0 and 8193 for the range 1..8192. Some scenes are
// written out in full because SceneWith puts in both sizes and takes them as int, so it can
// neither leave one out nor hold 40.5, a string or 18446744073709551615 (2^64 - 1).
INSTANTIATE_TEST_SUITE_P(
    Size, BadSceneTest,
    ::testing::Values(BadScene{"WidthMissing", R"({"height": 30})", "width", "missing"},
                      BadScene{"HeightMissing", R"({"width": 30})", "height", "missing"},
                      BadScene{"WidthZero", SceneWith("", 0, 30), "width", "1..8192"},
                      BadScene{"HeightNegative", SceneWith("", 40, -1), "height", "1..8192"},
                      BadScene{"WidthTooLarge", SceneWith("", 8193, 30), "width", "1..8192"},
                      BadScene{"HeightHuge", R"({"width": 40, "height": 18446744073709551615})", "height", "1..8192"},
                      BadScene{"WidthWithFraction", R"({"width": 40.5, "height": 30})", "width", "1..8192"},
                      BadScene{"WidthAString", R"({"width": "40", "height": 30})", "width", "not string"}),
    [](const auto& info) { return info.param.Name; });

// Property values reach the chart's published properties, which judge them; the message
// names the property.
INSTANTIATE_TEST_SUITE_P(
    PropertyWrites, BadSceneTest,
    ::testing::Values(BadScene{"UnknownProperty", SceneWith(R"(, "properties": [["CentX", 3], ["Magnificaton", 2]])"),
                               "properties[1]", "property Magnificaton: unknown; did you mean Magnification?"},
                      BadScene{"NumberExpected", SceneWith(R"(, "properties": [["Magnification", "fast"]])"),
                               "properties[0]", "a number expected"},
                      BadScene{"IntegerExpected", SceneWith(R"(, "properties": [["CentX", 2.5]])"),
                               "properties[0]", "an integer expected"},
                      BadScene{"IntegerOutOfRange", SceneWith(R"(, "properties": [["CentX", 40000]])"),
                               "properties[0]", "outside -32768..32767"},
                      BadScene{"BooleanExpected", SceneWith(R"(, "properties": [["ShowAxes", 1]])"),
                               "properties[0]", "a boolean expected"},
                      BadScene{"UnknownEnumerationValue", SceneWith(R"(, "properties": [["FrameStyle", "fsBlurry"]])"),
                               "properties[0]", "fsBlurry"},
                      BadScene{"SetExpected", SceneWith(R"(, "properties": [["TextFontStyle", "fsBold"]])"),
                               "properties[0]", "a set expected"},
                      BadScene{"UnknownSetMember",
                               SceneWith(R"(, "properties": [["TextFontStyle", ["fsBold", "fsWide"]]])"),
                               "properties[0]", "fsWide"},
                      BadScene{"ReferenceProperty", SceneWith(R"(, "properties": [["PopupMenu", "menu"]])"),
                               "properties[0]", "reference"}),
    [](const auto& info) { return info.param.Name; });

// The outcome depends on the order of the steps. CentX 580 fits a chart that is already 600 wide,
// and of the two writes to Magnification the later one, 2, has to win, which is what the
// ViewDistance of 1000 stands for. The values also cover each accepted form: number, boolean, name
// and list of names.
TEST(BuildChartTest, SizeComesFirstThenPropertiesInOrder) {
  const auto chart = BuildChart(ParseScene(SceneWith(R"(, "properties": [
      ["CentX", 580], ["Magnification", 0.8], ["Magnification", 2],
      ["FrameStyle", "fsEngraved"], ["ColorChart", "clRed"], ["ColorFrame", 255],
      ["ColorCubeFrame", -17], ["ShowAxes", false], ["TextFontStyle", ["fsBold", "fsItalic"]],
      ["ViewAngleX", 170], ["MouseAction", "maPan"]])",
                                                     600, 400)));
  EXPECT_EQ(chart->Width(), 600);
  EXPECT_EQ(chart->Height(), 400);
  EXPECT_EQ(chart->CentX(), 580);  // a chart of the initial 450 pixels would clamp it
  EXPECT_EQ(chart->ViewDistance(), 1000);
  EXPECT_EQ(chart->FrameStyle(), TFrameStyle::fsEngraved);
  EXPECT_EQ(chart->ColorChart(), platform::clRed);
  EXPECT_EQ(chart->ColorFrame(), 255);
  // A colour may be a negative number: -17 is the same value as clBtnShadow.
  EXPECT_EQ(chart->ColorCubeFrame(), platform::clBtnShadow);
  EXPECT_FALSE(chart->ShowAxes());
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(chart->TextFontStyle(), (TFontStyles{platform::TFontStyle::fsBold, platform::TFontStyle::fsItalic}));
  EXPECT_EQ(chart->ViewAngleX(), 170);
  EXPECT_EQ(chart->MouseAction(), MouseActMode::maPan);
}

// Items keep the order of the scene's list. A colour may be a number or a name, and a number has
// blue in its high byte: 16711680 is 255 * 65536, which equals clBlue.
TEST(BuildChartTest, ItemsAreAppendedWithTheirColoursAndMadeVisible) {
  const auto chart = BuildChart(ParseScene(SceneWith(R"(, "items": [
      {"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 10},
      {"kind": "moveto", "x": -1},
      {"kind": "drawto", "x": 1, "y": 1, "z": 1, "color": "clLime"},
      {"kind": "line", "x2": 1, "y2": 2, "z2": 3}])")));
  const auto& list = chart->DataList();
  // The entries are indexed below, so a shorter list must end the test here. The list may be
  // longer than the number of items; the exact count is checked through ItemCount at the end.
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
  // In the chart's list the second point of a line sits in the nested End, apart from the first
  // point's X, Y and Z.
  EXPECT_EQ(list[3].End.Z2, 3);
  EXPECT_EQ(list[3].Color, platform::clLime);
  EXPECT_EQ(chart->ItemCount(), 4u);
}

// The first move has no button down and just sets the starting point (5, 5). Dragging with the
// left button to (12, 9) then pans by 12 - 5 = 7 and 9 - 5 = 4. The last move, by +18 and +20 with
// the right button, must leave the centre alone. 225 and 150 are the centre before the pan.
TEST(BuildChartTest, MouseMovesAreReplayedAfterTheItems) {
  const auto chart = BuildChart(ParseScene(SceneWith(R"(, "properties": [["MouseAction", "maPan"]],
      "mouse": [{"x": 5, "y": 5}, {"buttons": ["left"], "x": 12, "y": 9},
                {"buttons": ["right"], "x": 30, "y": 29}])")));
  EXPECT_EQ(chart->CentX(), 225 + 7);
  EXPECT_EQ(chart->CentY(), 150 + 4);
}

// The keys stand in the opposite order to SceneWith's, so the sizes must be found by name. Without
// an "items" key the chart has no items.
TEST(BuildChartTest, OnlyWidthAndHeightAreRequired) {
  const auto chart = BuildChart(ParseScene(R"({"height": 30, "width": 40})"));
  EXPECT_EQ(chart->Width(), 40);
  EXPECT_EQ(chart->Height(), 30);
  EXPECT_EQ(chart->ItemCount(), 0u);
}

// The command, called directly.
class RunRenderTest : public ::testing::Test {
 protected:
  // Runs the command in this process; args leaves out the program's name. Both streams are emptied
  // first, so after several runs in one test they hold the output of the last one alone.
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunRender(args, out, err);
  }
  // A failure: exit status 2 and exactly one line on stderr, starting with `start`.
  void ExpectBadInput(const std::vector<std::string>& args, const std::string& start) {
    // Run must come first, since it fills the streams that the checks below read.
    EXPECT_EQ(Run(args), ExitBadInput);
    const std::string line = err.str();
    // If the line is shorter than start, substr returns what there is, so the comparison fails
    // with a readable message instead of throwing.
    EXPECT_EQ(line.substr(0, start.size()), start);
    // One line break in all, together with the check that the text ends in one, means a single
    // complete line: nothing follows it and it is not cut off.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_TRUE(line.ends_with("\n"));
    EXPECT_EQ(out.str(), "");
  }

  // GoogleTest makes a new fixture object for each test, so no files or output carry over. The
  // tests that compare the whole directory listing rely on starting from an empty one.
  TempDir dir;
  std::ostringstream out, err;
};

// A 40 x 30 chart with a yellow background, a red one-pixel frame and one blue pixel
// mark, panned by (+7, +4) from (10, 12).
const std::string PixelScene = SceneWith(R"(,
  "properties": [["ColorChart", 65535], ["FrameStyle", "fsSimple"], ["ColorFrame", "clRed"],
                 ["BoundBoxStyle", "bbNone"], ["ShowAxes", false], ["CentX", 10], ["CentY", 12],
                 ["MouseAction", "maPan"]],
  "items": [{"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 0}],
  "mouse": [{"buttons": [], "x": 5, "y": 5}, {"buttons": ["left"], "x": 12, "y": 9}])");

// Draws the picture by hand that PixelScene must produce. Row(y)[x] takes the row first, so the
// mark at column 10 + 7 = 17 and row 12 + 4 = 16 is Row(16)[17].
platform::TPixmap ExpectedPixelScene() {
  platform::TPixmap picture(40, 30, RGBToPixel(platform::clYellow));
  // The frame covers the outermost pixels, rows 0 and 29 and columns 0 and 39. The corners are set
  // by both loops, to the same red.
  for (int x = 0; x < 40; ++x) picture.Row(0)[x] = picture.Row(29)[x] = RGBToPixel(platform::clRed);
  for (int y = 0; y < 30; ++y) picture.Row(y)[0] = picture.Row(y)[39] = RGBToPixel(platform::clRed);
  // A single item is scaled to the model origin, which projects to (CentX, CentY).
  picture.Row(16)[17] = RGBToPixel(platform::clBlue);
  return picture;
}

// Follows a scene from its file to the bytes of the picture. The output name pixel.out.png turns
// into pixel.bmp, so what follows the first dot of the file name is replaced. The listing also
// shows that no other file is left behind.
TEST_F(RunRenderTest, SceneRoundTrip) {
  WriteText(dir / "scene.json", PixelScene);
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.out.png"}), ExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"pixel.bmp", "scene.json"}));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both pictures.
  EXPECT_TRUE(ReadBytes(dir / "pixel.bmp") == platform::EncodeBmp(ExpectedPixelScene()));
}

// The old file must be replaced as a whole, since the bytes are compared from start to end.
TEST_F(RunRenderTest, ExistingPictureIsReplaced) {
  WriteText(dir / "scene.json", PixelScene);
  WriteText(dir / "pixel.bmp", "old");
  ASSERT_EQ(Run({dir / "scene.json", dir / "pixel.bmp"}), ExitOk) << err.str();
  EXPECT_TRUE(ReadBytes(dir / "pixel.bmp") == platform::EncodeBmp(ExpectedPixelScene()));
}

// The first two properties are good and the third is refused, so the place is properties[2]. No
// out.bmp may appear, although the fault comes after valid settings.
TEST_F(RunRenderTest, BadSceneGivesOneLineNamingFileAndPlace) {
  const std::string scene = dir / "scene.json";
  WriteText(scene,
            SceneWith(R"(, "properties": [["CentX", 3], ["FrameStyle", "fsLowered"], ["Magnification", "fast"]])"));
  ExpectBadInput({scene, dir / "out.bmp"}, scene + ": properties[2]: property Magnification: a number expected, not fast");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"scene.json"});
}

// One failing run of the command. An empty Scene leaves scene.json out, which is how the missing
// file is tested.
struct BadRun {
  const char* Name;
  std::string Scene;   // written to scene.json unless empty
  std::string Output;  // relative to the test directory
  std::string Line;    // the error line or its start; $ stands for the test directory
};

void PrintTo(const BadRun& c, std::ostream* os) { *os << c.Name; }

// RunRenderTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BadRunTest : public RunRenderTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunTest, ExitsWithStatusTwoAndWritesNothing) {
  const auto& c = GetParam();
  if (!c.Scene.empty()) WriteText(dir / "scene.json", c.Scene);
  std::string line = c.Line;
  // Replaces each $ in turn until none is left. The path of the test directory must not contain a
  // $ itself, or the loop would keep finding the one it has just put in.
  for (std::size_t at; (at = line.find('$')) != std::string::npos;) line.replace(at, 1, dir.Path().string());
  ExpectBadInput({dir / "scene.json", dir / c.Output}, line);
  // The directory may hold the scene, if one was written, and nothing else: a failed run leaves
  // neither a picture nor a partial file.
  EXPECT_EQ(dir.Names(), c.Scene.empty() ? std::vector<std::string>{} : std::vector<std::string>{"scene.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadRunTest,
    ::testing::Values(BadRun{"MalformedJson", "{\"width\": 40,\n \"height\": }", "out.bmp",
                             "$/scene.json: JSON: parse error at line 2, column 12"},
                      BadRun{"UnknownProperty", SceneWith(R"(, "properties": [["Colour", 3]])"), "out.bmp",
                             "$/scene.json: properties[0]: property Colour: unknown"},
                      BadRun{"WrongType", SceneWith(R"(, "properties": [["ShowAxes", "yes"]])"), "out.bmp",
                             "$/scene.json: properties[0]: property ShowAxes: a boolean expected, not yes"},
                      // line breaks and other control characters in names and values stay on the line
                      BadRun{"NameWithALineBreak", SceneWith(R"(, "properties": [["Cent\nX", 3]])"), "out.bmp",
                             "$/scene.json: properties[0]: property Cent\\nX: unknown; did you mean CentX?"},
                      BadRun{"ValueWithControlCharacters", SceneWith(R"(, "properties": [["FrameStyle", "fs\r\tNone\u0001"]])"),
                             "out.bmp", "$/scene.json: properties[0]: property FrameStyle: unknown value fs\\r\\tNone\\x01; the values are "},
                      BadRun{"SizeOutOfRange", SceneWith("", 40, 9000), "out.bmp",
                             "$/scene.json: height: an integer 1..8192 expected, not 9000"},
                      BadRun{"MissingScene", "", "out.bmp",
                             "$/scene.json: cannot read the file: No such file or directory"},
                      BadRun{"OutputInAMissingDirectory", SceneWith(""), "missing/out.png",
                             "rot3d-render: Cannot create file $/missing/out.bmp"}),
    [](const auto& info) { return info.param.Name; });

// A directory exists under the right name but has no contents to read, so it must be refused like
// a missing file. The system's reason after the last colon is not compared.
TEST_F(RunRenderTest, SceneThatIsADirectoryCannotBeRead) {
  std::filesystem::create_directory(dir / "scene.json");
  // The slash joins the test directory and the whole text, giving the scene's path followed by the
  // start of the message.
  ExpectBadInput({dir / "scene.json", dir / "out.bmp"}, dir / "scene.json: cannot read the file: ");
}

TEST_F(RunRenderTest, WrongArgumentsGiveTheUsage) {
  // Covers no, one and three arguments. The last entry has the right number of them but starts
  // with a dash, so it must be refused as an unknown option and not be taken for a scene file.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"scene.json"}, {"a", "b", "c"}, {"-x", "out"}})
    ExpectBadInput(args, "usage: rot3d-render SCENE.json OUT.bmp (rot3d-render --help explains the scene format)");
}

// Help that was asked for goes to standard output with status ExitOk, unlike the usage line for
// wrong arguments, which goes to stderr with ExitBadInput.
TEST_F(RunRenderTest, HelpExplainsTheFormat) {
  EXPECT_EQ(Run({"--help"}), ExitOk);
  EXPECT_EQ(err.str(), "");
  for (const char* word : {"usage: rot3d-render SCENE.json OUT.bmp", "\"width\"", "\"properties\"", "\"items\"",
                           "\"mouse\"", "1..8192", "Exit status"})
    EXPECT_NE(out.str().find(word), std::string::npos) << word;
}

// Cuts the example out of the help text and builds it, so the help cannot show a scene that the
// reader refuses. The expected numbers belong to that example and have to change along with it.
TEST(RenderHelpTest, ExampleSceneIsValid) {
  const std::string help = RenderHelp;
  const auto start = help.find("{ \"width\"");
  const auto end = help.find("] }\n", start);
  // Checking end covers start as well: if the opening is not found, start is npos and the search
  // from there also gives npos.
  ASSERT_NE(end, std::string::npos);
  // The 3 keeps the closing "] }" and drops the line break after it.
  const auto chart = BuildChart(ParseScene(help.substr(start, end + 3 - start)));
  EXPECT_EQ(chart->Width(), 457);
  EXPECT_EQ(chart->ItemCount(), 4u);
  EXPECT_EQ(chart->CentX(), 240);
}

// The built program: its exit status and streams, seen from outside.
std::string Quoted(const std::string& text) {
  // Within single quotes the shell takes spaces, $ and backslashes literally. The text must not
  // contain a single quote, which would end the quoting early.
  std::string quoted = "'";
  quoted += text;
  quoted += "'";
  return quoted;
}

// Runs the program through the shell and returns its exit status, with standard output thrown away
// and stderr sent to errFile.
int Command(const std::string& scene, const std::string& output, const std::string& errFile) {
  std::string command = Quoted(ROT3D_RENDER_COMMAND);
  // The loop goes over addresses, so the last argument is recognised by identity and not by its
  // text. The command comes out as 'program' 'scene' 'output' >/dev/null 2>'errFile'.
  for (const std::string* arg : {&scene, &output, &errFile}) {
    command += arg == &errFile ? " >/dev/null 2>" : " ";
    command += Quoted(*arg);
  }
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit status itself. A run that did not exit
  // normally gives -1, which matches neither 0 nor 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The statuses are written as plain 0 and 2 here, which fixes the numbers that calling scripts
// see, whatever the constants are named.
TEST_F(RunRenderTest, CommandExitStatuses) {
  WriteText(dir / "scene.json", PixelScene);
  EXPECT_EQ(Command(dir / "scene.json", dir / "pixel.bmp", dir / "err"), 0);
  EXPECT_TRUE(ReadBytes(dir / "pixel.bmp") == platform::EncodeBmp(ExpectedPixelScene()));

  WriteText(dir / "bad.json", "{");
  // The redirection empties the err file before writing, so the message counted below comes from
  // this run and not from the one before.
  EXPECT_EQ(Command(dir / "bad.json", dir / "bad.bmp", dir / "err"), 2);
  const auto message = ReadBytes(dir / "err");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.bmp"));
}

}  // namespace
}  // namespace rot3d::render
