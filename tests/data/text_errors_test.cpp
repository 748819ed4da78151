// Faults in delimited text: each names its file, line and column, says what was expected
// and what was found, and leaves the list as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTest.h"
#include "../ParamName.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TReadOptions;

// Columns count from 1, so 4 is the field after x, y and z in the rows that use this.
TReadOptions WithMarkColumn(std::size_t column) {
  TReadOptions options;
  options.Mark = TColumn::AtIndex(column);
  return options;
}

// Message is compared whole, place included, so a change of wording in the reader has to be made
// here too. Options stay at their defaults where a case leaves them out.
struct ErrorCase {
  std::string Name;
  std::string Text;
  std::string Message;
  TReadOptions Options = {};
};

// GoogleTest finds this by argument lookup and prints the name for a failing case in place of the
// struct's contents.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.Name; }

// Places read file:line:column, counted from 1. In "4,abc,6" the field abc starts at column 3; a
// missing field is placed one past the row's end, so "4,5" gives 4. Columns count characters: the
// name with the two-byte letter takes 6, which puts zwei at 10, not 11. A byte order mark takes no
// column. The UTF-16 texts pass their length of 8 because they hold zero bytes. -000923.4e306 is
// 9.234e308, beyond the largest double of about 1.8e308, so leading zeros must not hide the size.
const ErrorCase ErrorCases[] = {
    {"TextForANumber", "x,y,z\n1,2,3\n4,abc,6\n", R"(data.txt:3:3: expected a number for y (column 2, "y"), found "abc")"},
    {"EmptyField", "1,2,3\n4,,6\n", "data.txt:2:3: expected a number for y (column 2), found an empty field"},
    {"MissingField", "x,y,z\n1,2,3\n4,5\n",
     R"(data.txt:3:4: expected a value for z (column 3, "z"), found the end of the row after 2 fields)"},
    {"LineCountedThroughAQuotedLineBreak", "note,x,y,z\n\"a\nb\",1,oops,3\n",
     R"(data.txt:3:6: expected a number for y (column 3, "y"), found "oops")", ColumnOptions("x", "y", "z")},
    {"ColumnCountsCharactersNotBytes", "name,x,y,z\nJ\xC3\xBCrgen,1,zwei,3\n",
     R"(data.txt:2:10: expected a number for y (column 3, "y"), found "zwei")", ColumnOptions("x", "y", "z")},
    {"CrlfLines", "x,y,z\r\n1,2,3\r\n4,5,x\r\n", R"(data.txt:3:5: expected a number for z (column 3, "z"), found "x")"},
    {"CarriageReturnLines", "x,y,z\r1,2,3\r4,5,x\r", R"(data.txt:3:5: expected a number for z (column 3, "z"), found "x")"},
    {"Utf16LittleEndian", std::string("\xFF\xFEx\0\t\0y\0", 8),
     "data.txt:1:1: expected UTF-8 text, found UTF-16 (the file starts with its byte order mark); save it as UTF-8"},
    {"Utf16BigEndian", std::string("\xFE\xFF\0x\0\t\0y", 8),
     "data.txt:1:1: expected UTF-8 text, found UTF-16 (the file starts with its byte order mark); save it as UTF-8"},
    {"UnclosedQuote", "x,y,z\n1,2,3\n4,\"5,6\n7,8,9\n",
     "data.txt:3:3: expected a closing quote for the field that starts here, found the end of the file"},
    {"UnclosedQuoteAfterByteOrderMark", "\xEF\xBB\xBF" "1,2,3,\"\n",
     "data.txt:1:7: expected a closing quote for the field that starts here, found the end of the file"},
    {"TextAfterClosingQuote", "1,2,3\n4,\"5\"x,6\n", R"(data.txt:2:6: expected a delimiter after the closing quote, found "x")"},
    {"NumberOutOfRange", "1e999,2,3\n",
     R"(data.txt:1:1: expected a number for x (column 1) within the range of a double, found "1e999")"},
    {"NumberOutOfRangeWithManyLeadingZeros", "1,2,-000923.4e306\n",
     R"(data.txt:1:5: expected a number for z (column 3) within the range of a double, found "-000923.4e306")"},
    {"DecimalCommaWithoutTheOption", "1;2,5;3\n",
     R"(data.txt:1:3: expected a number for y (column 2), found "2,5" (a decimal comma? the decimal comma option reads it))"},
    {"PointAsThousandsSeparatorWithDecimalCommas", "1;2;3\n1;1.500;3\n", R"(data.txt:2:3: expected a number for y (column 2), found "1.500")",
     [] {
       // With decimal commas on, a point is not dropped as a thousands separator: 1.500 is refused
       // rather than read as 1500 or as 1.5.
       TReadOptions o;
       o.DecimalComma = true;
       return o;
     }()},
    {"ControlCharactersShownEscaped", "1,2,3\n4,\x01\tq,6\n",
     R"(data.txt:2:3: expected a number for y (column 2), found "\x01\tq")"},
    {"MarkCodeAbove255", "1,2,3,300\n",
     R"(data.txt:1:7: expected a mark code (a whole number from 0 to 255) for the mark (column 4), found "300")",
     WithMarkColumn(4)},
    {"MarkCodeNotWhole", "1,2,3,2.5\n",
     R"(data.txt:1:7: expected a mark code (a whole number from 0 to 255) for the mark (column 4), found "2.5")",
     WithMarkColumn(4)},
    {"MarkCodeNegative", "1,2,3,-1\n",
     R"(data.txt:1:7: expected a mark code (a whole number from 0 to 255) for the mark (column 4), found "-1")",
     WithMarkColumn(4)},
    {"NameNotInHeader", "a,b,c\n1,2,3\n",
     R"(data.txt:1:1: expected one of the header's names for x ("a", "b", "c"), found "height")", [] {
       // Only x is named, so the message must list the header's names for x, while y and z stay
       // with the default choice.
       TReadOptions o;
       o.X = TColumn::Named("height");
       return o;
     }()},
    {"NameWithoutHeader", "1,2,3\n",
     R"(data.txt:1:1: expected a column number for x, found the name "x" and no header row to look it up in)",
     ColumnOptions("x", "y", "z")},
    {"NameTwiceInHeader", "x,x,y,z\n1,2,3,4\n",
     R"(data.txt:1:1: expected one column named "x" for x, found columns 1, 2; choose it by number)",
     ColumnOptions("x", "y", "z")},
    {"TooFewNumericColumns", "a,b,c\n1,2,word\n",
     "data.txt:1:1: expected a numeric column for z, found none left (the numeric columns are 1, 2)"},
};

class TextErrorTest : public DataFiles, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TextErrorTest, NamesThePlace) {
  const ErrorCase& c = GetParam();
  // The list starts with one point, so the check at the end shows both that nothing was added and
  // that what was there survived the failed load.
  List.AddMarkedPoint(7, 8, 9, platform::clRed, 3);
  EXPECT_EQ(LoadError(c.Text, c.Options), c.Message);
  EXPECT_EQ(Points(List), (std::vector<Point>{{7, 8, 9}}));
}

INSTANTIATE_TEST_SUITE_P(Files, TextErrorTest, ::testing::ValuesIn(ErrorCases),
                         rot3d::testing::CaseName);

class TextFailureTest : public DataFiles {};

// Rows enough for several batches to reach the list before the bad one.
TEST_F(TextFailureTest, ABadRowLateInALongFileLeavesTheListAsItWas) {
  // A red point stands in the list first; its colour is checked at the end as well as its
  // position.
  List.AddMarkedPoint(7, 8, 9, platform::clRed, 3);
  std::string text = "x,y,z\n";
  for (int i = 0; i < 50000; ++i) text += std::to_string(i) + ",1,2\n";
  text += "1,2,three\n";
  EXPECT_EQ(LoadError(text), R"(data.txt:50002:5: expected a number for z (column 3, "z"), found "three")");
  EXPECT_EQ(List.Size(), 1u);
  EXPECT_EQ(Points(List), (std::vector<Point>{{7, 8, 9}}));
  EXPECT_EQ(Colors(List), (std::vector<TColor>{platform::clRed}));
}

// Blocks after the first are read with carriage returns as line ends too.
TEST_F(TextFailureTest, CarriageReturnLinesAreCountedThroughALongFile) {
  std::string text = "x,y,z\r";
  // The rows come to about 2.09 million bytes, well past the reader's first block of a mebibyte,
  // so the count has to carry over from one block to the next.
  for (int i = 0; i < 200000; ++i) text += std::to_string(i) + ",1,2\r";  // several blocks
  text += "1,2,three\r";
  EXPECT_EQ(LoadError(text), R"(data.txt:200002:5: expected a number for z (column 3, "z"), found "three")");
  EXPECT_TRUE(List.Empty());
}

// A row's fields are held one by one: a line of commas alone must not take gigabytes.
TEST_F(TextFailureTest, ARowOfMoreFieldsThanTheLimitIsABadRow) {
  // Builds a row of the given number of fields, each a single 0, so it is 2 * fields - 1
  // characters long before its line feed.
  auto row = [](std::size_t fields) {
    std::string text = "0";
    for (std::size_t i = 1; i < fields; ++i) text += ",0";
    return text + "\n";
  };
  // Exactly the limit is still accepted; the first field more is what makes a row bad.
  Load(row(data::MaxColumns));
  EXPECT_EQ(Points(List), (std::vector<Point>{{0, 0, 0}}));

  // Field k starts at column 2k - 1.
  const std::string refused = "data.txt:2:" + std::to_string(2 * data::MaxColumns + 1) + ": expected at most " +
                              std::to_string(data::MaxColumns) + " fields in a row, found more";
  const std::string tooMany = "1,2,3\n" + row(data::MaxColumns + 1) + "4,5,6\n";
  EXPECT_EQ(LoadError(tooMany), refused);
  // The same where the buffer holds the row whole, as it does after a line that grew it.
  EXPECT_EQ(LoadError("1,2,3," + std::string(std::size_t{4} << 20, '0') + "\n" + row(data::MaxColumns + 1)), refused);
  TReadOptions skip;
  skip.SkipBadRows = true;
  // The point from the row at the limit is still in the list, since the refused loads left it
  // there; it must go before the skipped load's points are compared.
  List = {};
  EXPECT_EQ(Load(tooMany, skip).RowsSkipped, 1u);
  EXPECT_EQ(Points(List), (std::vector<Point>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(TextFailureTest, FilesThatCannotBeReadNameTheFileAndTheReason) {
  // Relative cuts the temporary directory from the message, so the expected texts don't depend on
  // where the test runs.
  auto message = [&](const std::string& path) {
    return Relative(MessageOf<data::EDataError>([&] { data::ReadFile(path, List); }));
  };
  EXPECT_EQ(message(Dir / "absent.csv"), "absent.csv: cannot open the file: No such file or directory");
  // Some systems open a directory for reading without complaint, so this case needs an answer of
  // its own rather than an open error.
  std::filesystem::create_directory(Dir.Path() / "folder.csv");
  EXPECT_EQ(message(Dir / "folder.csv"), "folder.csv: expected a file, found a directory");
}

TEST_F(TextFailureTest, ALineLongerThanTheLimitIsRefusedNotReadIntoMemory) {
  std::string text = "1,2,3\n4,5,";
  // The digits alone pass 64 MiB by 16 bytes, all in the third field. The error is placed at
  // column 1 because the line as a whole is refused, not the field.
  text.append((std::size_t{64} << 20) + 16, '7');
  text += "\n";
  EXPECT_EQ(LoadError(text), "data.txt:2:1: expected a line of at most 64 MiB, found a longer one");
  EXPECT_TRUE(List.Empty());
}

}  // namespace
}  // namespace rot3d::testing
