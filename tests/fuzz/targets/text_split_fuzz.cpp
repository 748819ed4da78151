// libFuzzer target: the text splitter on any bytes, with each delimiter. Every record it
// splits must lie within the bytes, each split must move on, and a place in a record must
// be found; anything else is a fault (an ASan or UBSan report, or the abort below).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TextSplit.h"

namespace {

using rot3d::data::TDelimiter;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the delimiter; the rest is the file.
  constexpr TDelimiter delimiters[] = {TDelimiter::Comma, TDelimiter::Semicolon, TDelimiter::Tab, TDelimiter::Blanks};
  const rot3d::data::TSplitter splitter(delimiters[data[0] % 4]);
  const char* begin = reinterpret_cast<const char*>(data + 1);
  const char* end = begin + (size - 1);
  // Once as a whole file, once as the first block of a longer one.
  for (const bool atEof : {true, false}) {
    rot3d::data::TRecord record;
    std::uint64_t line = 1;
    for (const char* p = begin; p < end;) {
      record.Clear();
      rot3d::data::TSplitEnd where;
      const rot3d::data::TSplit split = splitter.Split(p, end, atEof, record, where);
      if (split == rot3d::data::TSplit::NeedMore || split == rot3d::data::TSplit::UnclosedQuote) break;
      Check(where.Next > p && where.Next <= end);
      for (const rot3d::data::TField& field : record.Fields) {
        Check(field.Start >= p && field.Start <= end);
        // The text lies in the bytes, or, when it held "" escapes, in the record's own copy.
        const bool inBytes = field.Text.data() >= p && field.Text.data() + field.Text.size() <= end;
        Check(field.Text.empty() || inBytes || !record.Unescaped.empty());
      }
      if (split == rot3d::data::TSplit::Record) {
        Check(record.Begin == p && record.End >= p && record.End <= end);
        const auto at = rot3d::data::LocateInRecord(record.Begin, line, record.ProblemAt ? record.ProblemAt : record.End);
        Check(at.Line >= line && at.Column >= 1);
      }
      line += where.LineBreaks;
      p = where.Next;
    }
  }
  return 0;
}
