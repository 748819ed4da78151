// rot3d-render --data: a user's export renders as the same points given one by one, one
// cloud as CSV, .npy and JSON scene gives one picture, and a bad row names its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "../ParamName.h"
#include <rot3d/data/ClassColors.h>

namespace rot3d::render {
namespace {

using testing::ReadBytes;

// A scene of marked points, each given one by one with its colour and mark.
struct ScenePoint {
  // Kept as text, since the same digits are pasted unquoted into the scene's JSON and, in the
  // three-format test, into the CSV too. They must therefore be valid JSON numbers, such as "0.5"
  // and not ".5".
  std::string X, Y, Z;  // as JSON numbers
  TColor Color;
  int Mark;
};

// Writes the points as "mark" items in the order given, which fixes the order of the chart's data
// list, and lets SceneWith wrap them in a scene of the given size.
std::string SceneOf(const std::vector<ScenePoint>& points, int width, int height) {
  std::string items;
  for (const ScenePoint& p : points)
    items += std::string(items.empty() ? "" : ", ") + R"({"kind": "mark", "x": )" + p.X + R"(, "y": )" + p.Y +
             R"(, "z": )" + p.Z + R"(, "color": )" + std::to_string(p.Color) + R"(, "mark": )" +
             std::to_string(p.Mark) + "}";
  // The fragment brings its own leading comma, as it is added behind members that SceneWith has
  // already written.
  return SceneWith(R"(, "items": [)" + items + "]", width, height);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RenderDataTest : public RenderTest {};

// A picture of --data files at the chart's own defaults, as a scene draws it.
const std::vector<std::string> ChartDefaults = {"--no-fit", "--no-ticks", "--no-axis-titles", "--set",
                                                "BoxFitsData=false"};

// As a logger's spreadsheet export looks: a byte order mark, CRLF line ends, a comment, a
// header with quoted names holding blanks and brackets, an identifier column before the
// coordinates, a quoted number, an exponent, a blank line and a quoted class holding the
// delimiter.
const std::string LoggerExport =
    "\xEF\xBB\xBF# exported by the field logger, 2026-05-04\r\n"
    "\"id\",\"x (m)\",\"y (m)\",\"z (m)\",\"group\"\r\n"
    "1,0.5,1.25,-3,a\r\n"
    "2,\"1.5\",2,4e-1,\"b, c\"\r\n"
    "\r\n"
    "3,-2.75,0,1,a\r\n"
    "4,0,-1.5,2.5,\"b, c\"\r\n";

// Two routes to one picture: the expected file comes from a hand-written scene, the other from the
// export, and the two PNG files must agree byte for byte.
TEST_F(RenderDataTest, UsersExportRendersAsTheSamePointsGivenOneByOne) {
  WriteText(dir / "logger.csv", LoggerExport);
  // The classes take palette colours in sorted order, so "a" gets entry 0 and "b, c" entry 1.
  const TColor a = data::ClassPalette[0], bc = data::ClassPalette[1];
  // The third number of the export's second row, 4e-1, stands here as 0.4; both must parse to the
  // same double for the pictures to agree.
  WriteText(dir / "points.json", SceneOf({{"0.5", "1.25", "-3", a, 2},
                                          {"1.5", "2", "0.4", bc, 2},
                                          {"-2.75", "0", "1", a, 2},
                                          {"0", "-1.5", "2.5", bc, 2}},
                                         160, 120));
  ASSERT_EQ(Run({dir / "points.json", dir / "expected.png", "--size", "160x120"}), ExitOk) << err.str();
  // The columns are named in two ways on purpose: --y 3 counts from 1 and includes the id column,
  // so it means "y (m)". --no-legend is needed because the scene draws no legend, and
  // ChartDefaults turns off what else would differ from it.
  ASSERT_EQ(Run(With({"--data", dir / "logger.csv", dir / "logger.png", "--size", "160x120", "--x", "x (m)", "--y", "3",
                      "--z", "z (m)", "--class", "group", "--mark", "2", "--no-legend"},
                     ChartDefaults)),
            ExitOk)
      << err.str();
  // The comment line and the blank line must be passed over silently, not reported as bad rows.
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadBytes(dir / "logger.png"), ReadBytes(dir / "expected.png"));
}

// --color-by colours through the map over the values' range and draws a colour bar named
// after the column; --class draws a legend in sorted order; --no-legend neither.
TEST_F(RenderDataTest, ColourByValueAndClassesComeWithTheirKeys) {
  // The kinds are out of order and the last height is nan, so that sorting and the handling of
  // values that are not numbers both show in the results.
  WriteText(dir / "grid.csv", "x,y,height,kind\n0,0,10,b\n1,0,30,a\n0,1,20,c\n1,1,nan,a\n");
  const auto byValue = Chart(SceneWith(""), {"--data", dir / "grid.csv", "--color-by", "height", "--colormap", "plasma"});
  // Stops the test here if there is no colour bar, because the lines below dereference it.
  ASSERT_TRUE(byValue->ColorBar());
  const platform::TColorScale& scale = byValue->ColorBar()->Scale;
  EXPECT_EQ(byValue->ColorBar()->Name, "height");
  EXPECT_EQ(scale.Map().Name(), "plasma");
  // The nan takes no part in the range, which runs from 10 to 30 over the three remaining heights.
  EXPECT_EQ(scale.Low(), 10);
  EXPECT_EQ(scale.High(), 30);
  const platform::TColorMap plasma("plasma");
  // Heights 10 and 30 are the ends of the scale, entries 0 and 255. Height 20 lies halfway, (20 -
  // 10) / (30 - 10) = 0.5, which gives entry 128. The nan gets the scale's colour for bad values,
  // and its point stays in the list.
  const std::vector<TColor> expected = {plasma.Entry(0), plasma.Entry(255), plasma.Entry(128),
                                        platform::TColorScale::DefaultBad};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(byValue->DataList()[i].Color, expected[i]) << i;
  EXPECT_EQ(byValue->DataList()[2].Z, 20);  // the colour column is the z axis as well
  EXPECT_TRUE(byValue->Legend().empty());

  // Here the colour column is given by number and the range by hand, so the scale starts at 1 and
  // not at the smallest height, 10.
  const auto ranged = Chart(SceneWith(""), {"--data", dir / "grid.csv", "--color-by", "3", "--color-range", "1,100",
                                            "--log-color", "--colormap", "greys_r"});
  EXPECT_EQ(ranged->ColorBar()->Scale.Low(), 1);
  EXPECT_TRUE(ranged->ColorBar()->Scale.Log());
  // On a logarithmic scale 10 is halfway between 1 and 100, hence entry 128; a linear scale would
  // put it at 9 / 99, near the low end.
  EXPECT_EQ(ranged->DataList()[0].Color, platform::TColorMap("greys_r").Entry(128));

  // The file meets the kinds as b, a, c, a, but the legend must list them as a, b, c, with the
  // repeated a once.
  const auto byClass = Chart(SceneWith(""), {"--data", dir / "grid.csv", "--x", "1", "--y", "2", "--z", "3", "--class", "kind"});
  const std::vector<TLegendEntry> legend = {
      {"a", data::ClassPalette[0]}, {"b", data::ClassPalette[1]}, {"c", data::ClassPalette[2]}};
  EXPECT_EQ(byClass->Legend(), legend);
  EXPECT_FALSE(byClass->ColorBar());
  const auto bare = Chart(SceneWith(""), {"--data", dir / "grid.csv", "--class", "kind", "--no-legend"});
  EXPECT_TRUE(bare->Legend().empty());
}

// Several files say what is drawn: one set of classes, each in the same colour in every
// file, and one scale of values, as one file of all their rows gives them; without a
// colour column, a legend line for each file in its colour (not for a cloud in its own).
TEST_F(RenderDataTest, SeveralFilesShareTheirClassesAndTheirScale) {
  // The two files are chosen so that neither alone gives the right answer: kind b occurs in both,
  // and the depths run from 4 to 12 in the north but start at 2 in the south.
  WriteText(dir / "north.csv", "x,y,z,kind,depth\n0,0,0,b,4\n1,0,0,a10,12\n");
  WriteText(dir / "south.csv", "x,y,z,kind,depth\n0,1,0,c,2\n1,1,0,a2,7\n2,1,0,b,nan\n");
  WriteText(dir / "both.csv",
            "x,y,z,kind,depth\n0,0,0,b,4\n1,0,0,a10,12\n0,1,0,c,2\n1,1,0,a2,7\n2,1,0,b,nan\n");
  const std::string north = dir / "north.csv", south = dir / "south.csv", both = dir / "both.csv";
  // Each colouring is checked by comparing two files against one file with the same rows in the
  // same order, so no colours need to be spelled out here.
  for (const std::vector<std::string>& colouring : {std::vector<std::string>{"--class", "kind"},
                                                   std::vector<std::string>{"--color-by", "depth"},
                                                   std::vector<std::string>{"--color-by", "depth", "--log-color"}}) {
    SCOPED_TRACE(colouring.back());
    const auto several = Chart(SceneWith(""), With({"--data", north, "--data", south}, colouring));
    const auto one = Chart(SceneWith(""), With({"--data", both}, colouring));
    // The size is asserted first because the loop below indexes five points.
    ASSERT_EQ(several->DataList().Size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(several->DataList()[i].Color, one->DataList()[i].Color) << i;
    EXPECT_EQ(several->Legend(), one->Legend());
    // Both charts must agree on having a colour bar before its limits are compared; the --class
    // run has none, so the block below is skipped for it.
    ASSERT_EQ(several->ColorBar().has_value(), one->ColorBar().has_value());
    if (one->ColorBar()) {
      EXPECT_EQ(several->ColorBar()->Scale.Low(), one->ColorBar()->Scale.Low());
      EXPECT_EQ(several->ColorBar()->Scale.High(), one->ColorBar()->Scale.High());
    }
  }
  const auto classes = Chart(SceneWith(""), {"--data", north, "--data", south, "--class", "kind"});
  // Digits inside a name count as a number, so a2 comes before a10; plain text order would put a10
  // first. The colours follow this order over the kinds of both files together.
  EXPECT_EQ(classes->Legend(), (std::vector<TLegendEntry>{{"a2", data::ClassColor(0)},
                                                          {"a10", data::ClassColor(1)},
                                                          {"b", data::ClassColor(2)},
                                                          {"c", data::ClassColor(3)}}));

  WriteText(dir / "cloud.ply",
            "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
            "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n1 2 3 255 0 0\n");
  const std::vector<std::string> files = {"--data", north, "--data", dir / "cloud.ply", "--data", south};
  // The cloud between the two tables has its own colours and gets no legend line, yet it still
  // uses up its place in the palette: south.csv is the third file and takes entry 2, not 1.
  EXPECT_EQ(Chart(SceneWith(""), files)->Legend(),
            (std::vector<TLegendEntry>{{"north.csv", data::ClassPalette[0]}, {"south.csv", data::ClassPalette[2]}}));
  EXPECT_TRUE(Chart(SceneWith(""), With(files, {"--no-legend"}))->Legend().empty());
}

// Each message must begin with the option at fault. The list at the end of each call names the
// files the directory should hold afterwards, so out.png must not appear.
TEST_F(RenderDataTest, BadColouringOptionsAreRefusedByName) {
  WriteText(dir / "grid.csv", "x,y,z\n0,0,1\n1,1,2\n");
  const std::string data = dir / "grid.csv";
  ExpectBadInput({"--data", data, dir / "out.png", "--color-by", "z", "--colormap", "virdis"},
                 "rot3d-render: --colormap: unknown colour map \"virdis\"; did you mean viridis?", {"grid.csv"});
  ExpectBadInput({"--data", data, dir / "out.png", "--color-by", "z", "--color-range", "5"},
                 "rot3d-render: --color-range: two numbers LO,HI expected, not \"5\"", {"grid.csv"});
  // The low end 0 has no logarithm, so the range is refused together with --log-color.
  ExpectBadInput({"--data", data, dir / "out.png", "--color-by", "z", "--color-range", "0,5", "--log-color"},
                 "rot3d-render: --color-range: colour range: a logarithmic scale needs values above 0", {"grid.csv"});
  ExpectBadInput({"--data", data, dir / "out.png", "--color-by", "z", "--class", "x"},
                 "rot3d-render: --class and --color-by: give one of them, not both", {"grid.csv"});
}

TEST_F(RenderDataTest, BrokenRowNamesFileLineAndColumnAndWritesNothing) {
  WriteText(dir / "logger.csv", "id,x,y,z\r\n1,0.5,1.25,-3\r\n2,1.5.2,2,0.4\r\n3,1,1,1\r\n");
  ExpectBadInput({"--data", dir / "logger.csv", dir / "out.png", "--x", "x", "--y", "y", "--z", "z"},
                 "$/logger.csv:3:3: ", {"logger.csv"});
}

TEST_F(RenderDataTest, SkippedRowsAreToldAndThePictureIsWritten) {
  WriteText(dir / "logger.csv", "x,y,z\n1,2,3\n1,two,3\n4,5,6\n7,8,nine\n");
  ASSERT_EQ(Run({"--data", dir / "logger.csv", dir / "out.png", "--skip-bad-rows"}), ExitOk) << err.str();
  const std::string file = dir / "logger.csv";
  EXPECT_EQ(err.str(), "rot3d-render: " + file + ": 2 bad rows skipped, the first: " + file +
                           ":3:3: expected a number for y (column 2, \"y\"), found \"two\"\n  " + file +
                           ":5:5: expected a number for z (column 3, \"z\"), found \"nine\"\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out.png"));
}

// A one-line file is a header without data: refused, unless an empty chart is asked for.
TEST_F(RenderDataTest, AFileWithoutDataRowsIsRefusedUnlessEmptyIsAllowed) {
  WriteText(dir / "scene.json", "{\"width\": 100, \"height\": 80}");
  // The line has 28 characters, so column 29 is the place just behind its end, where a further row
  // was expected.
  ExpectBadInput({"--data", dir / "scene.json", dir / "out.png"},
                 "$/scene.json:1:29: expected a data row after the header line, found the end of the file\n",
                 {"scene.json"});
  // With --allow-empty the run succeeds, but the missing rows are still told on the error stream.
  ASSERT_EQ(Run({"--data", dir / "scene.json", dir / "out.png", "--allow-empty"}), ExitOk) << err.str();
  EXPECT_EQ(err.str(), "rot3d-render: " + dir / "scene.json" + ": the file holds no data rows\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out.png"));
}

TEST_F(RenderDataTest, DataPointsFollowTheScenesItemsInFileOrder) {
  // A single line of numbers is a data row, not a header. The second file separates its values
  // with blanks, and no --delimiter is given for either.
  WriteText(dir / "first.csv", "7,8,9\n");
  WriteText(dir / "second.csv", "10 11 12\n13 14 15\n");
  const auto chart = Chart(SceneWith(R"(, "items": [{"kind": "moveto", "x": 1}])"),
                           {"--data", dir / "first.csv", "--data", dir / "second.csv", "--mark", "5"});
  const TDataList& list = chart->DataList();
  ASSERT_EQ(list.Size(), 4u);
  EXPECT_EQ(list[0].Kind, ikMoveTo);
  // Each file in a colour of its own, in the class palette's order.
  const TColor colors[] = {0, data::ClassPalette[0], data::ClassPalette[1], data::ClassPalette[1]};
  // Starts at 1 because item 0 is the scene's moveto; the 0 at the head of the colours merely
  // fills its place.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(list[i].Kind, ikMark);
    // The x values go up by 3 across the file boundary: 4 + 3 * 1 = 7 from the first file, then 10
    // and 13 from the second.
    EXPECT_EQ(list[i].X, 4.0 + 3.0 * static_cast<double>(i));
    EXPECT_EQ(list[i].Mark, 5);
    EXPECT_EQ(list[i].Color, colors[i]);
  }
  EXPECT_EQ(chart->ItemCount(), 4u);
}

TEST_F(RenderDataTest, SeveralFilesAreToldWithTheirColoursAndACloudKeepsItsOwn) {
  WriteText(dir / "first.csv", "7,8,9\n");
  WriteText(dir / "cloud.ply",
            "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
            "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n1 2 3 255 0 0\n");
  ASSERT_EQ(Run({"--data", dir / "first.csv", "--data", dir / "cloud.ply", dir / "out.png"}), ExitOk) << err.str();
  // With several files the user is told which colour belongs to which; #1f77b4 is the colour given
  // to the first one.
  EXPECT_EQ(err.str(), "rot3d-render: " + dir / "first.csv" + ": 1 point in #1f77b4\nrot3d-render: " +
                           dir / "cloud.ply" + ": 1 point in the file's own colours\n");
  const auto chart = Chart(SceneWith(""), {"--data", dir / "first.csv", "--data", dir / "cloud.ply"});
  // Point 1 is the cloud's only vertex, whose 255 0 0 must arrive as red and not be replaced by a
  // palette colour.
  EXPECT_EQ(chart->DataList()[1].Color, platform::clRed);
}

// A scene's data files: their names start in the scene's folder, their points follow the
// scene's items with the scene's options, and the --data files come after them.
TEST_F(RenderDataTest, AScenesDataFilesFollowItsItemsAndPrecedeTheCommandLines) {
  std::filesystem::create_directory(dir / "scenes");
  WriteText(dir / "first.csv", "a;b;c\n7;8;9\n10;11;12\n");
  WriteText(dir / "second.csv", "13 14 15\n");
  // "../first.csv" leads to the right file only when taken from the scenes folder. "data" is
  // written before "items" on purpose: the order in the JSON text must not decide the order in the
  // chart.
  WriteText(dir / "scenes/scene.json",
            SceneWith(R"(, "data": [{"file": "../first.csv", "mark": 7, "color": "clRed", "x": "c", "y": 1, "z": 2}],
                         "items": [{"kind": "moveto", "x": 1}])"));
  // An empty standard input; the scene is read from its file.
  std::istringstream in;
  const auto chart =
      BuildChart({dir / "scenes/scene.json", dir / "out.png", "--data", dir / "second.csv", "--mark", "5"}, in, err);
  const TDataList& list = chart->DataList();
  ASSERT_EQ(list.Size(), 4u);
  EXPECT_EQ(list[0].Kind, ikMoveTo);
  // The scene maps x to column c, y to column 1 and z to column 2, so the row 7;8;9 becomes the
  // point (9, 7, 8), and the next row has x = 12.
  EXPECT_EQ((std::vector<double>{list[1].X, list[1].Y, list[1].Z, list[2].X}), (std::vector<double>{9, 7, 8, 12}));
  for (std::size_t i : {1, 2}) {
    EXPECT_EQ(list[i].Mark, 7);
    EXPECT_EQ(list[i].Color, platform::clRed);
  }
  EXPECT_EQ(list[3].X, 13);
  // --mark 5 applies to the command line's file; the scene's points above kept their mark 7.
  EXPECT_EQ(list[3].Mark, 5);
  // A single --data file is drawn in black, and the scene's own data file does not make it one of
  // several.
  EXPECT_EQ(list[3].Color, platform::clBlack);
}

TEST_F(RenderDataTest, AScenesDataFileThatCannotBeReadIsToldWithItsPlace) {
  WriteText(dir / "cloud.csv", "x,y,z\n1,2,3\n4,5,six\n");
  WriteText(dir / "bad.json", SceneWith(R"(, "data": [{"file": "cloud.csv"}])"));
  ExpectBadInput({dir / "bad.json", dir / "out.png"}, "$/cloud.csv:3:5: ", {"bad.json", "cloud.csv"});
  WriteText(dir / "missing.json", SceneWith(R"(, "data": [{"file": "gone.csv"}])"));
  ExpectBadInput({dir / "missing.json", dir / "out.png"}, "$/gone.csv: ", {"bad.json", "cloud.csv", "missing.json"});
}

TEST_F(RenderDataTest, ThreadCountReachesTheChart) {
  EXPECT_EQ(Chart(SceneWith(""), {"--threads", "1"})->ThreadCount(), 1);
  // The 0 must come through as given, not replaced by a number of threads.
  EXPECT_EQ(Chart(SceneWith(""), {"--threads", "0"})->ThreadCount(), 0);
}

// One cloud written three ways: CSV by the test, .npy by NumPy from the same numbers, and a
// JSON scene of single items.
TEST_F(RenderDataTest, CsvNpyAndSceneOfOneCloudGiveOnePicture) {
  std::string csv;
  std::vector<ScenePoint> points;
  // The three moduli differ, so the rows do not repeat within the 400 points. For i = 1, x is 37 -
  // 50 = -13 with ".25" appended, thus -13.25; y is 9.5 and z is 23.125.
  for (int i = 0; i < 400; ++i) {
    // Exact binary fractions, so that every reader gets the very same doubles.
    const std::string x = std::to_string((i * 37) % 101 - 50) + ".25";
    const std::string y = std::to_string((i * 53) % 89 - 44) + ".5";
    const std::string z = std::to_string((i * 71) % 97 - 48) + ".125";
    csv += x + "," + y + "," + z + "\n";
    // Black and mark 1 match what the data runs draw: black is the colour of a single file, and
    // --mark 1 is passed to them.
    points.push_back({x, y, z, platform::clBlack, 1});
  }
  WriteText(dir / "cloud.csv", csv);
  WriteText(dir / "cloud.json", SceneOf(points, 200, 150));
  // Shared by all the runs, since a different size or angle alone would make the pictures differ.
  const std::vector<std::string> look = {"--size", "200x150", "--angles", "30,20,10"};
  ASSERT_EQ(Run(With({dir / "cloud.json", dir / "scene.png"}, look)), ExitOk) << err.str();
  ASSERT_EQ(Run(With(With({"--data", dir / "cloud.csv", dir / "csv.png", "--mark", "1"}, look), ChartDefaults)), ExitOk)
      << err.str();
  EXPECT_EQ(ReadBytes(dir / "csv.png"), ReadBytes(dir / "scene.png"));

  // The paths go to Python as arguments in single quotes, so the test directory's name must not
  // contain one. NumPy reads the CSV just written, which keeps both files on the same numbers.
  const std::string numpy =
      "/usr/bin/python3 -c 'import numpy as n, sys; n.save(sys.argv[2], n.loadtxt(sys.argv[1], "
      "delimiter=\",\"))' '" +
      dir / "cloud.csv" + "' '" + dir / "cloud.npy" + "' 2>/dev/null";
  // A non-zero status leaves no .npy file to compare. The skip comes after the CSV comparison,
  // which has been checked by then.
  if (std::system(numpy.c_str()) != 0) GTEST_SKIP() << "NumPy is not installed: the .npy file was not compared";
  ASSERT_EQ(Run(With(With({"--data", dir / "cloud.npy", dir / "npy.png", "--mark", "1"}, look), ChartDefaults)), ExitOk)
      << err.str();
  EXPECT_EQ(ReadBytes(dir / "npy.png"), ReadBytes(dir / "scene.png"));
}

struct BadDataRun {
  const char* Name;
  std::vector<std::string> Args;  // $ stands for the test directory
  // A text ending in a line break pins the whole line; the others leave the rest of the message
  // open.
  std::string Line;               // the error line or its start
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadDataRun. Failures then show the case's name instead of the bytes of the struct.
void PrintTo(const BadDataRun& c, std::ostream* os) { *os << c.Name; }

class BadDataRunTest : public RenderTest, public ::testing::WithParamInterface<BadDataRun> {};

TEST_P(BadDataRunTest, ExitsWithStatusTwoAndWritesNothing) {
  // A sound file with one row, so that a refusal comes from the options under test and not from
  // the data.
  WriteText(dir / "cloud.csv", "x,y,z\n1,2,3\n");
  // A copy, because the parameter is const and the paths are filled in below.
  std::vector<std::string> args = GetParam().Args;
  // The $ is replaced at the start of an argument alone; the slash behind it stays, so "$/out.png"
  // becomes the directory's path followed by "/out.png".
  for (auto& arg : args)
    if (arg.starts_with("$")) arg = dir.Path().string() + arg.substr(1);
  // The expected line is passed on with its $ still in place, as in the other tests that call
  // ExpectBadInput.
  ExpectBadInput(args, GetParam().Line, {"cloud.csv"});
}

// The numeric cases include values just outside the limits: column 0 where counting starts at 1,
// and mark 256 where 255 is the largest. A new case needs a name not yet used here.
INSTANTIATE_TEST_SUITE_P(
    Options, BadDataRunTest,
    ::testing::Values(
        BadDataRun{"MissingFile", {"--data", "$/missing.csv", "$/out.png"}, "$/missing.csv: "},
        BadDataRun{"ColumnZero",
                   {"--data", "$/cloud.csv", "$/out.png", "--x", "0"},
                   "rot3d-render: --x: column numbers start at 1\n"},
        BadDataRun{"UnknownColumnName", {"--data", "$/cloud.csv", "$/out.png", "--z", "height"}, "$/cloud.csv"},
        BadDataRun{"MarkTooLarge",
                   {"--data", "$/cloud.csv", "$/out.png", "--mark", "256"},
                   "rot3d-render: --mark: Value 256 not in range 0 to 255"},
        BadDataRun{"UnknownDelimiter",
                   {"--data", "$/cloud.csv", "$/out.png", "--delimiter", "pipe"},
                   "rot3d-render: --delimiter: pipe not in {auto,comma,semicolon,tab,blanks}"},
        BadDataRun{"NegativeThreads",
                   {"--data", "$/cloud.csv", "$/out.png", "--threads", "-2"},
                   "rot3d-render: --threads: Value -2 not in range 0 to 2147483647 (rot3d-render --help)\n"}),
    rot3d::testing::CaseName);

}  // namespace
}  // namespace rot3d::render
