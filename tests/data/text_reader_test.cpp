// Delimited text files as people's tools write them, each with the points it must give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataTest.h"
#include "../ParamName.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TDelimiter;
using data::TReadOptions;

constexpr double Inf = std::numeric_limits<double>::infinity();
// Expected points below hold NaN, so they can match only if Point's comparison counts NaN as equal
// to NaN, which plain double comparison does not.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Changes only how numbers are read; the delimiter is still detected unless a case sets it as
// well.
TReadOptions DecimalComma() {
  TReadOptions options;
  options.DecimalComma = true;
  return options;
}

// Points serves twice: its contents are compared with the list and its size with the number of
// rows read. Delimiter and Header are checked in every case, also where the options fix one of
// them.
struct TextCase {
  std::string Name;
  std::string Text;
  std::vector<Point> Points;
  TDelimiter Delimiter;  // as detected
  bool Header;           // as detected
  TReadOptions Options = {};
};

// Failing cases are shown by name, since the texts hold line breaks, carriage returns and quotes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.Name; }

// Comments, blank lines and the header give no points. An axis without a given column takes the
// first numeric column still free, so a leading text column is passed over. In the last case the
// commas give 1 field in the header and 2 in the row, while the semicolons give 4 in both and win.
// A single row 0,1,2,3 under an empty first name is read as plain data, so x is 0.
const TextCase TextCases[] = {
    {"CommaWithHeader", "x,y,z\n1,2,3\n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"CommaNoHeaderNoFinalLineBreak", "1,2,3\n4,5,6", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, false},
    {"Semicolon", "a;b;c\n1;2;3\n", {{1, 2, 3}}, TDelimiter::Semicolon, true},
    {"Tab", "1\t2\t3\n-4\t5.5\t6e1\n", {{1, 2, 3}, {-4, 5.5, 60}}, TDelimiter::Tab, false},
    {"AlignedBlanks", "   x    y    z\n 1.0  2.0  3.0\n10.0 20.0 30.0\n", {{1, 2, 3}, {10, 20, 30}},
     TDelimiter::Blanks, true},
    {"BlanksAndTabsMixed", "1 \t 2\t\t3\n4  5 6\n", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Blanks, false},
    {"BlanksAroundCommas", "1 , 2 ,3\n 4,5 , 6 \n", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, false},
    {"CommentsAndBlankLines", "# exported by a logger\n\nx,y,z\n# first run\n1,2,3\n   \n  # indented\n4,5,6\n\n",
     {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"Crlf", "x,y,z\r\n1,2,3\r\n4,5,6\r\n", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"OldMacCarriageReturnsWithHeader", "x,y,z\r1,2,3\r4,5,6\r", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"OldMacCarriageReturnsNoHeader", "1;2;3\r\r4;5;6", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Semicolon, false},
    {"ByteOrderMark", "\xEF\xBB\xBFx;y;z\r\n1;2;3\r\n", {{1, 2, 3}}, TDelimiter::Semicolon, true},
    {"QuotedEverything", "\"x\",\"y\",\"z\"\n\"1\",\"2\",\"3\"\n", {{1, 2, 3}}, TDelimiter::Comma, true},
    {"QuotedTextWithDelimiter", "name,x,y,z\n\"Smith, J.\",1,2,3\n\"Doe, A.\",4,5,6\n", {{1, 2, 3}, {4, 5, 6}},
     TDelimiter::Comma, true},
    {"QuotedTextWithLineBreakAndQuotes", "note,x,y,z\n\"two\r\nlines, \"\"quoted\"\"\",1,2,3\nplain,4,5,6\n",
     {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"QuotedFieldsOnBlanks", "\"sample a\" 1 2 3\n\"sample b\" 4 5 6\n", {{1, 2, 3}, {4, 5, 6}},
     TDelimiter::Blanks, false},
    {"DecimalCommaSemicolon", "x;y;z\n1,5;-2,25;3\n", {{1.5, -2.25, 3}}, TDelimiter::Semicolon, true,
     DecimalComma()},
    {"DecimalCommaTab", "1,5\t2\t3,75\n", {{1.5, 2, 3.75}}, TDelimiter::Tab, false, DecimalComma()},
    {"DecimalCommaQuotedInCommaFile", "\"1,5\",\"2,5\",\"3,5\"\n", {{1.5, 2.5, 3.5}}, TDelimiter::Comma, false,
     [] {
       // The comma is both decimal mark and delimiter here, and the quotes tell them apart: in
       // "1,5","2,5","3,5" the quoted commas belong to the numbers and the two bare ones split the
       // row into 1.5, 2.5 and 3.5.
       TReadOptions o = DecimalComma();
       o.Delimiter = TDelimiter::Comma;
       return o;
     }()},
    {"RowsMissingUnusedColumns", "x,y,z,label,weight\n1,2,3\n4,5,6,a\n7,8,9,b,1\n", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
     TDelimiter::Comma, true},
    {"RowsWithExtraColumns", "x,y,z\n1,2,3,99\n4,5,6,99,98\n", {{1, 2, 3}, {4, 5, 6}}, TDelimiter::Comma, true},
    {"TextColumnFirstDefaultsToNumericOnes", "name,a,b,c\nfoo,1,2,3\nbar,4,5,6\n", {{1, 2, 3}, {4, 5, 6}},
     TDelimiter::Comma, true},
    {"UnnamedIndexColumnAsPandasWritesIt", ",x,y,z\n0,1,2,3\n", {{0, 1, 2}}, TDelimiter::Comma, true},
    {"ColumnsByName", "t,z,y,x\n0,3,2,1\n", {{1, 2, 3}}, TDelimiter::Comma, true, ColumnOptions("x", "y", "z")},
    {"ColumnsByNameIgnoringCase", "X,Y,Z\n1,2,3\n", {{1, 2, 3}}, TDelimiter::Comma, true, ColumnOptions("x", "y", "z")},
    {"ColumnsByIndex", "1,2,3,4\n5,6,7,8\n", {{4, 2, 1}, {8, 6, 5}}, TDelimiter::Comma, false,
     ColumnOptions("4", "2", "1")},
    {"OneAxisGivenOthersDefault", "a,b,c,d\n1,2,3,4\n", {{3, 1, 2}}, TDelimiter::Comma, true, [] {
       // x takes column 3, then y and z take the first numeric columns left, 1 and 2, so the row
       // 1,2,3,4 becomes the point (3, 1, 2).
       TReadOptions o;
       o.X = TColumn::AtIndex(3);
       return o;
     }()},
    {"NumberForms", "+1.5e+2,-2E-1,.5\n0x10,1,2\n", {{150, -0.2, 0.5}}, TDelimiter::Comma, false, [] {
       // Without skipping, the second row would fail the whole load. With it, only the first row
       // counts, which is the one point the case expects.
       TReadOptions o;
       o.SkipBadRows = true;  // 0x10 is no decimal number
       return o;
     }()},
    {"NonFiniteValuesAreKept", "x,y,z\nnan,inf,-Infinity\n1,NaN,INF\n", {{NaN, Inf, -Inf}, {1, NaN, Inf}},
     TDelimiter::Comma, true},
    {"PlainAndUnusualLinesMixed", "x,y,z\n1,2,3\n+4,5,6\n7, 8,9\n10,11,12 \n13,14,15\r\n16,17,18",
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}}, TDelimiter::Comma, true},
    {"QuotesOutsideTheChosenColumns",
     "a,b,c,d,e\n1,\"x, y\",2,3,\"late, \"\"quote\"\"\"\n4,skip,5,6,\"two\nlines\"\n7,z,8,9,end\n",
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, TDelimiter::Comma, true, ColumnOptions("1", "3", "4")},
    {"OneColumnForTwoAxes", "5;6\n7;8\n", {{5, 5, 6}, {7, 7, 8}}, TDelimiter::Semicolon, false, ColumnOptions("1", "1", "2")},
    {"SemicolonFileWithTextUsingCommas", "label;x;y;z\nup, left;1;2;3\n", {{1, 2, 3}}, TDelimiter::Semicolon, true},
};

class TextFileTest : public DataFiles, public ::testing::WithParamInterface<TextCase> {};

// Each case checks the points and also what was detected, because a wrong delimiter or header
// guess can still happen to give the right points.
TEST_P(TextFileTest, GivesItsPoints) {
  const TextCase& c = GetParam();
  const data::TLoadReport report = Load(c.Text, c.Options);
  EXPECT_EQ(Points(List), c.Points);
  EXPECT_EQ(report.Delimiter, c.Delimiter);
  EXPECT_EQ(report.HasHeader, c.Header);
  // Counts the rows that became points: comment lines, blank lines, the header and skipped rows
  // are left out.
  EXPECT_EQ(report.RowsRead, c.Points.size());
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileTest, ::testing::ValuesIn(TextCases),
                         rot3d::testing::CaseName);

class TextReportTest : public DataFiles {};

TEST_F(TextReportTest, NamesTheHeadersColumnsAndTheColumnsTaken) {
  // The byte order mark must not become part of the first name, and the comma inside the quotes
  // must not split the second one, which would shift the columns after it.
  const data::TLoadReport report = Load("\xEF\xBB\xBFid,\"size, mm\",x,y,z\n1,2,3,4,5\n");
  EXPECT_EQ(report.ColumnNames, (std::vector<std::string>{"id", "size, mm", "x", "y", "z"}));
  // The first three numeric columns, as documented, even when later ones are named x, y, z.
  EXPECT_EQ(report.Columns, (data::TColumnChoice{1, 2, 3, 0, 0}));
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}}));
}

TEST_F(TextReportTest, CountsPointsWithNonFiniteCoordinatesAndWarns) {
  // Counting is by point, not by row read: all three rows are read and kept, and the second and
  // third each have one coordinate that is not finite.
  const data::TLoadReport report = Load("1,2,3\nnan,2,3\n1,inf,3\n");
  EXPECT_EQ(report.RowsRead, 3u);
  EXPECT_EQ(report.NonFinite, 2u);
  EXPECT_EQ(report.Warnings,
            (std::vector<std::string>{"2 points have a coordinate that is NaN or infinite: they are kept but not drawn"}));
}

// A file of one line is read as a header (any text field makes a lone row one), so a
// stray binary or one-line file ends here rather than in an empty picture.
TEST_F(TextReportTest, AFileWithoutDataRowsIsRefusedUnlessEmptyIsAllowed) {
  const struct {
    std::string Text, Message;
  } cases[] = {
      {"", "data.txt:1:1: expected a data row, found the end of the file"},
      {"# only a comment\n\n", "data.txt:3:1: expected a data row, found the end of the file"},
      {"x,y,z\n", "data.txt:1:6: expected a data row after the header line, found the end of the file"},
      {"x,y,z\r\n\n  \n", "data.txt:1:6: expected a data row after the header line, found the end of the file"},
      {"{\"width\": 100, \"items\": []}", "data.txt:1:28: expected a data row after the header line, found the end of the file"},
  };
  TReadOptions allowEmpty;
  allowEmpty.AllowEmpty = true;
  // Each text is loaded twice, first refused and then with empty files allowed, where the same
  // lack of rows becomes a warning and a count of 0.
  for (const auto& c : cases) {
    EXPECT_EQ(LoadError(c.Text), c.Message);
    const data::TLoadReport report = Load(c.Text, allowEmpty);
    EXPECT_EQ(report.RowsRead, 0u);
    EXPECT_EQ(report.Warnings, (std::vector<std::string>{"the file holds no data rows"}));
  }
  // Checked once after all cases, as neither the refused loads nor the allowed ones may add a
  // point.
  EXPECT_TRUE(List.Empty());
}

// How many lines a line end makes: CR CR LF and LF CR end a line and a blank one.
std::uint64_t LinesOf(const std::string& end) { return end == "\r\r\n" || end == "\n\r" ? 2 : 1; }

// Lone CRs, CR LF and LF anywhere in a file, plain lines and quoted ones: the points, the
// column choice and the lines of the file written with line feeds alone.
TEST_F(TextReportTest, LineEndsOfEveryKindMixedAnyWayReadAsTheCleanFile) {
  // The first column is text in every row, so x, y and z fall on columns 2 to 4. Plain and quoted
  // rows alternate so that line ends are met after both kinds.
  const std::vector<std::string> lines = {"id,x,y,z", "a,1,2,3", "\"b\",4,5,6", "c,7,8,9", "\"d\",10,11,12"};
  const std::vector<std::vector<std::string>> endings = {
      {"\n"}, {"\r\n"}, {"\r"}, {"\n", "\n", "\r", "\n"}, {"\r", "\n", "\r\n"}, {"\r\r\n"}, {"\n\r"}, {"\r\n", "\n\r", "\r"},
  };
  for (const auto& ends : endings) {
    std::string text;
    std::vector<std::uint64_t> expectedLines;
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The line is noted before this row's own end is counted, and not for the header, which
      // gives no point.
      if (i > 0) expectedLines.push_back(line);
      text += lines[i] + ends[i % ends.size()];
      line += LinesOf(ends[i % ends.size()]);
    }
    // Load appends, so the points of the previous round have to go first.
    List = {};
    const data::TLoadReport report = Load(text);
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
    EXPECT_EQ(report.Columns, (data::TColumnChoice{2, 3, 4, 0, 0}));
    EXPECT_EQ(report.ColumnNames, (std::vector<std::string>{"id", "x", "y", "z"}));
    std::vector<std::uint64_t> read;
    // LineOf takes a point's index from 0 and gives its line in the file, blank lines counted.
    for (std::uint64_t p = 0; p < report.RowsRead; ++p) read.push_back(report.LineOf(p));
    EXPECT_EQ(read, expectedLines);
  }
}

// A carriage return that is the last byte of the text reader's first block (a mebibyte),
// before a line feed and before the next line's first byte, on a quoted line.
TEST_F(TextReportTest, ACarriageReturnAtTheEndOfABlockWaitsForTheNextByte) {
  // Has to equal the reader's own block size; with another value the carriage return would no
  // longer fall on a block's last byte and the test would pass without testing that.
  constexpr std::size_t BlockBytes = std::size_t{1} << 20;
  for (const std::string after : {"\n", ""}) {
    // The # opens a comment that the dashes below stretch to whatever length is needed, so the
    // padding adds no row and no further line.
    const std::string start = "n,x,y,z\n#";
    const std::string row = "\n\"q\",4,5,6\r";
    const std::string text = start + std::string(BlockBytes - start.size() - row.size(), '-') + row + after +
                             "r,7,8,9\r";
    // Confirms the padding sum before anything is concluded from the load.
    ASSERT_EQ(text[BlockBytes - 1], '\r');
    List = {};
    const data::TLoadReport report = Load(text);
    EXPECT_EQ(Points(List), (std::vector<Point>{{4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(report.LineOf(0), 3u);
    EXPECT_EQ(report.LineOf(1), 4u);
  }
}

// The one rule for numbers beyond a double, shared with scenes: too small reads as zero
// with its sign, too large is refused (see the errors' tests).
TEST_F(TextReportTest, NumbersTooSmallForADoubleReadAsZeroWithTheirSign) {
  // The first row's values all round to zero: 1e-400, -1e-326, and 2e-324, which is under half the
  // smallest double of about 4.9e-324. In the second row 4.9e-324 rounds to that smallest double,
  // 1e-320 is kept, and the middle exponent is too long for any built-in integer yet must still
  // read as a tiny number.
  Load("x;y;z\n1e-400;-0.000001e-320;+2e-324\n4.9e-324;-1e-99999999999999999999;1e-320\n");
  const std::vector<Point> points = Points(List);
  // Stops the test before points are indexed that may not be there.
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], (Point{0, 0, 0}));
  EXPECT_FALSE(std::signbit(points[0].X));
  // -0.0 equals 0.0 when doubles are compared, so the sign has to be asked for by itself.
  EXPECT_TRUE(std::signbit(points[0].Y));
  EXPECT_EQ(points[1], (Point{std::numeric_limits<double>::denorm_min(), -0.0, 1e-320}));
  EXPECT_TRUE(std::signbit(points[1].Y));
}

TEST_F(TextReportTest, ForcedHeaderAndDelimiterOverrideTheDetection) {
  TReadOptions options;
  options.Header = data::THeader::Present;  // a numeric first row taken as names
  // Left to detection, this all-numeric first row would be read as a point, as in the headerless
  // cases of the table above.
  options.Delimiter = TDelimiter::Semicolon;
  const data::TLoadReport report = Load("7;8;9\n1;2;3\n", options);
  EXPECT_EQ(report.ColumnNames, (std::vector<std::string>{"7", "8", "9"}));
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}}));

  options.Header = data::THeader::Absent;  // a text first row is then a bad row
  options.SkipBadRows = true;
  // The options still hold the semicolon from above. The list is not cleared, so only the count of
  // skipped rows is checked here.
  EXPECT_EQ(Load("x;y;z\n1;2;3\n", options).RowsSkipped, 1u);
}

TEST_F(TextReportTest, AppendsAfterWhatTheListHolds) {
  // The red point comes first and must keep both place and colour, while the loaded one gets the
  // default colour, black.
  List.AddMarkedPoint(9, 9, 9, platform::clRed, 4);
  Load("1,2,3\n");
  EXPECT_EQ(Points(List), (std::vector<Point>{{9, 9, 9}, {1, 2, 3}}));
  EXPECT_EQ(Colors(List), (std::vector<TColor>{platform::clRed, platform::clBlack}));
}

TEST_F(TextReportTest, GivesEveryPointTheDefaultColourAndMark) {
  TReadOptions options;
  options.DefaultColor = platform::clTeal;
  // A mark other than the default makes sure the option is passed on; both points must carry it,
  // since the file has no mark column.
  options.DefaultMark = 17;
  Load("1,2,3\n4,5,6\n", options);
  EXPECT_EQ(Colors(List), (std::vector<TColor>{platform::clTeal, platform::clTeal}));
  EXPECT_EQ(Marks(List), (std::vector<int>{17, 17}));
  for (const DataItem& item : List) EXPECT_EQ(item.Kind, ikMark);
}

// Only digits alone make a number, with leading zeros allowed, so 03 is column 3. Anything else, a
// leading blank, a minus sign or an empty text included, is kept unchanged as a name.
TEST(ReadOptionsTest, ColumnsParseAsNumbersOrNames) {
  EXPECT_TRUE(TColumn::Parse("3").IsIndex());
  EXPECT_EQ(TColumn::Parse("3").Index(), 3u);
  EXPECT_EQ(TColumn::Parse("03").Index(), 3u);
  for (const std::string name : {"x", "3d", " 3", "-1", ""}) {
    EXPECT_FALSE(TColumn::Parse(name).IsIndex()) << name;
    EXPECT_EQ(TColumn::Parse(name).Name(), name);
  }
  // The description goes into messages, so it is set in quotes and quotes inside it are escaped.
  EXPECT_EQ(TColumn::Parse("size \"mm\"").Describe(), R"("size \"mm\"")");
  // All-digit texts that cannot be a column are refused rather than taken as names: 0, because
  // columns count from 1, and a 20-digit number beyond 64 bits.
  EXPECT_THROW(TColumn::Parse("0"), std::invalid_argument);
  EXPECT_THROW(TColumn::Parse("99999999999999999999"), std::invalid_argument);
}

// Every value must survive the trip to its name and back, so a value added to either enum needs
// its name in both directions and a place in these lists.
TEST(ReadOptionsTest, DelimiterAndHeaderNamesGoBothWays) {
  for (auto d : {TDelimiter::Auto, TDelimiter::Comma, TDelimiter::Semicolon, TDelimiter::Tab, TDelimiter::Blanks})
    EXPECT_EQ(data::ParseDelimiter(data::DelimiterName(d)), d);
  for (auto h : {data::THeader::Auto, data::THeader::Present, data::THeader::Absent})
    EXPECT_EQ(data::ParseHeader(data::HeaderName(h)), h);
  // The round trip alone would also pass with names changed on both sides; these lines fix the
  // spelling itself.
  EXPECT_EQ(data::DelimiterName(TDelimiter::Tab), "tab");
  EXPECT_EQ(data::HeaderName(data::THeader::Absent), "no");
  // Names are matched with their case, and an unknown one gives an empty result rather than an
  // exception.
  EXPECT_EQ(data::ParseDelimiter("Comma"), std::nullopt);
  EXPECT_EQ(data::ParseHeader("true"), std::nullopt);
}

}  // namespace
}  // namespace rot3d::testing
