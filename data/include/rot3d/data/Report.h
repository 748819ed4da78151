#pragma once
// What a load found and did, and what a preview shows of a file before it is loaded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/data/Options.h>
#include <rot3d/platform/ColorMap.h>

namespace rot3d::data {

// Delimited text, a NumPy .npy array (also from a .npz archive), a PLY, OFF or LAS point cloud.
enum class TFormat : std::uint8_t { Text, Npy, Ply, Off, Las };

// "text", "npy", "ply", "off", "las".
std::string_view FormatName(TFormat format);

// The 1-based columns a load takes; 0 where there is none.
struct TColumnChoice {
  std::size_t X = 0, Y = 0, Z = 0, Class = 0, Mark = 0;
  friend bool operator==(const TColumnChoice&, const TColumnChoice&) = default;
};

// One line of the class legend: a value of the class column, its colour and its rows.
struct TClassEntry {
  std::string Value;
  TColor Color = 0;
  std::uint64_t Count = 0;
  friend bool operator==(const TClassEntry&, const TClassEntry&) = default;
};

// A stretch of a load's points read from consecutive lines of a text file: point First
// (0 for the load's first point) comes from line Line, the next point from the next line.
struct TLineRun {
  std::uint64_t First = 0, Line = 0;
  friend bool operator==(const TLineRun&, const TLineRun&) = default;
};

// How many skipped rows a report describes one by one.
inline constexpr std::size_t MaxReportedSkips = 5;

struct TLoadReport {
  TFormat Format = TFormat::Text;
  bool Gzip = false;   // the file was a gzip stream of the format
  std::string Member;  // the array read from a .npz archive
  bool HasColors = false;  // the points have the file's own colours (PLY, OFF, LAS)
  std::uint64_t RowsRead = 0;   // points appended
  std::uint64_t NonFinite = 0;  // of them, points with a NaN or infinite coordinate: kept, never drawn
  std::uint64_t RowsSkipped = 0;
  std::vector<std::string> FirstSkipped;  // the errors of the first MaxReportedSkips skipped rows
  std::vector<std::string> Warnings;
  // Delimited text: the delimiter used, whether a header row was read, and its names.
  TDelimiter Delimiter = TDelimiter::Auto;
  bool HasHeader = false;
  std::vector<std::string> ColumnNames;
  bool IndexColumn = false;  // delimited text: column 1 is the rows' index, passed over by default
  TColumnChoice Columns;
  std::vector<TClassEntry> Legend;  // in sorted order (ClassColors.h)
  // With TReadOptions::ValueColors: the scale the class column's numbers were coloured by.
  std::optional<platform::TColorScale> ColorScale;
  // With TValueColors::KeepValues: the class column's number of every point, in point
  // order, NaN where it holds none.
  std::vector<double> Values;
  // Delimited text: where the points come from, a run for each stretch of points on
  // consecutive lines (a header, a skipped row, a blank or comment line starts the next).
  std::vector<TLineRun> Lines;

  // The line of the text file that point `point` of this load (0 for its first) was
  // read from, its first line if a quoted field spans several; 0 for an array.
  std::uint64_t LineOf(std::uint64_t point) const;
};

struct TPreviewRow {
  std::uint64_t Line = 0;  // the line in a text file, the 1-based row of an array
  std::vector<std::string> Fields;
};

// Where the rows of a text file stop splitting alike: a row of another number of fields
// than the first data row has.
struct TLayoutBreak {
  std::uint64_t Line = 0;  // 0: every row of the file's first block splits alike
  std::size_t Fields = 0, Expected = 0;
  friend bool operator==(const TLayoutBreak&, const TLayoutBreak&) = default;
};

struct TPreview {
  TFormat Format = TFormat::Text;
  bool Gzip = false;
  std::string Member;
  TDelimiter Delimiter = TDelimiter::Auto;
  bool HasHeader = false;
  std::vector<std::string> ColumnNames;
  std::size_t ColumnCount = 0;  // the most fields of any row shown, or the array's columns
  bool IndexColumn = false;
  // Delimited text: the number of fields the detected layout expects of every row (0 when
  // the rows differ or the delimiter was chosen); a row shown with another number breaks it.
  std::size_t FieldCount = 0;
  // Delimited text: the first row of the file's first block that splits otherwise than the
  // first data row; it is among Rows (after the first ones) when there is one.
  TLayoutBreak Break;
  std::vector<TPreviewRow> Rows;  // the first data rows, split into fields
  // The columns the options choose, or, when they cannot be chosen, why not.
  TColumnChoice Columns;
  std::string ColumnProblem;
  // Arrays only: the element type as the file names it ("<f8"), the order and the row count.
  std::string ElementType;
  bool FortranOrder = false;
  std::uint64_t RowCount = 0;
};

}  // namespace rot3d::data
