// How a table's layout is told, and what breaks it: a delimiter chosen so that every row
// splits alike, a row that splits otherwise refused with the delimiter and a hint, a
// pandas index column passed over, a header below a preamble.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataTest.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TDelimiter;
using data::TReadOptions;

// An orbital-elements table: tab-separated, its name column holding a blank in some rows.
// Row r (from 0) is  name, a = r + 0.5, e = 0.25, i = r / 4, and a count of 3.
std::string OrbitRow(int r, bool blankInName) {
  const std::string name = blankInName ? "Comet " + std::to_string(r) : "Asteroid" + std::to_string(r);
  return name + "\t" + std::to_string(r) + ".5\t0.25\t" + std::to_string(r / 4.0) + "\t3\n";
}

std::string Orbits(int rows, int blankEvery, int firstBlank) {
  std::string text = "name\ta\te\ti\tn\n";
  for (int r = 0; r < rows; ++r) text += OrbitRow(r, r >= firstBlank && (r - firstBlank) % blankEvery == 0);
  return text;
}

class TableLayoutTest : public DataFiles {};

// A blank splits the rows of one name into a field more: under blanks the rows differ, so
// the tab, which splits every row into five fields, is the delimiter.
TEST_F(TableLayoutTest, TheDelimiterIsTheOneUnderWhichEveryRowSplitsAlike) {
  const auto report = Load(Orbits(100, 10, 63));
  EXPECT_EQ(report.Delimiter, TDelimiter::Tab);
  ASSERT_EQ(List.Size(), 100u);
  EXPECT_EQ(Points(List)[63], (Point{63.5, 0.25, 63 / 4.0}));  // line 65: a named "Comet 63"
}

// Beyond the first block, where the detection did not look, a row of another number of
// fields is refused with its line, the delimiter and the one that splits every row alike.
TEST_F(TableLayoutTest, ARowFarDownThatSplitsOtherwiseIsAnErrorWithAHint) {
  // Blank-separated rows with no text column, then a row with a blank more.
  std::string text = "a b c d\n";
  for (int r = 0; text.size() < (std::size_t{3} << 20); ++r) text += std::to_string(r) + " 1 2 3\n";
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  text += "7 8 9 10 11\n";
  EXPECT_EQ(LoadError(text), "data.txt:" + std::to_string(lines + 1) +
                                 ":1: this row has 5 blank-separated fields, the file's rows have 4; --delimiter blanks "
                                 "reads the rows as they split");
  EXPECT_TRUE(List.Empty());

  // Where tab and blanks split the first block alike, the tab is taken: a name with a
  // blank far down still gives its numbers.
  std::string orbits = "name\ta\te\ti\tn\n";
  for (int r = 0; orbits.size() < (std::size_t{3} << 20); ++r) orbits += OrbitRow(r, false);
  orbits += OrbitRow(1, true);
  TDataList list;
  const auto report = data::ReadFile(Write("orbits.tsv", orbits), list);
  EXPECT_EQ(report.Delimiter, TDelimiter::Tab);
  EXPECT_EQ(Points(list).back(), (Point{1.5, 0.25, 0.25}));

  // Where the rows are comma-separated and a semicolon splits them alike too, the hint
  // names it.
  std::string csv = "x,y,z,w\n";
  for (int r = 0; csv.size() < (std::size_t{3} << 20); ++r) csv += "1,2,3,4;5\n";
  const std::size_t csvLines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n'));
  csv += "1,2,3,4,5\n";
  EXPECT_EQ(LoadError(csv), "data.txt:" + std::to_string(csvLines + 1) +
                                ":1: this row has 5 comma-separated fields, the file's rows have 4; try --delimiter "
                                "semicolon");
}

TEST_F(TableLayoutTest, ARowThatSplitsOtherwiseIsReadAsSplitWhenTheUserChoseTheDelimiter) {
  std::string text = "1 2 3\n";
  for (int r = 0; text.size() < (std::size_t{3} << 20); ++r) text += "1 2 3\n";
  text += "4 5 6 7\n";
  TReadOptions chosen;
  chosen.Delimiter = TDelimiter::Blanks;
  const auto report = Load(text, chosen);
  EXPECT_EQ(Points(List).back(), (Point{4, 5, 6}));
  List.Truncate(0);
  TReadOptions skip;
  skip.SkipBadRows = true;
  const auto skipped = Load(text, skip);
  EXPECT_EQ(skipped.RowsSkipped, 1u);
  EXPECT_EQ(skipped.RowsRead, report.RowsRead - 1);
}

TEST_F(TableLayoutTest, AnUnnamedIndexColumnIsPassedOverAndSaid) {
  const std::string pandas = ",x,y,z\n0,1.5,2,3\n1,4,5,6\n2,7,8,9\n";
  const auto report = Load(pandas);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1.5, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  EXPECT_TRUE(report.IndexColumn);
  EXPECT_EQ((std::vector<std::size_t>{report.Columns.X, report.Columns.Y, report.Columns.Z}),
            (std::vector<std::size_t>{2, 3, 4}));
  ASSERT_FALSE(report.Warnings.empty());
  EXPECT_NE(report.Warnings.front().find("column 1"), std::string::npos);

  // Kept when asked, chosen by number, and never taken for a column with a name or one
  // that does not count the rows.
  for (const auto& [text, options, x] : std::vector<std::tuple<std::string, TReadOptions, double>>{
           {pandas, [] { TReadOptions o; o.KeepIndexColumn = true; return o; }(), 0},
           {pandas, ColumnOptions("1", "2", "3"), 0},
           {"id,x,y,z\n0,1.5,2,3\n1,4,5,6\n", {}, 0},
           {",x,y,z\n5,1.5,2,3\n6,4,5,6\n", {}, 5},
       }) {
    TDataList list;
    const auto kept = data::ReadFile(Write("kept.csv", text), list, options);
    EXPECT_FALSE(kept.IndexColumn) << text;
    EXPECT_EQ(Points(list).front().X, x) << text;
  }
}

TEST_F(TableLayoutTest, AHeaderLineBelowAPreambleNamesTheColumns) {
  const std::string text = "Instrument 7, run 3\nexported 2027-01-02; units: m\n\nx;y;z\n1;2;3\n4;5;6\n";
  TReadOptions options;
  options.HeaderLine = 4;
  options.X = TColumn::Named("z");
  const auto report = Load(text, options);
  EXPECT_EQ(report.ColumnNames, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(report.Delimiter, TDelimiter::Semicolon);
  EXPECT_EQ(Points(List), (std::vector<Point>{{3, 1, 2}, {6, 4, 5}}));
  EXPECT_EQ(report.LineOf(0), 5u);

  options.HeaderLine = 3;
  EXPECT_EQ(LoadError(text, options), "data.txt:3:1: expected the header on this line, found a blank or comment line");
  options.HeaderLine = 40;
  EXPECT_EQ(LoadError(text, options), "data.txt:7:1: expected the header on line 40, found the end of the file");
  const auto preview = data::PreviewFile(Dir / "data.txt", [] { TReadOptions o; o.HeaderLine = 4; return o; }());
  EXPECT_EQ(preview.ColumnNames, (std::vector<std::string>{"x", "y", "z"}));
  ASSERT_EQ(preview.Rows.size(), 2u);
  EXPECT_EQ(preview.Rows[0].Line, 5u);
}

TEST_F(TableLayoutTest, ThePreviewSaysHowManyFieldsTheLayoutExpects) {
  Write("data.txt", "x,y,z\n1,2,3\n4,5,6\n");
  EXPECT_EQ(data::PreviewFile(Dir / "data.txt").FieldCount, 3u);
  TReadOptions chosen;
  chosen.Delimiter = TDelimiter::Comma;
  EXPECT_EQ(data::PreviewFile(Dir / "data.txt", chosen).FieldCount, 0u);

  // Where the first block's rows split unevenly, the first that breaks the layout is shown
  // after the first rows, however far below them it lies.
  std::string ragged = "x,y,z\n";
  for (int r = 0; r < 60; ++r) ragged += r == 44 ? "1,2,3,4\n" : "1,2,3\n";
  Write("ragged.txt", ragged);
  const auto preview = data::PreviewFile(Dir / "ragged.txt");
  EXPECT_EQ(preview.FieldCount, 0u);
  EXPECT_EQ(preview.Break, (data::TLayoutBreak{46, 4, 3}));
  ASSERT_EQ(preview.Rows.size(), data::DefaultPreviewRows + 1);
  EXPECT_EQ(preview.Rows.back().Line, 46u);
  EXPECT_EQ(preview.Rows.back().Fields.size(), 4u);
}

}  // namespace
}  // namespace rot3d::testing
