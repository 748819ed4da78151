#include "TextLayout.h"

#include <algorithm>
#include <charconv>

#include "Numbers.h"
#include "TextSplit.h"

namespace rot3d::data {

namespace {

constexpr std::size_t SampleRecords = 64;

enum class TFieldKind : std::uint8_t { Number, Empty, Text };

struct TSampleRow {
  std::uint64_t Line;
  std::vector<TFieldKind> Kinds;
};

// A field written with a decimal comma counts as a number even when the option is off, so
// that such a file is split at its real delimiter and its rows fail with a hint at the option.
TFieldKind KindOf(std::string_view text, bool decimalComma) {
  if (text.empty()) return TFieldKind::Empty;
  double value;
  if (ParseNumber(text, decimalComma, value) != TNumberStatus::NotANumber) return TFieldKind::Number;
  if (!decimalComma && ParseNumber(text, true, value) != TNumberStatus::NotANumber) return TFieldKind::Number;
  return TFieldKind::Text;
}

// Calls visit(line, record) for each whole record of the head, as the delimiter splits
// it, until visit returns false or the head ends (or ends in an open quote).
template <class TVisit>
void ForEachRecord(std::string_view head, bool wholeFile, TDelimiter delimiter, TVisit visit) {
  const TSplitter splitter(delimiter);
  TRecord record;
  const char* p = head.data();
  const char* end = head.data() + head.size();
  std::uint64_t line = 1;
  while (p < end) {
    TSplitEnd where;
    const TSplit split = splitter.Split(p, end, wholeFile, record, where);
    if (split == TSplit::NeedMore || split == TSplit::UnclosedQuote) break;
    if (split == TSplit::Record && !visit(line, record)) break;
    p = where.Next;
    line += where.LineBreaks;
  }
}

std::vector<TSampleRow> Sample(std::string_view head, bool wholeFile, TDelimiter delimiter, bool decimalComma) {
  std::vector<TSampleRow> rows;
  ForEachRecord(head, wholeFile, delimiter, [&](std::uint64_t line, const TRecord& record) {
    TSampleRow row{line, {}};
    for (const TField& field : record.Fields) row.Kinds.push_back(KindOf(field.Text, decimalComma));
    rows.push_back(std::move(row));
    return rows.size() < SampleRecords;
  });
  return rows;
}

// Column c holds a number in at least as many of the rows from `first` on as it holds text
// (empty fields left out), so that a bad value or two leaves a column numeric.
bool MostlyNumeric(const std::vector<TSampleRow>& rows, std::size_t first, std::size_t c) {
  std::size_t numbers = 0, texts = 0;
  for (std::size_t r = first; r < rows.size(); ++r) {
    if (c >= rows[r].Kinds.size()) continue;
    numbers += rows[r].Kinds[c] == TFieldKind::Number;
    texts += rows[r].Kinds[c] == TFieldKind::Text;
  }
  return numbers > 0 && numbers >= texts;
}

// The number of fields of every record of the head, as the delimiter splits them: the
// whole first block is looked at, not only the records sampled for their kinds, so that a
// row far below the first ones that splits differently shows, in bounded time.
struct TRowWidth {
  std::uint64_t Line;
  std::size_t Fields;
};

std::vector<TRowWidth> FieldCounts(std::string_view head, bool wholeFile, TDelimiter delimiter) {
  std::vector<TRowWidth> counts;
  ForEachRecord(head, wholeFile, delimiter, [&](std::uint64_t line, const TRecord& record) {
    counts.push_back({line, record.Fields.size()});
    return true;
  });
  return counts;
}

// The first record from `first` on whose number of fields differs from that of record
// `first`; counts.size() when there is none.
std::size_t FirstBreak(const std::vector<TRowWidth>& counts, std::size_t first) {
  for (std::size_t r = first + 1; r < counts.size(); ++r)
    if (counts[r].Fields != counts[first].Fields) return r;
  return counts.size();
}

// The number of fields every record from `first` on has; 0 when they differ.
std::size_t CommonCount(const std::vector<TRowWidth>& counts, std::size_t first) {
  if (first >= counts.size() || FirstBreak(counts, first) < counts.size()) return 0;
  return counts[first].Fields;
}

struct TDelimiterScore {
  TDelimiter Delimiter = TDelimiter::Comma;
  bool Valid = false;       // most rows split into two fields or more
  bool Consistent = false;  // every row has the same number of fields, two or more
  std::size_t NumberFields = 0;
};

// The first row is left out when there are others: it may be a header.
TDelimiterScore Score(TDelimiter delimiter, std::string_view head, bool wholeFile, bool decimalComma) {
  const std::vector<TSampleRow> rows = Sample(head, wholeFile, delimiter, decimalComma);
  const std::size_t first = rows.size() > 1 ? 1 : 0;
  std::size_t split = 0;
  TDelimiterScore score;
  score.Delimiter = delimiter;
  for (std::size_t r = first; r < rows.size(); ++r) {
    split += rows[r].Kinds.size() >= 2;
    score.NumberFields += std::count(rows[r].Kinds.begin(), rows[r].Kinds.end(), TFieldKind::Number);
  }
  score.Valid = 2 * split > rows.size() - first;
  const std::vector<TRowWidth> counts = FieldCounts(head, wholeFile, delimiter);
  score.Consistent = score.Valid && CommonCount(counts, counts.size() > 1 ? 1 : 0) >= 2;
  return score;
}

struct TDelimiterChoice {
  TDelimiter Delimiter = TDelimiter::Comma;
  std::vector<TDelimiter> Alternatives;
};

// Of the candidates under which every row has the same number of fields, the one that
// splits the rows into the most numbers; when there is none, the one with the most
// numbers of all. On a tie the earlier one.
TDelimiterChoice ChooseDelimiter(std::string_view head, bool wholeFile, bool decimalComma) {
  std::vector<TDelimiter> candidates = {TDelimiter::Tab, TDelimiter::Semicolon, TDelimiter::Comma,
                                        TDelimiter::Blanks};
  if (decimalComma) std::erase(candidates, TDelimiter::Comma);
  std::vector<TDelimiterScore> scores;
  for (TDelimiter candidate : candidates) scores.push_back(Score(candidate, head, wholeFile, decimalComma));
  const bool anyConsistent = std::any_of(scores.begin(), scores.end(), [](const auto& s) { return s.Consistent; });
  TDelimiterChoice choice;
  const TDelimiterScore* best = nullptr;
  for (const TDelimiterScore& score : scores) {
    if (!score.Valid || (anyConsistent && !score.Consistent)) continue;
    if (score.Consistent) choice.Alternatives.push_back(score.Delimiter);
    if (!best || score.NumberFields > best->NumberFields) best = &score;
  }
  if (best) choice.Delimiter = best->Delimiter;
  std::erase(choice.Alternatives, choice.Delimiter);
  return choice;
}

// A header has text in a column that holds numbers below it; a lone first row is a
// header when any of its fields is text.
bool LooksLikeHeader(const std::vector<TSampleRow>& rows) {
  if (rows.empty()) return false;
  const auto& first = rows.front().Kinds;
  for (std::size_t c = 0; c < first.size(); ++c) {
    if (first[c] != TFieldKind::Text) continue;
    if (rows.size() == 1 || MostlyNumeric(rows, 1, c)) return true;
  }
  return false;
}

// A pandas-style index: a column without a name whose values count the rows from 0 or 1.
// The header is the first record of head.
bool IsIndexColumn(std::string_view head, bool wholeFile, TDelimiter delimiter) {
  const TSplitter splitter(delimiter);
  TRecord record;
  const char* p = head.data();
  const char* end = head.data() + head.size();
  std::int64_t expected = -1;
  std::size_t rows = 0;
  bool header = true;
  while (p < end && rows < SampleRecords) {
    TSplitEnd where;
    const TSplit split = splitter.Split(p, end, wholeFile, record, where);
    if (split == TSplit::NeedMore || split == TSplit::UnclosedQuote) break;
    p = where.Next;
    if (split != TSplit::Record) continue;
    if (header) {
      header = false;
      continue;
    }
    std::int64_t value = 0;
    const std::string_view text = record.Fields.empty() ? std::string_view() : record.Fields[0].Text;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size()) return false;
    if (expected < 0 && value != 0 && value != 1) return false;
    if (expected >= 0 && value != expected) return false;
    expected = value + 1;
    ++rows;
  }
  return rows >= 2;
}

bool UnnamedIndexName(std::string_view name) { return name.empty() || name == "Unnamed: 0"; }

}  // namespace

TTextLayout DetectLayout(std::string_view head, bool wholeFile, const TReadOptions& options, std::uint64_t headLine) {
  TTextLayout layout;
  std::vector<TDelimiter> alternatives;
  if (options.Delimiter != TDelimiter::Auto) {
    layout.Delimiter = options.Delimiter;
  } else {
    TDelimiterChoice choice = ChooseDelimiter(head, wholeFile, options.DecimalComma);
    layout.Delimiter = choice.Delimiter;
    layout.Alternatives = std::move(choice.Alternatives);
  }
  const std::vector<TSampleRow> rows = Sample(head, wholeFile, layout.Delimiter, options.DecimalComma);
  layout.HasHeader = options.HeaderLine || (options.Header == THeader::Auto ? LooksLikeHeader(rows)
                                                                           : options.Header == THeader::Present);
  const std::size_t first = layout.HasHeader ? 1 : 0;
  if (!rows.empty()) layout.FirstLine = rows.front().Line;
  if (first < rows.size()) layout.FirstDataLine = rows[first].Line;
  std::size_t width = 0;
  for (std::size_t r = first; r < rows.size(); ++r) width = std::max(width, rows[r].Kinds.size());
  for (std::size_t c = 0; c < width; ++c) layout.NumericColumns.push_back(MostlyNumeric(rows, first, c));
  const std::vector<TRowWidth> counts = FieldCounts(head, wholeFile, layout.Delimiter);
  if (options.Delimiter == TDelimiter::Auto) layout.FieldCount = CommonCount(counts, first);
  if (const std::size_t at = FirstBreak(counts, first); at < counts.size())
    layout.Break = {counts[at].Line, counts[at].Fields, counts[first].Fields};
  // The lines above count from the head's start.
  for (std::uint64_t* line : {&layout.FirstLine, &layout.FirstDataLine, &layout.Break.Line})
    if (*line) *line += headLine - 1;
  return layout;
}

bool HasIndexColumn(std::string_view head, bool wholeFile, const TTextLayout& layout,
                    const std::vector<std::string>& names) {
  return layout.HasHeader && names.size() >= 4 && UnnamedIndexName(names.front()) &&
         IsIndexColumn(head, wholeFile, layout.Delimiter);
}

std::vector<bool> NumericFields(const TRecord& record, bool decimalComma) {
  std::vector<bool> numeric;
  for (const TField& field : record.Fields) numeric.push_back(KindOf(field.Text, decimalComma) == TFieldKind::Number);
  return numeric;
}

}  // namespace rot3d::data
