#include "DataInput.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <stdexcept>

#include <rot3d/data/Reader.h>

#include "UsageError.h"

namespace rot3d::render {
namespace {

std::optional<data::TColumn> Column(const std::string& option, const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    return data::TColumn::Parse(text);
  } catch (const std::invalid_argument& e) {
    throw EUsageError(option + ": " + e.what());
  }
}

data::TReadOptions ReadOptions(const TDataOptions& o) {
  data::TReadOptions read;
  read.X = Column("--x", o.X);
  read.Y = Column("--y", o.Y);
  read.Z = Column("--z", o.Z);
  read.Class = Column("--class", o.Class);
  read.DefaultMark = static_cast<std::uint8_t>(o.Mark);
  read.Delimiter = *data::ParseDelimiter(o.Delimiter);  // CLI11 has checked both names
  read.Header = *data::ParseHeader(o.Header);
  read.DecimalComma = o.DecimalComma;
  read.SkipBadRows = o.SkipBadRows;
  read.AllowEmpty = o.AllowEmpty;
  return read;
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

}  // namespace

void DescribeDataOptions(CLI::App& app, TDataOptions& o) {
  app.add_option("--data", o.Files, "append the points of a CSV, TSV or .npy file (repeatable)")
      ->allow_extra_args(false)
      ->type_name("FILE");
  app.add_option("--x", o.X, "the column of x: a number from 1 or a header name")->type_name("COL");
  app.add_option("--y", o.Y, "the column of y")->type_name("COL");
  app.add_option("--z", o.Z, "the column of z")->type_name("COL");
  app.add_option("--class", o.Class, "a column whose distinct values get colours of their own")->type_name("COL");
  app.add_option("--mark", o.Mark, "the mark code of every data point (0 one pixel, 1..25 glyphs)")
      ->check(CLI::Range(0, 255).description(""))
      ->type_name("N");
  app.add_option("--delimiter", o.Delimiter, "how text rows are split (default: told from the first lines)")
      ->check(CLI::IsMember({"auto", "comma", "semicolon", "tab", "blanks"}).description(""))
      ->type_name("auto|comma|semicolon|tab|blanks");
  app.add_option("--header", o.Header, "whether the first row names the columns (default: told by its content)")
      ->check(CLI::IsMember({"auto", "yes", "no"}).description(""))
      ->type_name("auto|yes|no");
  app.add_flag("--decimal-comma", o.DecimalComma, "numbers are written 1,5");
  app.add_flag("--skip-bad-rows", o.SkipBadRows, "leave bad rows out and count them, instead of stopping");
  app.add_flag("--allow-empty", o.AllowEmpty, "take a file without data rows as no points, instead of an error");
}

void AppendDataFile(TRot3D& chart, const std::string& file, const data::TReadOptions& read, TPhaseStats& stats,
                    std::ostream& err) {
  TDataList list;
  const data::TLoadReport report = stats.Time("read", [&] { return data::ReadFile(file, list, read); });
  stats.Time("append", [&] { Append(chart, std::move(list)); });
  Tell(file, report, err);
}

void AppendDataFiles(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err) {
  const data::TReadOptions read = ReadOptions(options);
  for (const std::string& file : options.Files) AppendDataFile(chart, file, read, stats, err);
}

}  // namespace rot3d::render
