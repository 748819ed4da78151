#include "DataInput.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <stdexcept>

#include <rot3d/data/Reader.h>

#include "UsageError.h"

namespace rot3d::render {
namespace {

data::TReadOptions ReadOptions(const TDataOptions& o) {
  try {
    data::TReadOptions read = o.Reading.Options();
    read.DefaultMark = static_cast<std::uint8_t>(o.Mark);
    return read;
  } catch (const std::invalid_argument& e) {
    throw EUsageError(e.what());
  }
}

// The points of `list` after the chart's own, the same as appending them one by one.
void Append(TRot3D& chart, TDataList list) {
  if (chart.DataList().Empty()) {
    chart.SetDataList(std::move(list));
    return;
  }
  for (std::size_t b = 0; b < list.BlockCount(); ++b) {
    const TDataList::TBlockView block = list.Block(b);
    chart.AddMarkedPoints(TPointArrays::Columns(block.X, block.Y, block.Z), TPointValues<std::uint8_t>(block.Mark),
                          TPointValues<TColor>(block.Color));
  }
}

// The load's warnings, the first skipped row among them, and the other skipped rows it
// describes, indented below.
void Tell(const std::string& file, const data::TLoadReport& report, std::ostream& err) {
  for (const std::string& warning : report.Warnings) err << "rot3d-render: " << file << ": " << warning << "\n";
  for (std::size_t i = 1; i < report.FirstSkipped.size(); ++i) err << "  " << report.FirstSkipped[i] << "\n";
}

// The header's names of the x, y and z columns, "" without a header.
TAxisNames AxisNames(const data::TLoadReport& report) {
  TAxisNames names;
  const std::size_t columns[] = {report.Columns.X, report.Columns.Y, report.Columns.Z};
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (report.HasHeader && columns[axis] >= 1 && columns[axis] <= report.ColumnNames.size())
      names[axis] = report.ColumnNames[columns[axis] - 1];
  return names;
}

}  // namespace

void DescribeDataOptions(CLI::App& app, TDataOptions& o) {
  app.add_option("--data", o.Files, "append the points of a CSV, TSV or .npy file (repeatable)")
      ->allow_extra_args(false)
      ->type_name("FILE");
  data::TReadOptionTexts& r = o.Reading;
  app.add_option("--x", r.X, "the column of x: a number from 1 or a header name")->type_name("COL");
  app.add_option("--y", r.Y, "the column of y")->type_name("COL");
  app.add_option("--z", r.Z, "the column of z")->type_name("COL");
  app.add_option("--class", r.Class, "a column whose distinct values get colours of their own")->type_name("COL");
  app.add_option("--mark", o.Mark, "the mark code of every data point (0 one pixel, 1..25 glyphs)")
      ->check(CLI::Range(0, 255).description(""))
      ->type_name("N");
  const auto choice = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "|") + name;
    return text;
  };
  app.add_option("--delimiter", r.Delimiter, "how text rows are split (default: told from the first lines)")
      ->check(CLI::IsMember(data::DelimiterNames()).description(""))
      ->type_name(choice(data::DelimiterNames()));
  app.add_option("--header", r.Header, "whether the first row names the columns (default: told by its content)")
      ->check(CLI::IsMember(data::HeaderNames()).description(""))
      ->type_name(choice(data::HeaderNames()));
  app.add_flag("--decimal-comma", r.DecimalComma, "numbers are written 1,5");
  app.add_flag("--skip-bad-rows", r.SkipBadRows, "leave bad rows out and count them, instead of stopping");
  app.add_flag("--allow-empty", r.AllowEmpty, "take a file without data rows as no points, instead of an error");
}

TAxisNames AppendDataFile(TRot3D& chart, const std::string& file, const data::TReadOptions& read, TPhaseStats& stats,
                          std::ostream& err) {
  TDataList list;
  const data::TLoadReport report = stats.Time("read", [&] { return data::ReadFile(file, list, read); });
  stats.Time("append", [&] { Append(chart, std::move(list)); });
  Tell(file, report, err);
  return AxisNames(report);
}

TAxisNames AppendDataFiles(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err) {
  const data::TReadOptions read = ReadOptions(options);
  TAxisNames names;
  for (std::size_t i = 0; i < options.Files.size(); ++i) {
    const TAxisNames named = AppendDataFile(chart, options.Files[i], read, stats, err);
    if (i == 0) names = named;
  }
  return names;
}

}  // namespace rot3d::render
