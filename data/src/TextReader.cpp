#include "TextReader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/data/Errors.h>

#include "ClassLegend.h"
#include "ColumnChoice.h"
#include "LoadReport.h"
#include "TextChunks.h"
#include "TextLayout.h"
#include "TextRows.h"
#include "TextSource.h"

namespace rot3d::data {

namespace {

std::vector<std::string> FieldTexts(const TRecord& record) {
  std::vector<std::string> texts;
  for (const TField& field : record.Fields) texts.emplace_back(field.Text);
  return texts;
}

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
  const int threads = options.ReadThreads();
  TPointWriter writer(list, report.Columns.Class != 0, options.DefaultColor, report.Columns.Mark != 0,
                      options.DefaultMark, gate.Pieces(), threads);
  TClassLegend legend(options);
  TSkippedRows skipped(options.SkipBadRows);
  const std::optional<TPlainRows> plain = TPlainRows::For(report.Columns, layout, options);
  TLineRuns lines;
  const auto take = [&](const TRecord& row) {
    TRowPoint point;
    TRowFault fault;
    if (!rows.Read(row, legend, point, fault)) return skipped.Add(EDataError(source.PlaceOf(row, fault.At), fault.Reason));
    writer.Add(point.X, point.Y, point.Z, point.Color, point.Mark);
    lines.Add(source.RecordLine());
  };
  if (threads > 1) {
    take(record);
    const TTextRules rules{options, layout.Delimiter, rows, plain, report.Columns.Class != 0, report.Columns.Mark != 0};
    ReadChunks(source, rules, threads, {writer, legend, skipped, lines});
  } else {
    do {
      take(record);
      double x = 0, y = 0, z = 0;  // each set by Read before it gives a line
      for (const char* next; plain && (next = plain->Read(source.Unread(), x, y, z));) {
        source.ConsumeLine(next);
        writer.Add(x, y, z, options.DefaultColor, options.DefaultMark);
        lines.Add(source.RecordLine());
      }
    } while (source.Next(record));
  }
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
