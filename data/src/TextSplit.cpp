#include "TextSplit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Messages.h"

namespace rot3d::data {

namespace {

char DelimiterChar(TDelimiter delimiter) {
  switch (delimiter) {
    case TDelimiter::Comma: return ',';
    case TDelimiter::Semicolon: return ';';
    case TDelimiter::Tab: return '\t';
    case TDelimiter::Blanks: return 0;
    case TDelimiter::Auto: break;
  }
  throw std::invalid_argument("a splitter needs a delimiter, not auto detection");
}

const char* Find(const char* begin, const char* end, char c) {
  return static_cast<const char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
}

constexpr std::uint64_t EveryByte(std::uint8_t b) { return 0x0101010101010101ull * b; }

// The bytes of word that equal the byte in pattern, as their high bits (exact: no carry
// crosses from one byte to the next).
std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  const std::uint64_t low7 = EveryByte(0x7F);
  return ~(((x & low7) + low7) | x | low7);
}

// The i-th byte of memory in a word loaded from it, counted from the low end.
std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Calls f at each `delimiter` in [begin, stop), eight bytes at a time; bytes up to end may
// be read. Comparing a whole word at once keeps the loop free of a branch for every byte.
template <class F>
void ForEachDelimiter(char delimiter, const char* begin, const char* stop, const char* end, F&& f) {
  const std::uint64_t pattern = EveryByte(static_cast<std::uint8_t>(delimiter));
  const char* c = begin;
  auto visit = [&](std::uint64_t matches) {
    for (; matches; matches &= matches - 1) f(c + (std::countr_zero(matches) >> 3));
  };
  for (; stop - c >= 8; c += 8) visit(EqualBytes(Load(c), pattern));
  if (c == stop) return;
  if (end - c >= 8) {
    visit(EqualBytes(Load(c), pattern) & ((std::uint64_t{1} << (8 * (stop - c))) - 1));
    return;
  }
  for (; c < stop; ++c)
    if (*c == delimiter) f(c);
}

}  // namespace

TSplitter::TSplitter(TDelimiter delimiter) : FDelimiter(DelimiterChar(delimiter)) {}

void TSplitter::AddField(TRecord& record, std::string_view text, const char* start) {
  if (record.Fields.size() < MaxColumns) {
    record.Fields.push_back({text, start});
  } else if (!record.ProblemAt) {
    record.ProblemAt = start;
    record.Problem = "expected at most " + std::to_string(MaxColumns) + " fields in a row, found more";
  }
}

TSplit TSplitter::Split(const char* p, const char* end, bool atEof, TRecord& record, TSplitEnd& where) const {
  record.Clear();
  record.Begin = p;
  const char* first = p;
  while (first < end && (*first == ' ' || *first == '\t')) ++first;
  if (first < end && *first == '#') {
    const char* newline = Find(first, end, '\n');
    if (!newline && !atEof) return TSplit::NeedMore;
    where = {newline ? newline + 1 : end, newline ? 1u : 0u};
    return TSplit::Skip;
  }

  // One pass over the line: fields at each delimiter, up to the line break; a quote sends
  // the line to the careful path.
  const char* start = p;
  const char* q = p;
  auto add = [&](const char* stop) {
    const std::string_view text = Trimmed(start, stop);
    AddField(record, text, text.data());
  };
  if (FDelimiter) {
    const char* newline = Find(p, end, '\n');
    if (!newline && !atEof) return TSplit::NeedMore;
    q = newline ? newline : end;
    if (Find(p, q, '"')) return SplitQuoted(p, end, atEof, record, where);
    ForEachDelimiter(FDelimiter, p, q, end, [&](const char* at) {
      add(at);
      start = at + 1;
    });
  } else {
    for (;; ++q) {
      if (q == end) {
        if (!atEof) return TSplit::NeedMore;
        break;
      }
      const char c = *q;
      if (c == ' ' || c == '\t') {
        if (q > start) add(q);
        start = q + 1;
      } else if (c == '\n') {
        break;
      } else if (c == '"') {
        record.Fields.clear();
        return SplitQuoted(p, end, atEof, record, where);
      }
    }
  }
  where = {q < end ? q + 1 : end, q < end ? 1u : 0u};
  const char* content = q > p && q[-1] == '\r' ? q - 1 : q;
  if (first >= content) return TSplit::Skip;  // a blank line
  if (FDelimiter || content > start) add(content);
  record.End = content;
  return TSplit::Record;
}

// The careful path, for lines that hold a quote: a quoted field may run over line breaks
// and holds delimiters as plain text; a quote inside an unquoted field is plain text.
TSplit TSplitter::SplitQuoted(const char* p, const char* end, bool atEof, TRecord& record, TSplitEnd& where) const {
  std::uint64_t lineBreaks = 0;
  const char* q = p;
  // At the end of a line or of the file: the record is complete.
  auto lineEnds = [&](const char* at) {
    if (at == end) return true;
    if (*at == '\n') return true;
    return *at == '\r' && at + 1 < end && at[1] == '\n';
  };
  auto finish = [&](const char* at) {
    record.End = at;
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') {
      ++at;
      ++lineBreaks;
    }
    where = {at, lineBreaks};
    return TSplit::Record;
  };

  for (;;) {
    const char* fieldStart = q;
    while (q < end && IsBlank(*q)) ++q;
    if (q == end && !atEof) return TSplit::NeedMore;
    if (!FDelimiter && lineEnds(q)) return finish(q);

    if (q < end && *q == '"') {
      const char* open = q;
      std::string* unescaped = nullptr;
      const char* segment = ++q;
      std::string_view text;
      for (;;) {
        const char* close = Find(q, end, '"');
        if (!close) {
          if (!atEof) return TSplit::NeedMore;
          record.ProblemAt = open;
          return TSplit::UnclosedQuote;
        }
        if (close + 1 == end && !atEof) return TSplit::NeedMore;
        if (close + 1 < end && close[1] == '"') {
          if (!unescaped) unescaped = &record.Unescaped.emplace_back();
          unescaped->append(segment, close + 1);
          q = segment = close + 2;
          continue;
        }
        lineBreaks += static_cast<std::uint64_t>(std::count(open, close, '\n'));
        if (unescaped) {
          unescaped->append(segment, close);
          text = *unescaped;
        } else {
          text = {segment, static_cast<std::size_t>(close - segment)};
        }
        q = close + 1;
        break;
      }
      AddField(record, text, open);
      const char* afterQuote = q;
      while (q < end && IsBlank(*q)) ++q;
      if (q == end && !atEof) return TSplit::NeedMore;
      if (lineEnds(q)) return finish(q);
      if (FDelimiter && *q == FDelimiter) {
        ++q;
        continue;
      }
      if (!FDelimiter && q > afterQuote) continue;
      // Text right after a closing quote: the record is spoilt up to its line's end.
      record.ProblemAt = q;
      record.Problem = "expected a delimiter after the closing quote, found " + Quoted(std::string_view(q, 1));
      const char* newline = Find(q, end, '\n');
      if (!newline && !atEof) return TSplit::NeedMore;
      return finish(newline ? newline : end);
    }

    const char* start = q;
    while (q < end && *q != '\n' && (FDelimiter ? *q != FDelimiter : !IsBlank(*q))) ++q;
    if (q == end && !atEof) return TSplit::NeedMore;
    const char* stop = q;
    if (stop > start && stop[-1] == '\r' && (q == end || *q == '\n')) --stop;
    const std::string_view text = Trimmed(fieldStart, stop);
    AddField(record, text, text.data());
    if (q == end || *q == '\n') return finish(q);
    if (FDelimiter) ++q;
  }
}

TLineColumn LocateInRecord(const char* recordBegin, std::uint64_t line, const char* at) {
  const char* lineStart = recordBegin;
  for (const char* q = recordBegin; q < at; ++q) {
    if (*q == '\n') {
      ++line;
      lineStart = q + 1;
    }
  }
  std::uint64_t column = 1;
  for (const char* q = lineStart; q < at; ++q)
    if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80) ++column;
  return {line, column};
}

}  // namespace rot3d::data
