#pragma once
// Splits delimited text into records of fields. A record is one line, ended by LF or CR LF
// (lone carriage returns are line feeds by now, see TextSource.h), or several when a
// quoted field holds line breaks, of at most MaxColumns fields. Fields are trimmed of surrounding blanks and unquoted
// ("" inside quotes is one quote). Lines that are blank or start with '#' are no records.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/data/Options.h>

namespace rot3d::data {

struct TField {
  std::string_view Text;  // trimmed and unquoted
  const char* Start;      // its first byte in the buffer (the opening quote of a quoted field)
};

struct TRecord {
  const char* Begin = nullptr;  // the first byte of its first line
  const char* End = nullptr;    // the end of its last line, before the line break
  std::vector<TField> Fields;
  // A fault that spoils this record only, such as text after a closing quote.
  const char* ProblemAt = nullptr;
  std::string Problem;
  std::deque<std::string> Unescaped;  // the text of fields that held "" escapes

  void Clear() {
    Begin = End = nullptr;
    Fields.clear();
    ProblemAt = nullptr;
    if (!Problem.empty()) Problem.clear();
    if (!Unescaped.empty()) Unescaped.clear();
  }
};

enum class TSplit {
  Record,    // a record was split
  Skip,      // a blank or comment line
  NeedMore,  // the record runs past the end of the bytes given and the file goes on
  UnclosedQuote,  // the file ends inside a quoted field; ProblemAt is its opening quote
};

// What an UnclosedQuote says at the opening quote.
inline constexpr const char* UnclosedQuoteReason =
    "expected a closing quote for the field that starts here, found the end of the file";

// Where a split ended: the byte after the record's last line break, and the line breaks
// it held (0 only for a last line without one).
struct TSplitEnd {
  const char* Next = nullptr;
  std::uint64_t LineBreaks = 0;
};

class TSplitter {
 public:
  explicit TSplitter(TDelimiter delimiter);  // not Auto

  // Splits the record starting at p, a line start, within [p, end). atEof says the file
  // ends at end.
  TSplit Split(const char* p, const char* end, bool atEof, TRecord& record, TSplitEnd& where) const;

 private:
  TSplit SplitQuoted(const char* p, const char* end, bool atEof, TRecord& record, TSplitEnd& where) const;
  bool IsBlank(char c) const { return c == ' ' || (c == '\t' && FDelimiter != '\t'); }
  // Adds a field, or past MaxColumns spoils the record at the field's start instead.
  static void AddField(TRecord& record, std::string_view text, const char* start);
  std::string_view Trimmed(const char* begin, const char* end) const {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return {begin, static_cast<std::size_t>(end - begin)};
  }

  char FDelimiter;  // 0 for runs of blanks
};

// The 1-based line and column of a byte of a record whose first line is `line`; the column
// counts UTF-8 characters.
struct TLineColumn {
  std::uint64_t Line, Column;
};
TLineColumn LocateInRecord(const char* recordBegin, std::uint64_t line, const char* at);

}  // namespace rot3d::data
