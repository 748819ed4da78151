/*
 * Reads the data files named on the command line into the chart, whole or in pieces. For whole
 * files the option texts become read options, each file is read into a list of its own with its
 * report, colours that depend on several files are worked out across those lists, and then the
 * lists are appended in order and the legend and colour bar set. The streaming path takes one
 * file, scales the chart from it and returns the picture together with the axis names. Wrong
 * options raise EUsageError; warnings about the data go to the error stream.
 */
#include "DataInput.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <ostream>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rot3d/data/ClassColors.h>
#include <rot3d/data/Reader.h>
#include <rot3d/data/Stream.h>
#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

#include "UsageError.h"

namespace rot3d::render {
namespace {

// The name of the column a colour bar stands for: its header name, else as given.
std::string ColumnName(const std::string& given, const data::TLoadReport& report) {
  // Columns count from 1: column 3 is ColumnNames[2], while 0 or a number beyond the names gives
  // back `given`. The Class field of the report serves the --color-by column here.
  const std::size_t column = report.Columns.Class;
  return column >= 1 && column <= report.ColumnNames.size() ? report.ColumnNames[column - 1] : given;
}

data::TReadOptions ReadOptions(const TDataOptions& o) {
  try {
    data::TReadOptions read = o.Reading.Options();
    read.DefaultMark = static_cast<std::uint8_t>(o.Mark);
    read.Threads = std::max(o.Threads, 0);
    return read;
  } catch (const std::invalid_argument& e) {
    throw EUsageError(e.what());
  }
}

// The points of `list` after the chart's own, the same as appending them one by one.
void Append(TRot3D& chart, TDataList list) {
  // An empty chart takes over the list as it is; otherwise the points go in block by block, with
  // their marks and colours.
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

// The header's names of the x, y and z columns, "" without a header; of a load's report
// or a preview's.
template <class Report>
TAxisNames AxisNames(const Report& report) {
  TAxisNames names;
  const std::size_t columns[] = {report.Columns.X, report.Columns.Y, report.Columns.Z};
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (report.HasHeader && columns[axis] >= 1 && columns[axis] <= report.ColumnNames.size())
      names[axis] = report.ColumnNames[columns[axis] - 1];
  return names;
}

// "XLO,XHI,YLO,YHI,ZLO,ZHI": six finite numbers, each low at most its high.
std::array<std::array<double, 2>, 3> Extent(const std::string& text) {
  std::array<std::array<double, 2>, 3> ranges{};
  std::string_view rest = text;
  for (std::size_t k = 0; k < 6; ++k) {
    const auto comma = rest.find(',');
    const auto value = platform::NumberOfText<double>(rest.substr(0, comma));
    // Number k goes to axis k / 2, low or high by k % 2: k = 3 is YHI. The last test wants a comma
    // after each number but the sixth, so five numbers fail at k = 4, where the comma is missing,
    // and seven at k = 5, where there is one too many.
    if (!value || !std::isfinite(*value) || (k == 5) != (comma == std::string_view::npos))
      throw EUsageError("--extent: six numbers XLO,XHI,YLO,YHI,ZLO,ZHI expected, not \"" + platform::Abridged(text) +
                        "\"");
    ranges[k / 2][k % 2] = *value;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (ranges[axis][0] > ranges[axis][1])
      throw EUsageError("--extent: the " + std::string(1, static_cast<char>('x' + axis)) +
                        " range runs from its low to its high value, not from " +
                        platform::ShortestText(ranges[axis][0]) + " to " + platform::ShortestText(ranges[axis][1]));
  return ranges;
}

// The progress of a pass on a terminal, a line rewritten in place.
std::function<void(int, std::uint64_t, std::uint64_t)> StreamProgress(std::ostream& err) {
  // An empty function stands for no progress; StreamDataFile tests it again to know whether a line
  // has to be ended.
  if (&err != &std::cerr || !isatty(STDERR_FILENO)) return {};
  return [&err](int pass, std::uint64_t done, std::uint64_t total) {
    err << "\r" << (pass == 1 ? "extent: " : "picture: ") << (total ? done * 100 / total : 0) << " %" << std::flush;
  };
}

// One file read and appended; its report, for the keys and the axis names.
// A file read into a list of its own, not yet the chart's.
struct TLoaded {
  TDataList List;
  data::TLoadReport Report;
};

TLoaded ReadDataFile(const std::string& file, const data::TReadOptions& read, TPhaseStats& stats, std::ostream& err) {
  TLoaded loaded;
  loaded.Report = stats.Time("read", [&] { return data::ReadFile(file, loaded.List, read); });
  Tell(file, loaded.Report, err);
  return loaded;
}

// Several files of one class column show one set of classes: each value takes the colour
// of its rank among the values of every file, as one file of all their rows would give
// it. Returns the legend of them all.
std::vector<data::TClassEntry> ShareClasses(std::vector<TLoaded>& loads, bool decimalComma) {
  std::vector<std::vector<data::TClassEntry>> legends;
  for (const TLoaded& loaded : loads) legends.push_back(loaded.Report.Legend);
  std::vector<data::TClassEntry> merged = data::MergedLegend(legends, decimalComma);
  if (loads.size() < 2) return merged;  // one file's colours are those ranks already
  std::unordered_map<std::string, TColor> shared;
  // Keyed by the class's text, which means the same in each file while its colour may not;
  // shared.at() below throws for a value the merged legend lacks.
  for (const data::TClassEntry& entry : merged) shared.emplace(entry.Value, entry.Color);
  for (TLoaded& loaded : loads) {
    // Old to new colour of this one file, applied in a single pass. Say the files' classes are a,
    // b, c and this file has b and c in colours 1 and 2: b must take colour 2 and c colour 3. One
    // change after the other would turn b into 2 and then into 3 along with c.
    std::unordered_map<TColor, TColor> to;
    for (const data::TClassEntry& entry : loaded.Report.Legend) to.emplace(entry.Color, shared.at(entry.Value));
    loaded.List.Recolor(0, [&](TColor color) { return to.at(color); });
  }
  return merged;
}

// Several files coloured by value, with no range given, share one scale: the range of all
// their values, which the loads kept for it.
platform::TColorScale ShareScale(std::vector<TLoaded>& loads, const data::TValueColors& colors) {
  std::vector<double> all;
  for (const TLoaded& loaded : loads) all.insert(all.end(), loaded.Report.Values.begin(), loaded.Report.Values.end());
  // One range over the values of all files, so that an equal value gets an equal colour in each:
  // on a linear scale, files of 0..1 and 0..10 both use 0..10.
  const auto range = platform::TColorScale::RangeOf(all.data(), 1, all.size(), colors.Log);
  const platform::TColorScale scale(platform::TColorMap(colors.Map), range[0], range[1], colors.Log);
  for (TLoaded& loaded : loads) {
    // Starts again for each file. This needs a report with one value for each point, in the order
    // of the points.
    std::size_t next = 0;  // Recolor goes through the items in order
    loaded.List.Recolor(0, [&](TColor) { return scale(loaded.Report.Values[next++]); });
    loaded.Report.Values = {};
  }
  return scale;
}

data::TLoadReport LoadDataFile(TRot3D& chart, const std::string& file, const data::TReadOptions& read,
                               TPhaseStats& stats, std::ostream& err) {
  TLoaded loaded = ReadDataFile(file, read, stats, err);
  stats.Time("append", [&] { Append(chart, std::move(loaded.List)); });
  return loaded.Report;
}

}  // namespace

// The options write into `o` when the command line is parsed, so `o` must live until then. The
// column and colour choices stay text here; ReadOptions turns them into read options later and
// raises their errors.
void DescribeDataOptions(CLI::App& app, TDataOptions& o) {
  // Without allow_extra_args(false) a list option would take the words after the first file as
  // more files; with it, each file needs its own --data.
  app.add_option("--data", o.Files,
                 "append the points of a CSV, TSV, .npy, .npz, PLY, OFF or LAS file, or of its .gz (repeatable: "
                 "each file in a colour of its own)")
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
  // Joins names for the help, {"a", "b"} giving "a|b", so that the help and the check of an option
  // come from the same list.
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
  app.add_option("--header-line", r.HeaderLine, "the line of the header row; the lines above it are not read")
      ->check(CLI::PositiveNumber.description(""))
      ->type_name("N");
  app.add_flag("--keep-index", r.KeepIndexColumn,
               "a first column without a name over the row numbers is data, not the rows' index");
  app.add_option("--array", r.Array, "the array of a .npz archive to read (default: the first of 3 or more columns)")
      ->type_name("NAME");
  app.add_flag("--decimal-comma", r.DecimalComma, "numbers are written 1,5");
  app.add_flag("--skip-bad-rows", r.SkipBadRows, "leave bad rows out and count them, instead of stopping");
  app.add_option("--color-by", r.ColorBy, data::color_help::ColorBy)->type_name("COL");
  app.add_option("--colormap", r.ColorMap, data::color_help::ColorMap)->type_name("NAME");
  app.add_option("--color-range", r.ColorRange, data::color_help::ColorRange)->type_name("LO,HI");
  app.add_flag("--log-color", r.LogColor, data::color_help::LogColor);
  app.add_flag("--colorbar", o.ColorBar, data::color_help::ColorBar);
  app.add_flag("--legend", o.Legend, data::color_help::Legend);
  app.add_flag("--no-legend", o.NoLegend, data::color_help::NoLegend);
  app.add_flag("--allow-empty", r.AllowEmpty, "take a file without data rows as no points, instead of an error");
  app.add_flag("--stream", o.Stream,
               "draw the --data file in pieces, in bounded memory whatever its size: one pass for its extent, one to "
               "draw");
  app.add_option("--stream-points", o.StreamPoints, "the points of a piece with --stream (default 1048576)")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30).description(""))
      ->type_name("N");
  app.add_option("--extent", o.Extent, "with --stream: the ranges the chart scales, in place of the first pass")
      ->type_name("XLO,XHI,YLO,YHI,ZLO,ZHI");
}

TAxisNames AppendDataFile(TRot3D& chart, const std::string& file, const data::TReadOptions& read, TPhaseStats& stats,
                          std::ostream& err) {
  return AxisNames(LoadDataFile(chart, file, read, stats, err));
}

// The files are read first, then coloured together, then appended: a shared class colour or scale
// is known when the last file has been read, and the chart's list no longer tells one file's
// points from another's.
TAxisNames AppendDataFiles(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err) {
  if (options.Files.empty()) return {};
  data::TReadOptions read = ReadOptions(options);
  const bool several = options.Files.size() > 1;
  // Several files without a class column: each in a colour of its own, said for each file
  // and in the legend; a point cloud with colours of its own keeps them.
  const bool colourEach = several && !read.Class;
  const bool shareScale = several && read.ValueColors && !read.ValueColors->Range;
  // Has to be set before the first read, since ShareScale colours the points from the kept values.
  if (shareScale) read.ValueColors->KeepValues = true;
  std::vector<TLoaded> loads;
  std::vector<TLegendEntry> legend;
  for (std::size_t i = 0; i < options.Files.size(); ++i) {
    const std::string& file = options.Files[i];
    if (colourEach) read.DefaultColor = data::ClassColor(i);
    // The reference points into `loads` and may dangle after the next emplace_back, so it is used
    // within this turn of the loop alone.
    const data::TLoadReport& report = loads.emplace_back(ReadDataFile(file, read, stats, err)).Report;
    if (!colourEach) continue;
    err << "rot3d-render: " << file << ": " << platform::CountText(report.RowsRead, "point", "points")
        << (report.HasColors ? " in the file's own colours" : " in " + platform::ColorText(read.DefaultColor)) << "\n";
    // The name without its folders: "runs/a.csv" appears as "a.csv". A file with its own colours
    // gets no entry, as no one colour stands for it.
    if (!report.HasColors) legend.push_back({std::filesystem::path(file).filename().string(), read.DefaultColor});
  }
  const TAxisNames names = AxisNames(loads.front().Report);
  // Colour by value goes before colour by class: with both, no class colours are shared and no
  // class entries made.
  if (read.Class && !read.ValueColors)
    for (const data::TClassEntry& entry : ShareClasses(loads, read.DecimalComma)) legend.push_back({entry.Value, entry.Color});
  std::optional<TColorBar> bar;
  // ShareScale recolours the lists as it builds the scale, so this has to come before the
  // appending. Otherwise the first file's own scale serves: there is just one file, or a given
  // range holds for them all.
  if (read.ValueColors)
    bar = TColorBar{shareScale ? ShareScale(loads, *read.ValueColors) : *loads.front().Report.ColorScale,
                    ColumnName(options.Reading.ColorBy, loads.front().Report)};
  stats.Time("append", [&] {
    for (TLoaded& loaded : loads) Append(chart, std::move(loaded.List));
  });
  // --no-legend turns off the keys that come by themselves; --legend and --colorbar, asked for by
  // name, still win over it.
  const bool keys = !options.NoLegend;
  if ((keys && (!options.Reading.Class.empty() || colourEach)) || options.Legend) chart.SetLegend(std::move(legend));
  if ((keys && !options.Reading.ColorBy.empty()) || options.ColorBar) chart.SetColorBar(std::move(bar));
  return names;
}

TStreamedData StreamDataFile(TRot3D& chart, const TDataOptions& options, TPhaseStats& stats, std::ostream& err) {
  if (options.Files.size() != 1) throw EUsageError("--stream: one --data file, not " + std::to_string(options.Files.size()));
  if (!options.Reading.Class.empty() || !options.Reading.ColorBy.empty())
    throw EUsageError("--stream: --class and --color-by colour points once the whole file is read; draw without "
                      "--stream");
  const data::TReadOptions read = ReadOptions(options);
  data::TStreamOptions streaming;
  streaming.PieceItems = options.StreamPoints;
  if (!options.Extent.empty()) streaming.Extent = Extent(options.Extent);
  streaming.Progress = StreamProgress(err);
  TStreamedData streamed{std::make_unique<data::TStreamedPicture>(options.Files, read, streaming), {}};
  stats.Time("read", [&] { streamed.Picture->ScaleChart(chart); });
  // Ends the progress line; without a Progress none was written.
  if (streaming.Progress) err << "\n";
  const std::vector<data::TLoadReport>& reports = streamed.Picture->Reports();
  // No report means that no pass has read the file yet, as when --extent replaces the first one;
  // the header names then come from a preview.
  streamed.Names = reports.empty() ? AxisNames(data::PreviewFile(options.Files[0], read, 1)) : AxisNames(reports[0]);
  return streamed;
}

void TellStreamed(const TDataOptions& options, const data::TStreamedPicture& picture, std::ostream& err) {
  // Streaming takes one file, so Files[0] is the name for each report.
  for (const data::TLoadReport& report : picture.Reports()) Tell(options.Files[0], report, err);
}

}  // namespace rot3d::render
