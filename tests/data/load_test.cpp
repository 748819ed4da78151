// What a load does besides reading numbers: class colours, mark codes, bad rows skipped and
// counted, long files read in blocks, progress and cancelling, loads into a chart, and the
// preview for an import dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/data/ClassColors.h>
#include <rot3d/platform/ColorMap.h>

#include "DataTest.h"

namespace rot3d::testing {
namespace {

using data::TClassEntry;
using data::TColumn;
using data::TReadOptions;

// The palette as ClassColors.h documents it, #RRGGBB turned into the chart's 0x00BBGGRR.
constexpr TColor Documented(std::uint32_t rgb) {
  // Red and blue change places and green stays: 0x1F77B4 gives 0xB40000 | 0x7700 | 0x1F, which is
  // 0xB4771F. The argument must fit in 24 bits, as a higher byte would survive the shift and spill
  // into the green.
  return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
}
// Written out here instead of taken from data::ClassPalette, so that a change to the library's
// palette makes a test fail. The order matters, because the index is the rank of a class. The
// tests index it without a bounds check, up to data::MaxClasses.
const std::vector<TColor> DocumentedPalette = {
    Documented(0x1F77B4), Documented(0xD62728), Documented(0x2CA02C), Documented(0xFF7F0E),
    Documented(0x9467BD), Documented(0x17BECF), Documented(0x8C564B), Documented(0xE377C2),
    Documented(0xBCBD22), Documented(0x393B79), Documented(0xAD494A), Documented(0x637939),
    Documented(0x7B4173), Documented(0xFF9896), Documented(0x98DF8A), Documented(0xAEC7E8)};

// Parse takes a header name or a column number as text. The callers use both: "group", and "4" for
// files without a header, where x, y and z are columns 1 to 3.
TReadOptions ClassColumn(const std::string& column) {
  TReadOptions options;
  options.Class = TColumn::Parse(column);
  return options;
}

class ClassAndMarkTest : public DataFiles {};

// Sorted, not in order of appearance: "versicolor" comes first but takes the second colour.
TEST_F(ClassAndMarkTest, EachClassValueGetsThePaletteColourInSortedOrder) {
  // The sorted classes are setosa, versicolor, virginica with ranks 0, 1, 2, so the four rows take
  // colours 1, 0, 0, 2. The quotes around "virginica" belong to the file's syntax and must not
  // show up in the legend.
  const data::TLoadReport report =
      Load("x,y,z,group\n1,1,1,versicolor\n2,2,2,setosa\n3,3,3,setosa\n4,4,4,\"virginica\"\n", ClassColumn("group"));
  const auto& p = DocumentedPalette;
  EXPECT_EQ(Colors(List), (std::vector<TColor>{p[1], p[0], p[0], p[2]}));
  EXPECT_EQ(report.Legend,
            (std::vector<TClassEntry>{{"setosa", p[0], 2}, {"versicolor", p[1], 1}, {"virginica", p[2], 1}}));
  // Columns are counted from 1, in the order x, y, z, class, mark. A 0 stands for a column that is
  // not used, here the mark.
  EXPECT_EQ(report.Columns, (data::TColumnChoice{1, 2, 3, 4, 0}));
  EXPECT_TRUE(report.Warnings.empty());
}

// Appearance holds the class values in file order, Sorted the same values in the order the legend
// must have. A value missing from Sorted would make the rank lookup in the test run off the end.
struct SortCase {
  std::vector<std::string> Appearance, Sorted;
};

// Numbers by value when all are numbers; otherwise text, digit runs by their number.
TEST_F(ClassAndMarkTest, ClassesSortNumbersByValueAndTextInNaturalOrder) {
  const SortCase cases[] = {
      {{"4", "0", "10", "-2", "2.5"}, {"-2", "0", "2.5", "4", "10"}},
      {{"a10", "a2", "b", "a1", "A"}, {"A", "a1", "a2", "a10", "b"}},
      {{"10", "x", "9"}, {"9", "10", "x"}},  // not all numbers: text, 9 before 10
      {{"run7", "run10", "run007"}, {"run007", "run7", "run10"}},  // equal numbers: as plain text
  };
  for (const auto& c : cases) {
    std::string text;
    // There is no header row, so point i of the list carries value i of Appearance.
    for (const std::string& v : c.Appearance) text += "0,0,0," + v + "\n";
    // A load appends to the list. Without this, List[i] below would still be a point of an earlier
    // case.
    List.Clear();
    const data::TLoadReport report = Load(text, ClassColumn("4"));
    std::vector<std::string> sorted;
    for (const TClassEntry& e : report.Legend) sorted.push_back(e.Value);
    EXPECT_EQ(sorted, c.Sorted) << c.Appearance[0];
    for (std::size_t i = 0; i < c.Appearance.size(); ++i) {
      // The rank is the position in Sorted: "a10" comes first in the second case but stands at
      // index 3, so its point must have ClassColor(3).
      const auto rank = std::find(c.Sorted.begin(), c.Sorted.end(), c.Appearance[i]) - c.Sorted.begin();
      EXPECT_EQ(List[i].Color, data::ClassColor(static_cast<std::size_t>(rank))) << c.Appearance[i];
    }
  }
}

// Past the palette every class still gets a colour of its own, by the documented rule.
TEST_F(ClassAndMarkTest, ClassesPastTheSixteenthTakeFurtherColoursOfTheirOwn) {
  std::string text;
  // Counting down makes the file order the reverse of the sorted order, so a colour given by
  // appearance would be noticed: the first row holds 40, which has rank 39.
  for (int i = 40; i >= 1; --i) text += "0,0,0," + std::to_string(i) + "\n";
  const data::TLoadReport report = Load(text, ClassColumn("4"));
  ASSERT_EQ(report.Legend.size(), 40u);
  EXPECT_TRUE(report.Warnings.empty());
  std::vector<TColor> colours;
  for (std::size_t rank = 0; rank < 40; ++rank) {
    EXPECT_EQ(report.Legend[rank].Value, std::to_string(rank + 1));
    EXPECT_EQ(report.Legend[rank].Color, data::ClassColor(rank));
    colours.push_back(data::ClassColor(rank));
  }
  // Ranks start at 0, so 16 is the seventeenth class and the first one past the palette. These two
  // checks pin the sampling positions, so that files keep their colours from one release of the
  // code to the next.
  EXPECT_EQ(data::ClassColor(16), platform::TColorMap("turbo").At(0.5));
  EXPECT_EQ(data::ClassColor(17), platform::TColorMap("turbo").At(0.118034));
  // std::unique only finds equal neighbours, hence the sort. It returns the end just when it
  // dropped nothing.
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());  // no two alike
  EXPECT_EQ(List[0].Color, data::ClassColor(39));
}

// The legends of several loads are those of one load of all their rows.
TEST_F(ClassAndMarkTest, MergedLegendsAreThoseOfOneLoadOfAllTheRows) {
  // Each inner list is one file, given by the class values of its rows. In the first case the
  // merged legend must be a2 with 3 points, a10 with 1, b with 3 and c with 1, so counts add up
  // and colours are dealt anew by the joint order.
  const std::vector<std::vector<std::string>> cases[] = {
      {{"b", "a10", "b"}, {"a2", "b", "a2", "a2"}, {"c"}},
      {{"10", "2"}, {"9", "2"}},  // numbers by value
      {{"10", "9"}, {"x"}},       // not all numbers: text
      {{"1,5", "1,25"}, {"-1"}},  // with the decimal comma
  };
  for (const auto& files : cases) {
    // Only the last case uses the decimal comma. There the order depends on it: as numbers 1,25
    // comes before 1,5, while as text with digit runs 5 would come before 25.
    const bool comma = files[0][0] == "1,5";
    TReadOptions options = ClassColumn("4");
    options.DecimalComma = comma;
    // The semicolon keeps "1,5" in one field. Delimiter and header are both fixed, so that the
    // small files and the joined text are split by the same rules and nothing hangs on detection
    // from one or two rows.
    options.Delimiter = data::TDelimiter::Semicolon;
    options.Header = data::THeader::Absent;
    std::vector<std::vector<TClassEntry>> legends;
    std::string all;
    for (const auto& values : files) {
      std::string text;
      for (const std::string& v : values) text += "0;0;0;" + v + "\n";
      // Each text ends in a line break, so joining them cannot run two rows together.
      all += text;
      List.Clear();
      legends.push_back(Load(text, options).Legend);
    }
    List.Clear();
    EXPECT_EQ(data::MergedLegend(legends, comma), Load(all, options).Legend) << files[0][0];
  }
}

// The inner loop stops below i and so visits each pair once. A class colour must also differ from
// the first 16 entries of a chart's colour table, or a class could be mistaken for points drawn in
// a standard colour.
TEST_F(ClassAndMarkTest, ThePaletteIsDistinctAndFreeOfTheChartsStandardColours) {
  TRot3D chart(nullptr);
  for (std::size_t i = 0; i < data::MaxClasses; ++i) {
    EXPECT_EQ(data::ClassPalette[i], DocumentedPalette[i]) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(data::ClassPalette[i], data::ClassPalette[j]);
    for (int standard = 0; standard < 16; ++standard) EXPECT_NE(data::ClassPalette[i], chart.ColorTable()[standard]);
  }
}

// A colour column of numbers through a colour map: the range of the values unless given,
// a value that is no number in the bad colour, with a warning.
TEST_F(ClassAndMarkTest, ValueColoursMapTheColumnThroughTheScale) {
  TReadOptions options = ClassColumn("4");
  options.ValueColors = data::TValueColors{};
  const data::TLoadReport report = Load("0,0,0,10\n1,1,1,20\n2,2,2,n/a\n3,3,3,15\n", options);
  const platform::TColorMap viridis;
  // The range is 10 to 20, so 10 takes the first entry, 20 the last, and 15, halfway, entry 128.
  // The "n/a" row still gives a point and does not affect the range.
  EXPECT_EQ(Colors(List), (std::vector<TColor>{viridis.Entry(0), viridis.Entry(255), platform::TColorScale::DefaultBad,
                                               viridis.Entry(128)}));
  ASSERT_TRUE(report.ColorScale);
  EXPECT_EQ(report.ColorScale->Low(), 10);
  EXPECT_EQ(report.ColorScale->High(), 20);
  // Value colours replace classes: the same column now yields a scale and no legend.
  EXPECT_TRUE(report.Legend.empty());
  EXPECT_EQ(report.Warnings, (std::vector<std::string>{
                                 "1 value of the colour column is no number: that point is drawn light grey"}));

  List.Clear();
  // A given range of 1 to 100 on a logarithmic scale: 10 is halfway, hence entry 128, where a
  // linear scale would put it about a tenth of the way up. 1000 lies above the range and takes the
  // last entry.
  options.ValueColors = data::TValueColors{"greys_r", std::array<double, 2>{1, 100}, true};
  Load("0,0,0,10\n1,1,1,1000\n", options);
  EXPECT_EQ(Colors(List), (std::vector<TColor>{platform::TColorMap("greys_r").Entry(128),
                                               platform::TColorMap("greys_r").Entry(255)}));
  // A name that belongs to no map must raise an error and not fall back to some other map. The
  // spelling is deliberate.
  options.ValueColors->Map = "virdis";
  EXPECT_THROW(Load("0,0,0,1\n", options), platform::EColorMapName);
}

// Kept values belong to the points that were appended, in their order: a row skipped
// after its colour value was read leaves no value behind, in text and in a point cloud
// alike.
TEST_F(ClassAndMarkTest, KeptValuesAreThoseOfThePointsAppended) {
  struct Case {
    const char* Name;
    std::string Content;
    std::vector<double> Values;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In both files the second row has the mark 300, above the highest code 255, and is skipped with
  // its value 20. The text file also has "n/a", which keeps its point and yields NaN, so a missing
  // value must not shift those after it.
  const Case cases[] = {
      {"text", "x,y,z,v,m\n0,0,0,10,1\n1,1,1,20,300\n2,2,2,n/a,2\n3,3,3,30,3\n", {10, nan, 30}},
      {"ply",
       "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
       "property float v\nproperty float m\nend_header\n0 0 0 10 1\n1 1 1 20 300\n2 2 2 40 2\n3 3 3 30 3\n",
       {10, 40, 30}},
  };
  for (const Case& c : cases) {
    TReadOptions options;
    options.Class = TColumn::Named("v");
    options.Mark = TColumn::Named("m");
    options.SkipBadRows = true;
    options.ValueColors = data::TValueColors{};
    options.ValueColors->KeepValues = true;
    List.Clear();
    const data::TLoadReport report = Load(c.Content, options);
    // An ASSERT, since the loop below indexes report.Values by the expected length.
    ASSERT_EQ(report.Values.size(), c.Values.size()) << c.Name;
    for (std::size_t i = 0; i < c.Values.size(); ++i) {
      // NaN is not equal to itself, so a pair of NaNs needs its own test.
      EXPECT_TRUE(report.Values[i] == c.Values[i] || (std::isnan(report.Values[i]) && std::isnan(c.Values[i])))
          << c.Name << " " << i;
      // The point's colour must be what the reported scale gives for its kept value, which ties
      // the list, the values and the scale together row by row.
      EXPECT_EQ(List[i].Color, (*report.ColorScale)(c.Values[i])) << c.Name << " " << i;
    }
    EXPECT_EQ(report.ColorScale->Low(), 10) << c.Name;
    // Name is a char pointer, and == on two of those would compare addresses, hence the
    // std::string.
    EXPECT_EQ(report.ColorScale->High(), c.Name == std::string("ply") ? 40 : 30) << c.Name;
  }
  // Without being asked, the report keeps none.
  List.Clear();
  TReadOptions options = ClassColumn("4");
  options.ValueColors = data::TValueColors{};
  EXPECT_TRUE(Load("0,0,0,1\n1,1,1,2\n", options).Values.empty());
}

TEST_F(ClassAndMarkTest, AMarkColumnGivesEachPointItsCode) {
  TReadOptions options;
  options.Mark = TColumn::Named("mark");
  // 255.0 is written with a decimal point but is a whole number, so it counts as the code 255.
  const data::TLoadReport report = Load("x,y,z,mark\n1,2,3,5\n4,5,6,65\n7,8,9,0\n10,11,12,255.0\n", options);
  EXPECT_EQ(Marks(List), (std::vector<int>{5, 65, 0, 255}));
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
  EXPECT_EQ(report.Columns, (data::TColumnChoice{1, 2, 3, 0, 4}));
}

class SkipBadRowsTest : public DataFiles {
 protected:
  // With the default options a bad row ends the load with an error; these options make it skip the
  // row and go on.
  static TReadOptions Skipping() {
    TReadOptions options;
    options.SkipBadRows = true;
    return options;
  }
};

TEST_F(SkipBadRowsTest, LeavesThemOutAndReportsHowManyAndTheFirst) {
  const data::TLoadReport report = Load("x,y,z\n1,2,3\nbad,2,3\n4,5,6\n7,,9\n8,9\n10,11,12\n", Skipping());
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}, {10, 11, 12}}));
  EXPECT_EQ(report.RowsRead, 3u);
  EXPECT_EQ(report.RowsSkipped, 3u);
  std::vector<std::string> first;
  for (const std::string& message : report.FirstSkipped) first.push_back(Relative(message));
  // The two numbers are line and character, both from 1. In "7,,9" the empty field starts at
  // character 3; in "8,9" the row ends at character 4, where the third value is missing.
  EXPECT_EQ(first, (std::vector<std::string>{
                       R"(data.txt:3:1: expected a number for x (column 1, "x"), found "bad")",
                       R"(data.txt:5:3: expected a number for y (column 2, "y"), found an empty field)",
                       R"(data.txt:6:4: expected a value for z (column 3, "z"), found the end of the row after 2 fields)"}));
  ASSERT_EQ(report.Warnings.size(), 1u);
  // The warning is a count, then ": ", then the first message. The first ": " is the one to cut
  // at, as the message only starts after it; Relative is given the message alone.
  EXPECT_EQ(Relative(report.Warnings[0].substr(report.Warnings[0].find(": ") + 2)),
            R"(data.txt:3:1: expected a number for x (column 1, "x"), found "bad")");
  EXPECT_EQ(report.Warnings[0].substr(0, report.Warnings[0].find(": ")), "3 bad rows skipped, the first");
}

// A count of one is said in the singular, with its verb.
TEST_F(SkipBadRowsTest, OneBadRowAndOneNonFinitePointAreSaidInTheSingular) {
  // The row with nan is no bad row: NaN is read as a number and the point is kept. So the file
  // gives two separate warnings, the skipped row first.
  const data::TLoadReport report = Load("x,y,z\n1,2,3\nbad,2,3\nnan,5,6\n", Skipping());
  ASSERT_EQ(report.Warnings.size(), 2u);
  EXPECT_EQ(report.Warnings[0].substr(0, report.Warnings[0].find(": ")), "1 bad row skipped, the first");
  EXPECT_EQ(report.Warnings[1], "1 point has a coordinate that is NaN or infinite: it is kept but not drawn");
}

// The line of each point is where the user finds it in the file: after the comment, the
// header, a blank line and a skipped row.
TEST_F(SkipBadRowsTest, PointsKeepTheLinesTheyWereReadFrom) {
  const data::TLoadReport report = Load("# logger 2\nx,y,z\n1,2,3\n4,5,6\n\nbad,1,1\n7,8,9\n", Skipping());
  EXPECT_EQ(report.Lines, (std::vector<data::TLineRun>{{0, 3}, {2, 7}}));
  EXPECT_EQ(report.LineOf(0), 3u);
  EXPECT_EQ(report.LineOf(1), 4u);
  EXPECT_EQ(report.LineOf(2), 7u);
}

TEST_F(SkipBadRowsTest, DescribesOnlyTheFirstFewButCountsAll) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "1,2,3\n";
  for (int i = 0; i < 8; ++i) text += "x,2,3\n";
  const data::TLoadReport report = Load(text, Skipping());
  EXPECT_EQ(report.RowsRead, 10u);
  EXPECT_EQ(report.RowsSkipped, 8u);
  EXPECT_EQ(report.FirstSkipped.size(), data::MaxReportedSkips);
  EXPECT_EQ(Relative(report.FirstSkipped.back()), R"(data.txt:15:1: expected a number for x (column 1), found "x")");
}

TEST_F(SkipBadRowsTest, ABrokenFileStructureStillStopsTheLoad) {
  // An unclosed quote would swallow the rest of the file into one row.
  EXPECT_EQ(LoadError("1,2,3\n\"4,5,6\n7,8,9\n", Skipping()),
            "data.txt:2:1: expected a closing quote for the field that starts here, found the end of the file");
  // The first row was good, yet it must not stay behind: a load that fails adds nothing.
  EXPECT_TRUE(List.Empty());
}

// A file of several blocks with rows of every shape; the points follow from the row index.
class LongFileTest : public DataFiles {
 protected:
  // Must be large enough for File() to exceed the 3 MiB that the block test asserts.
  static constexpr int Rows = 120000;

  // The periods 3, 7, 11 and 13 have no common factor, so each combination of line ending, quoted
  // label, comment and blank line turns up within 3003 rows. ExpectedLines repeats the rules for
  // extra lines and must change along with this method.
  static std::string Row(int i) {
    const std::string end = i % 3 == 0 ? "\r\n" : "\n";
    std::string row;
    if (i % 11 == 0) row += "# comment " + std::to_string(i) + end;
    if (i % 13 == 0) row += end;
    // Row 7 gets a label that holds a line break, a comma and doubled quotes. Read back, it is the
    // word multi, a line break, then line, "7" with its quotes.
    const std::string label = i % 7 == 0 ? "\"multi\nline, \"\"" + std::to_string(i) + "\"\"\"" : "row" + std::to_string(i);
    return row + label + "," + std::to_string(i) + "," + std::to_string(i) + ".5,-" + std::to_string(i) + end;
  }
  std::string File() {
    std::string text = "label,x,y,z\n";
    for (int i = 0; i < Rows; ++i) text += Row(i);
    return text;
  }
  static std::vector<Point> Expected() {
    std::vector<Point> points;
    // Whole numbers and halves of this size are exact in a double, so the points can be compared
    // for equality.
    for (int i = 0; i < Rows; ++i) points.push_back({double(i), i + 0.5, -double(i)});
    return points;
  }
  // The line each row starts on, counted as Row writes them: the header is line 1.
  static std::vector<std::uint64_t> ExpectedLines() {
    std::vector<std::uint64_t> lines;
    std::uint64_t line = 2;
    for (int i = 0; i < Rows; ++i) {
      line += (i % 11 == 0) + (i % 13 == 0);  // a comment, a blank line
      lines.push_back(line);
      line += i % 7 == 0 ? 2 : 1;  // a quoted line break
    }
    return lines;
  }
};

TEST_F(LongFileTest, RowsCrossingBlockBoundariesAreReadWhole) {
  const std::string text = File();
  // Guards the premise: a file that fits in one block would pass without testing a boundary.
  ASSERT_GT(text.size(), 3u << 20);
  const data::TLoadReport report = Load(text);
  EXPECT_EQ(report.RowsRead, std::uint64_t{Rows});
  EXPECT_EQ(Points(List), Expected());
}

TEST_F(LongFileTest, EachPointKnowsTheLineItWasReadFrom) {
  const data::TLoadReport report = Load(File());
  const std::vector<std::uint64_t> expected = ExpectedLines();
  std::vector<std::uint64_t> lines;
  for (std::uint64_t i = 0; i < report.RowsRead; ++i) lines.push_back(report.LineOf(i));
  EXPECT_EQ(lines, expected);
}

TEST_F(LongFileTest, AFieldLongerThanABlockIsReadWhole) {
  // One quoted field of 3 MiB. The short row after it shows that reading resumes at the right
  // place.
  const std::string big(3u << 20, 'q');
  Load("label,x,y,z\n\"" + big + "\",1,2,3\nshort,4,5,6\n");
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(LongFileTest, ProgressRisesToTheFileSize) {
  const std::string path = Write("long.csv", File());
  const std::uint64_t size = std::filesystem::file_size(path);
  std::vector<std::uint64_t> read;
  TReadOptions options;
  options.Progress = [&](std::uint64_t bytes, std::uint64_t total) {
    EXPECT_EQ(total, size);
    read.push_back(bytes);
  };
  data::ReadFile(path, List, options);
  // More than two calls show that progress comes during the load and not just at its end. It also
  // makes read.back() valid.
  ASSERT_GT(read.size(), 2u);
  EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
  EXPECT_EQ(read.back(), size);
}

TEST_F(LongFileTest, ACancelledLoadRaisesAndLeavesTheListAsItWas) {
  const std::string path = Write("long.csv", File());
  // A point from before the load, so that the test can tell a list left alone from one that was
  // emptied.
  List.AddMarkedPoint(1, 1, 1, platform::clRed, 2);
  std::stop_source stop;
  TReadOptions options;
  options.Stop = stop.get_token();
  int calls = 0;
  options.Progress = [&](std::uint64_t, std::uint64_t) {
    // The stop is requested from inside the second call, when the load is under way. The count
    // must stay at 2, so the load has to notice the request before it reports progress again.
    if (++calls == 2) stop.request_stop();
  };
  EXPECT_THROW(data::ReadFile(path, List, options), data::ELoadCancelled);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 1, 1}}));
}

// Plain lines are read by a quicker path than lines with quotes, blanks or faults; a mark
// column sends every line down the careful path. Both must give the same points and
// faults for lines of every form.
TEST_F(LongFileTest, PlainLinesGiveWhatTheCarefulPathGives) {
  // A fixed seed gives the same file on each run. The standard fixes the output of mt19937 but not
  // that of its distributions, which is why the forms are picked with %.
  std::mt19937 random(5);
  const std::vector<std::string> forms = {"1.5",   "-2",   "+3.25", "1e3",  "-4.5E-2", ".5",    "nan",  "-inf",
                                          " 6",    "7 ",   "\"8\"",  "",     "x",       "1e999", "0x1",  "9;5",
                                          "1.2.3", "Inf",  "1e",    "-0",   "+-1",     "12345678901234567890"};
  // Blank and comment lines give no points but move the line numbers, which the comparison of
  // Lines and FirstSkipped relies on.
  const std::vector<std::string> ends = {"\n", "\r\n", "\n\n", "\n# note\n"};
  std::string text = "x,y,z,mark\n";
  for (int row = 0; row < 3000; ++row) {
    for (int c = 0; c < 3; ++c) text += forms[random() % forms.size()] + ",";
    // The mark is a plain 0 in each row, so the careful load never has a reason of its own to skip
    // a row.
    text += "0" + ends[random() % ends.size()];
  }
  TReadOptions plain;
  plain.SkipBadRows = true;
  TReadOptions careful = plain;
  careful.Mark = TColumn::AtIndex(4);
  const data::TLoadReport quick = Load(text, plain);
  // Copied now, because the list is cleared for the second load.
  const std::vector<Point> quickPoints = Points(List);
  List.Clear();
  const data::TLoadReport slow = Load(text, careful);
  EXPECT_EQ(quickPoints, Points(List));
  EXPECT_EQ(quick.RowsRead, slow.RowsRead);
  EXPECT_EQ(quick.RowsSkipped, slow.RowsSkipped);
  EXPECT_EQ(quick.FirstSkipped, slow.FirstSkipped);
  EXPECT_EQ(quick.Lines, slow.Lines);
  // Two loads that read nothing, or skipped nothing, would also agree; these bounds make sure that
  // both outcomes were compared in number.
  EXPECT_GT(quick.RowsRead, 100u);
  EXPECT_GT(quick.RowsSkipped, 100u);
}

class ChartLoadTest : public DataFiles {};

TEST_F(ChartLoadTest, PointsAppendedToAChartScaleAsThoseGivenOneByOne) {
  // The commas are decimal, so the fields must be split at the semicolons: 2,5 is 2.5 and 1e1 is
  // 10, as added by hand below.
  const std::string text = "x;y;z\n0;0;0\n10;-4;2,5\n3;8;1e1\n";
  TReadOptions options;
  options.DecimalComma = true;
  TRot3D loaded(nullptr), byHand(nullptr);
  // Both charts start with a point whose x lies below those in the file, so the scaling has to
  // cover old and loaded points together.
  loaded.AddMarkedPoint(-5, 5, 5, 0);
  byHand.AddMarkedPoint(-5, 5, 5, 0);
  data::ReadFile(Write("cloud.csv", text), loaded, options);
  byHand.AddMarkedPoint(0, 0, 0, 0);
  byHand.AddMarkedPoint(10, -4, 2.5, 0);
  byHand.AddMarkedPoint(3, 8, 10, 0);
  loaded.MakeVisible();
  byHand.MakeVisible();
  EXPECT_EQ(loaded.ItemCount(), 4u);
  EXPECT_EQ(loaded.ItemX(), byHand.ItemX());
  EXPECT_EQ(loaded.ItemY(), byHand.ItemY());
  EXPECT_EQ(loaded.ItemZ(), byHand.ItemZ());
  EXPECT_EQ(loaded.ItemMark(), byHand.ItemMark());
  for (std::size_t i = 0; i < 4; ++i)  // the loaded points keep their own colour
    EXPECT_EQ(loaded.ItemFlags()[i], i == 0 ? byHand.ItemFlags()[i] : (dkMark | OwnColorFlag)) << i;
}

TEST_F(ChartLoadTest, AFailedLoadLeavesTheChartsListAsItWas) {
  TRot3D chart(nullptr);
  chart.AddMarkedPoint(1, 2, 3, 4);
  // The first row is good and the second fails. Its point must not reach the chart either.
  EXPECT_THROW(data::ReadFile(Write("bad.csv", "1,2,3\n4,5,x\n"), chart), data::EDataError);
  EXPECT_EQ(Points(chart.DataList()), (std::vector<Point>{{1, 2, 3}}));
}

class PreviewTest : public DataFiles {};

TEST_F(PreviewTest, ShowsTheFirstRowsSplitWithWhatWasDetected) {
  const std::string path = Write("p.tsv", "# sensor log\nname\tx\ty\tz\n\"a\tb\"\t1\t2\t3\nc\t4\t5\t6\t7\nd\t8\t9\t10\n");
  const data::TPreview preview = data::PreviewFile(path, {}, 2);
  EXPECT_EQ(preview.Format, data::TFormat::Text);
  EXPECT_EQ(preview.Delimiter, data::TDelimiter::Tab);
  EXPECT_TRUE(preview.HasHeader);
  EXPECT_EQ(preview.ColumnNames, (std::vector<std::string>{"name", "x", "y", "z"}));
  ASSERT_EQ(preview.Rows.size(), 2u);
  EXPECT_EQ(preview.Rows[0].Line, 3u);
  EXPECT_EQ(preview.Rows[0].Fields, (std::vector<std::string>{"a\tb", "1", "2", "3"}));
  EXPECT_EQ(preview.Rows[1].Line, 4u);
  EXPECT_EQ(preview.Rows[1].Fields, (std::vector<std::string>{"c", "4", "5", "6", "7"}));
  // The widest row shown decides, not the header with its four names.
  EXPECT_EQ(preview.ColumnCount, 5u);
  EXPECT_EQ(preview.Columns, (data::TColumnChoice{2, 3, 4, 0, 0}));
  EXPECT_EQ(preview.ColumnProblem, "");
}

TEST_F(PreviewTest, TellsWhyTheColumnsCannotBeChosen) {
  const std::string path = Write("p.csv", "a,b,c\n1,2,3\n");
  TReadOptions options;
  // The header has no such name. A preview does not throw for this: it puts the message a dialog
  // can show into ColumnProblem and still returns the rows, so the user can pick another column.
  options.Z = TColumn::Named("depth");
  const data::TPreview preview = data::PreviewFile(path, options);
  EXPECT_EQ(Relative(preview.ColumnProblem),
            R"(p.csv:1:1: expected one of the header's names for z ("a", "b", "c"), found "depth")");
  EXPECT_EQ(preview.Rows.size(), 1u);
}

}  // namespace
}  // namespace rot3d::testing
