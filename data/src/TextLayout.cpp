#include "TextLayout.h"

#include <algorithm>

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

std::vector<TSampleRow> Sample(std::string_view head, bool wholeFile, TDelimiter delimiter, bool decimalComma) {
  const TSplitter splitter(delimiter);
  std::vector<TSampleRow> rows;
  TRecord record;
  const char* p = head.data();
  const char* end = head.data() + head.size();
  std::uint64_t line = 1;
  while (p < end && rows.size() < SampleRecords) {
    TSplitEnd where;
    const TSplit split = splitter.Split(p, end, wholeFile, record, where);
    if (split == TSplit::NeedMore || split == TSplit::UnclosedQuote) break;
    if (split == TSplit::Record) {
      TSampleRow row{line, {}};
      for (const TField& field : record.Fields) row.Kinds.push_back(KindOf(field.Text, decimalComma));
      rows.push_back(std::move(row));
    }
    p = where.Next;
    line += where.LineBreaks;
  }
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

struct TDelimiterScore {
  bool Valid = false;  // most rows split into two fields or more
  std::size_t NumberFields = 0;
};

// The first row is left out when there are others: it may be a header.
TDelimiterScore Score(const std::vector<TSampleRow>& rows) {
  const std::size_t first = rows.size() > 1 ? 1 : 0;
  std::size_t split = 0;
  TDelimiterScore score;
  for (std::size_t r = first; r < rows.size(); ++r) {
    split += rows[r].Kinds.size() >= 2;
    score.NumberFields += std::count(rows[r].Kinds.begin(), rows[r].Kinds.end(), TFieldKind::Number);
  }
  score.Valid = 2 * split > rows.size() - first;
  return score;
}

// The candidate that splits the rows into the most numbers; on a tie the earlier one.
TDelimiter ChooseDelimiter(std::string_view head, bool wholeFile, bool decimalComma) {
  std::vector<TDelimiter> candidates = {TDelimiter::Tab, TDelimiter::Semicolon, TDelimiter::Comma,
                                        TDelimiter::Blanks};
  if (decimalComma) std::erase(candidates, TDelimiter::Comma);
  TDelimiter best = TDelimiter::Comma;
  std::size_t bestNumbers = 0;
  bool found = false;
  for (TDelimiter candidate : candidates) {
    const TDelimiterScore score = Score(Sample(head, wholeFile, candidate, decimalComma));
    if (!score.Valid || (found && score.NumberFields <= bestNumbers)) continue;
    best = candidate;
    bestNumbers = score.NumberFields;
    found = true;
  }
  return best;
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

}  // namespace

TTextLayout DetectLayout(std::string_view head, bool wholeFile, const TReadOptions& options) {
  TTextLayout layout;
  layout.Delimiter = options.Delimiter != TDelimiter::Auto
                         ? options.Delimiter
                         : ChooseDelimiter(head, wholeFile, options.DecimalComma);
  const std::vector<TSampleRow> rows = Sample(head, wholeFile, layout.Delimiter, options.DecimalComma);
  layout.HasHeader = options.Header == THeader::Auto ? LooksLikeHeader(rows) : options.Header == THeader::Present;
  const std::size_t first = layout.HasHeader ? 1 : 0;
  if (!rows.empty()) layout.FirstLine = rows.front().Line;
  if (first < rows.size()) layout.FirstDataLine = rows[first].Line;
  std::size_t width = 0;
  for (std::size_t r = first; r < rows.size(); ++r) width = std::max(width, rows[r].Kinds.size());
  for (std::size_t c = 0; c < width; ++c) layout.NumericColumns.push_back(MostlyNumeric(rows, first, c));
  return layout;
}

std::vector<bool> NumericFields(const TRecord& record, bool decimalComma) {
  std::vector<bool> numeric;
  for (const TField& field : record.Fields) numeric.push_back(KindOf(field.Text, decimalComma) == TFieldKind::Number);
  return numeric;
}

}  // namespace rot3d::data
