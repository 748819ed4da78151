#include "TextReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/data/Errors.h>

#include "ClassLegend.h"
#include "ColumnChoice.h"
#include "LoadReport.h"
#include "Messages.h"
#include "Numbers.h"
#include "TextLayout.h"
#include "TextSource.h"

namespace rot3d::data {

namespace {

std::vector<std::string> FieldTexts(const TRecord& record) {
  std::vector<std::string> texts;
  for (const TField& field : record.Fields) texts.emplace_back(field.Text);
  return texts;
}

std::string_view SeparatedName(TDelimiter delimiter) {
  switch (delimiter) {
    case TDelimiter::Tab: return "tab-separated";
    case TDelimiter::Semicolon: return "semicolon-separated";
    case TDelimiter::Blanks: return "blank-separated";
    default: return "comma-separated";
  }
}

struct TRowFault {
  const char* At = nullptr;
  std::string Reason;
};

// Reads the chosen fields of each record into a point.
class TRowReader {
 public:
  TRowReader(const TColumnChoice& columns, const std::vector<std::string>& names, const TReadOptions& options,
             const TTextLayout& layout)
      : FColumns(columns),
        FFieldCount(layout.FieldCount),
        FSplitHint(layout.FieldCount ? SplitHint(layout) : ""),
        FDecimalComma(options.DecimalComma),
        FDefaultColor(options.DefaultColor),
        FDefaultMark(options.DefaultMark),
        FX(DescribeColumn("x", columns.X, names)),
        FY(DescribeColumn("y", columns.Y, names)),
        FZ(DescribeColumn("z", columns.Z, names)),
        FClass(columns.Class ? DescribeColumn("the class", columns.Class, names) : ""),
        FMark(columns.Mark ? DescribeColumn("the mark", columns.Mark, names) : "") {}

  // Adds the record's point, or says what is wrong with it and adds nothing.
  bool Read(const TRecord& record, TPointWriter& writer, TClassLegend& legend, TRowFault& fault) const {
    if (record.ProblemAt) {
      fault = {record.ProblemAt, record.Problem};
      return false;
    }
    if (FFieldCount && record.Fields.size() != FFieldCount) {
      fault = {record.Begin, "this row has " + std::to_string(record.Fields.size()) + FSplitHint};
      return false;
    }
    double x, y, z;
    if (!Number(record, FColumns.X, FX, x, fault) || !Number(record, FColumns.Y, FY, y, fault) ||
        !Number(record, FColumns.Z, FZ, z, fault))
      return false;
    std::uint8_t mark = FDefaultMark;
    if (FColumns.Mark && !Mark(record, mark, fault)) return false;
    TColor color = FDefaultColor;
    if (FColumns.Class) {
      const TField* field = Field(record, FColumns.Class, FClass, fault);
      if (!field) return false;
      color = legend.ColorOf(field->Text);
    }
    writer.Add(x, y, z, color, mark);
    return true;
  }

 private:
  static const TField* Field(const TRecord& record, std::size_t column, const std::string& role, TRowFault& fault) {
    if (column <= record.Fields.size()) return &record.Fields[column - 1];
    const std::size_t n = record.Fields.size();
    fault = {record.End, "expected a value for " + role + ", found the end of the row after " + std::to_string(n) +
                             (n == 1 ? " field" : " fields")};
    return nullptr;
  }

  bool Number(const TRecord& record, std::size_t column, const std::string& role, double& value,
              TRowFault& fault) const {
    const TField* field = Field(record, column, role, fault);
    if (!field) return false;
    const TNumberStatus status = ParseNumber(field->Text, FDecimalComma, value);
    if (status == TNumberStatus::Ok) return true;
    fault.At = field->Start;
    if (status == TNumberStatus::OutOfRange) {
      fault.Reason = "expected a number for " + role + " within the range of a double, found " + Quoted(field->Text);
      return false;
    }
    fault.Reason = "expected a number for " + role + ", found " + FoundField(field->Text);
    double ignored;
    if (!FDecimalComma && ParseNumber(field->Text, true, ignored) == TNumberStatus::Ok)
      fault.Reason += " (a decimal comma? the decimal comma option reads it)";
    return false;
  }

  bool Mark(const TRecord& record, std::uint8_t& mark, TRowFault& fault) const {
    const TField* field = Field(record, FColumns.Mark, FMark, fault);
    if (!field) return false;
    double value;
    std::optional<std::uint8_t> code;
    if (ParseNumber(field->Text, FDecimalComma, value) == TNumberStatus::Ok) code = MarkCode(value);
    if (code) {
      mark = *code;
      return true;
    }
    fault = {field->Start, "expected a mark code (a whole number from 0 to 255) for " + FMark + ", found " +
                               FoundField(field->Text)};
    return false;
  }

  // What the fault of a row split into another number of fields says after that number.
  static std::string SplitHint(const TTextLayout& layout) {
    const std::string name(DelimiterName(layout.Delimiter));
    std::string text = " ";
    text += SeparatedName(layout.Delimiter);
    text += " fields, the file's rows have " + std::to_string(layout.FieldCount) + "; ";
    if (layout.Alternatives.empty()) return text + "--delimiter " + name + " reads the rows as they split";
    text += "try --delimiter ";
    for (std::size_t i = 0; i < layout.Alternatives.size(); ++i) {
      if (i) text += " or ";
      text += DelimiterName(layout.Alternatives[i]);
    }
    return text;
  }

  TColumnChoice FColumns;
  std::size_t FFieldCount;
  std::string FSplitHint;
  bool FDecimalComma;
  TColor FDefaultColor;
  std::uint8_t FDefaultMark;
  std::string FX, FY, FZ, FClass, FMark;
};

// The columns are chosen once the first data record is at hand: when the detection's
// sample held none (a first record longer than a block), that record tells which columns
// hold numbers. Faults are placed at the first record, the header if there is one.
TColumnChoice ChooseTextColumns(const TReadOptions& options, const TTextSource& source, const TTextLayout& layout,
                                const std::vector<std::string>& names, const TRecord& firstData) {
  TColumnSource columns;
  const std::uint64_t line = layout.FirstLine ? layout.FirstLine : source.RecordLine();
  columns.Place = TPlace::AtLine(source.File(), line, 1);
  columns.Names = names;
  columns.NumericColumns = layout.FirstDataLine ? layout.NumericColumns : NumericFields(firstData, options.DecimalComma);
  return ChooseColumns(options, columns);
}

// Lines of plain numbers read as they stand, with no split into fields first: each wanted
// field is converted where it starts and must end at a delimiter. Anything else (a quote,
// a blank, a comment, a field that is no plain number) is left to TRowReader, which gives
// the same point or the fault; so this only makes the common line cheaper.
class TPlainRows {
 public:
  // Only for one-character delimiters, decimal points, and no class or mark column.
  static std::optional<TPlainRows> For(const TColumnChoice& columns, const TTextLayout& layout,
                                       const TReadOptions& options) {
    if (layout.Delimiter == TDelimiter::Blanks || options.DecimalComma || columns.Class || columns.Mark)
      return std::nullopt;
    return TPlainRows(columns, layout.Delimiter == TDelimiter::Comma       ? ','
                               : layout.Delimiter == TDelimiter::Semicolon ? ';'
                                                                           : '\t',
                      layout.FieldCount);
  }

  // Reads the line at the start of bytes; returns where the next line starts, or nullptr
  // when the line is one for TRowReader or does not end within bytes.
  const char* Read(std::string_view bytes, double& x, double& y, double& z) const {
    const char* q = bytes.data();
    const char* end = q + bytes.size();
    if (q == end || *q == ' ' || *q == '\t' || *q == '#' || *q == '\r' || *q == '\n') return nullptr;
    for (std::size_t column = 1;; ++column) {
      if (column == FColumns.X || column == FColumns.Y || column == FColumns.Z) {
        // The number may stop at the line break: from_chars never takes one in.
        double value;
        const auto [stop, error] = std::from_chars(q, end, value);
        if (error != std::errc()) return nullptr;
        if (column == FColumns.X) x = value;
        if (column == FColumns.Y) y = value;
        if (column == FColumns.Z) z = value;
        q = stop;
      } else {
        while (q < end && *q != FDelimiter && *q != '\n' && *q != '"') ++q;
      }
      if (q == end) return nullptr;
      if (const char* next = LineEnd(q, end)) return column == FLast && Fits(column) ? next : nullptr;
      if (*q != FDelimiter) return nullptr;
      if (column == FLast) return RestOfLine(bytes.data(), q + 1, end);
      ++q;
    }
  }

 private:
  // After the line break that starts at q, if one does.
  static const char* LineEnd(const char* q, const char* end) {
    if (*q == '\n') return q + 1;
    if (*q == '\r' && end - q > 1 && q[1] == '\n') return q + 2;
    return nullptr;
  }
  // After the line break that ends fields nobody reads, unless a quote comes first or the
  // line that starts at `line` is long enough to hold more fields than a row may have.
  // The line's fields must number as the layout's, when it has a number.
  const char* RestOfLine(const char* line, const char* q, const char* end) const {
    const auto* newline = static_cast<const char*>(std::memchr(q, '\n', end - q));
    if (!newline || std::memchr(q, '"', newline - q) || static_cast<std::size_t>(newline - line) >= MaxColumns)
      return nullptr;
    if (FFieldCount && !Fits(FLast + 1 + static_cast<std::size_t>(std::count(q, newline, FDelimiter)))) return nullptr;
    return newline + 1;
  }
  bool Fits(std::size_t fields) const { return FFieldCount == 0 || fields == FFieldCount; }

  TPlainRows(const TColumnChoice& columns, char delimiter, std::size_t fieldCount)
      : FColumns(columns), FDelimiter(delimiter), FLast(std::max({columns.X, columns.Y, columns.Z})),
        FFieldCount(fieldCount) {}

  TColumnChoice FColumns;
  char FDelimiter;
  std::size_t FLast;
  std::size_t FFieldCount;
};

// What every pass over a text file starts with: the layout detected and the header read.
struct TTextStart {
  TTextLayout Layout;
  std::vector<std::string> Names;
  TPlace HeaderEnd;  // just after the header's last character, when there is one
  bool IndexColumn;  // the first column is the rows' index
};

// With a header line, the lines before it are not read; an index column is passed over
// by the default columns.
TTextStart Start(TTextSource& source, const TReadOptions& options, TRecord& record) {
  if (options.HeaderLine) source.SkipToLine(options.HeaderLine);
  const std::string_view head = source.Head();
  TTextStart start{DetectLayout(head, source.HeadIsWholeFile(), options, source.Line()), {}, {}, false};
  source.SetDelimiter(start.Layout.Delimiter);
  if (start.Layout.HasHeader && source.Next(record)) {
    start.Names = FieldTexts(record);
    start.HeaderEnd = source.PlaceOf(record, record.End);
    if (options.HeaderLine && source.RecordLine() != options.HeaderLine)
      throw EDataError(TPlace::AtLine(source.File(), options.HeaderLine, 1),
                       "expected the header on this line, found a blank or comment line");
  }
  if (!options.KeepIndexColumn && HasIndexColumn(head, source.HeadIsWholeFile(), start.Layout, start.Names) &&
      !start.Layout.NumericColumns.empty()) {
    start.Layout.NumericColumns[0] = false;
    start.IndexColumn = true;
  }
  return start;
}

constexpr const char* IndexColumnNote =
    "column 1, without a name over the numbers 0, 1, 2, ..., is the rows' index: it is not taken for x, y or z "
    "unless chosen";

}  // namespace

TLoadReport ReadText(TFileReader& file, const TReadOptions& options, const TLoadGate& gate, TDataList& list) {
  TTextSource source(file, &gate);
  TRecord record;
  const auto [layout, names, headerEnd, indexColumn] = Start(source, options, record);
  TLoadReport report;
  report.Format = TFormat::Text;
  report.Delimiter = layout.Delimiter;
  report.HasHeader = layout.HasHeader;
  report.ColumnNames = names;

  if (!source.Next(record)) {
    if (names.empty())
      NoDataRows(report, options, TPlace::AtLine(source.File(), source.Line(), 1),
                 "expected a data row, found the end of the file");
    else
      NoDataRows(report, options, headerEnd, "expected a data row after the header line, found the end of the file");
    return report;
  }
  report.Columns = ChooseTextColumns(options, source, layout, report.ColumnNames, record);
  const TColumnChoice& c = report.Columns;
  report.IndexColumn = indexColumn && c.X != 1 && c.Y != 1 && c.Z != 1 && c.Class != 1 && c.Mark != 1;
  if (report.IndexColumn) report.Warnings.push_back(IndexColumnNote);

  const TRowReader rows(report.Columns, report.ColumnNames, options, layout);
  TPointWriter writer(list, report.Columns.Class != 0, options.DefaultColor, report.Columns.Mark != 0,
                      options.DefaultMark, gate.Pieces());
  TClassLegend legend(options);
  TSkippedRows skipped(options.SkipBadRows);
  const std::optional<TPlainRows> plain = TPlainRows::For(report.Columns, layout, options);
  TLineRuns lines;
  do {
    TRowFault fault;
    if (rows.Read(record, writer, legend, fault))
      lines.Add(source.RecordLine());
    else
      skipped.Add(EDataError(source.PlaceOf(record, fault.At), fault.Reason));
    double x = 0, y = 0, z = 0;  // each set by Read before it gives a line
    for (const char* next; plain && (next = plain->Read(source.Unread(), x, y, z));) {
      source.ConsumeLine(next);
      writer.Add(x, y, z, options.DefaultColor, options.DefaultMark);
      lines.Add(source.RecordLine());
    }
  } while (source.Next(record));
  writer.Finish();
  Complete(report, writer, skipped, legend);
  report.Lines = lines.Take();
  return report;
}

TPreview PreviewText(TFileReader& file, const TReadOptions& options, std::size_t maxRows) {
  TTextSource source(file, nullptr);
  TRecord record;
  const auto [layout, names, headerEnd, indexColumn] = Start(source, options, record);
  TPreview preview;
  preview.IndexColumn = indexColumn;
  preview.FieldCount = layout.FieldCount;
  preview.Format = TFormat::Text;
  preview.Delimiter = layout.Delimiter;
  preview.HasHeader = layout.HasHeader;
  preview.ColumnNames = names;
  preview.ColumnCount = preview.ColumnNames.size();
  while (preview.Rows.size() < maxRows && source.Next(record)) {
    if (preview.Rows.empty()) {
      try {
        preview.Columns = ChooseTextColumns(options, source, layout, preview.ColumnNames, record);
      } catch (const EDataError& e) {
        preview.ColumnProblem = e.what();
      }
    }
    preview.Rows.push_back({source.RecordLine(), FieldTexts(record)});
    preview.ColumnCount = std::max(preview.ColumnCount, record.Fields.size());
  }
  // The row where the layout breaks, shown after the first rows however far below it lies
  // in the first block.
  preview.Break = layout.Break;
  if (layout.Break.Line && !preview.Rows.empty() && preview.Rows.back().Line < layout.Break.Line) {
    while (source.Next(record) && source.RecordLine() < layout.Break.Line) {}
    if (source.RecordLine() == layout.Break.Line) preview.Rows.push_back({source.RecordLine(), FieldTexts(record)});
    preview.ColumnCount = std::max(preview.ColumnCount, record.Fields.size());
  }
  return preview;
}

}  // namespace rot3d::data
