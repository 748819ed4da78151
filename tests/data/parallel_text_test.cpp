// Delimited text read on several threads gives what one thread gives: the same points,
// colours, marks and report, or the same first error. The threads' chunks are made small
// so that their borders fall inside quoted fields, between a carriage return and its line
// feed, inside comments and next to bad rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../data/src/TextChunks.h"
#include "DataTest.h"
#include "../ParamName.h"

namespace rot3d::testing {
namespace {

using data::TColumn;
using data::TReadOptions;

// Adds nothing between the pieces, so line must supply its own line end. It may return several
// lines or a row with breaks inside quotes, so count is the number of calls and not of lines in
// the file.
std::string Lines(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i);
  return text;
}

// std::to_string writes a double with six decimals, so Plain(3) is "3,1.500000,-3" and a line
// feed.
std::string Plain(int i) { return std::to_string(i) + "," + std::to_string(i * 0.5) + "," + std::to_string(-i) + "\n"; }

// Puts a text field before the coordinates, for files whose header is note,x,y,z.
std::string Noted(int i) { return "r," + Plain(i); }

TReadOptions Options(bool skipBadRows) {
  TReadOptions options;
  options.SkipBadRows = skipBadRows;
  return options;
}

TReadOptions ClassOptions(const std::string& column, bool byValue) {
  TReadOptions options;
  options.Class = TColumn::Parse(column);
  // An engaged ValueColors with its defaults asks for colours by the column's number; left unset,
  // each distinct text is a class.
  if (byValue) options.ValueColors = data::TValueColors{};
  return options;
}

TReadOptions MarkOptions() {
  TReadOptions options;
  options.Mark = TColumn::AtIndex(4);
  return options;
}

struct ChunkCase {
  std::string Name;
  std::string Text;
  TReadOptions Options = {};
  std::string Error = {};  // the place the load's error names, after the folder; empty: no error
};

void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.Name; }

const ChunkCase ChunkCases[] = {
    {"HeaderAndPlainRows", "x,y,z\n" + Lines(300, Plain)},
    {"QuotedLineBreaksEveryThirdRow", "note,x,y,z\n" + Lines(200, [](int i) {
       // These rows span three lines each and hold commas and doubled quotes, so a line feed
       // cannot be taken for the end of a row without knowing whether a quote is open.
       return (i % 3 ? std::string("plain") : "\"two\nlines, \"\"quoted\"\"\n\"") + "," + Plain(i);
     })},
    {"QuotedFieldLongerThanAChunk", "note,x,y,z\n" + Lines(20, Noted) + "\"" +
                                        Lines(40, [](int i) { return "a,b\n" + std::to_string(i); }) +
                                        "\",7,8,9\n" + Lines(20, Noted)},
    {"CarriageReturnsAloneAndMixed", Lines(300, [](int i) {
       // The last ending is a lone carriage return followed by a pair, which leaves an empty line
       // between two rows.
       const char* ends[] = {"\r", "\r\n", "\n", "\r\r\n"};
       return std::to_string(i) + ";2;3" + ends[i % 4];
     })},
    {"CommentsAndBlankLines", "# logger v2\nx,y,z\n" + Lines(250, [](int i) {
       return (i % 7 == 0 ? "# \"a comment\", 1, 2\n" : i % 11 == 0 ? "\n   \n" : "") + Plain(i);
     })},
    {"BlankSeparated", Lines(250, [](int i) { return "  " + std::to_string(i) + "   2.5\t3\n"; })},
    {"BadRowsSkippedInEveryChunk", "x,y,z\n" + Lines(300, [](int i) {
       return i % 37 == 5 ? "1,oops,3\n" : i % 53 == 9 ? "1,2\n" : i % 71 == 3 ? "\"a\"b,2,3\n" : Plain(i);
     }), Options(true)},
    {"FirstBadRowStopsTheLoad", "x,y,z\n" + Lines(300, [](int i) {
       return i == 211 || i == 250 ? std::to_string(i) + ",2,x" + std::to_string(i) + "\n" : Plain(i);
     }), {}, "data.txt:213:7: "},
    {"BadRowAfterQuotedLineBreaks", "note,x,y,z\n" + Lines(200, [](int i) {
       return i == 150 ? std::string("\"x\ny\",1,bad,3\n") : (i % 2 ? "\"p\nq\"," : "r,") + Plain(i);
     }), {}, "data.txt:228:6: "},
    {"UnclosedQuoteNearTheEnd", Lines(200, Plain) + "\"open,1,2,3\n4,5,6\n", Options(true), "data.txt:201:1: "},
    {"ClassesAppearingInEveryOrder", "x,y,z,kind\n" + Lines(300, [](int i) {
       // The kind changes slowly at first, rows 0 to 6 being oak, and faster later, so chunks meet
       // the classes in different orders while the legend must stay that of one thread.
       const char* kinds[] = {"oak", "ash", "elm", "yew", "fir", "box"};
       return std::to_string(i) + ",1,2," + kinds[(i * i / 40) % 6] + "\n";
     }), ClassOptions("kind", false)},
    {"ColoursByValue", "x,y,z,t\n" + Lines(300, [](int i) {
       return std::to_string(i) + ",1,2," + (i % 29 == 0 ? std::string("n/a") : std::to_string(i % 17)) + "\n";
     }), ClassOptions("t", true)},
    {"MarksAndSkippedMarks", Lines(300, [](int i) {
       // Rows 0, 61, 122, 183 and 244 carry 300, which is no mark code, and must be skipped.
       return std::to_string(i) + ",1,2," + std::to_string(i % 61 == 0 ? 300 : i % 9) + "\n";
     }), [] { TReadOptions o = MarkOptions(); o.SkipBadRows = true; return o; }()},
    {"NotFiniteValues", Lines(200, [](int i) { return i % 13 ? Plain(i) : "nan,inf,-inf\n"; })},
};

// What a load gives, in one text for comparison: every point, the report, or the error.
std::string Outcome(const std::string& path, TReadOptions options, int threads) {
  // The options are taken by value, so setting the threads does not change the shared case.
  options.Threads = threads;
  TDataList list;
  std::string text;
  try {
    const data::TLoadReport report = data::ReadFile(path, list, options);
    text += "read " + std::to_string(report.RowsRead) + ", not finite " + std::to_string(report.NonFinite) +
            ", skipped " + std::to_string(report.RowsSkipped) + "\n";
    for (const std::string& line : report.FirstSkipped) text += "skipped: " + line + "\n";
    for (const std::string& line : report.Warnings) text += "warning: " + line + "\n";
    for (const data::TClassEntry& e : report.Legend)
      text += "class " + e.Value + " " + std::to_string(e.Color) + " " + std::to_string(e.Count) + "\n";
    // The line at which a chunk starts depends on the breaks in the text before it, so the runs
    // would reveal a miscounted chunk.
    for (const data::TLineRun& run : report.Lines)
      text += "run " + std::to_string(run.First) + " at " + std::to_string(run.Line) + "\n";
  } catch (const data::EDataError& e) {
    // The list's size is part of the text, so points left behind by a failed load make a
    // difference too.
    return std::string("error: ") + e.what() + ", list of " + std::to_string(list.Size());
  }
  for (const DataItem& item : list) {
    char line[128];
    // 17 significant digits tell any two different doubles apart, and NaN, which is not equal to
    // itself, compares well as text. A number takes at most 24 characters, so the line fits the
    // buffer.
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g %u %d\n", item.X, item.Y, item.Z, item.Color, item.Mark);
    text += line;
  }
  return text;
}

class ParallelTextTest : public DataFiles, public ::testing::WithParamInterface<ChunkCase> {
 protected:
  // The window size is a global, so it is put back here, which GoogleTest runs even after a failed
  // assertion has ended the test body.
  void TearDown() override { data::TextWindowBytes = 0; }
};

TEST_P(ParallelTextTest, GivesWhatOneThreadGives) {
  const ChunkCase& c = GetParam();
  const std::string path = Write("data.txt", c.Text);
  // The result of one thread is the yardstick, so it is first checked to be a success or the
  // expected error; otherwise two equally wrong results would pass.
  const std::string serial = Outcome(path, c.Options, 1);
  if (c.Error.empty())
    ASSERT_TRUE(serial.starts_with("read ")) << serial;
  else
    ASSERT_TRUE(serial.starts_with("error: " + Dir / c.Error)) << serial;
  // A plain row such as "100,50.000000,-100" has 19 bytes with its line feed, so a window of 61
  // holds about three and its borders fall at changing places within rows. The long quoted field
  // has 232 bytes, more than 61 but less than 256.
  for (const std::size_t window : {std::size_t{0}, std::size_t{61}, std::size_t{256}}) {
    data::TextWindowBytes = window;
    for (const int threads : {2, 4, 7})
      EXPECT_EQ(Outcome(path, c.Options, threads), serial) << threads << " threads, window " << window;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ParallelTextTest, ::testing::ValuesIn(ChunkCases),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace rot3d::testing
