#pragma once
// The rows of delimited text as points: TRowReader reads the chosen fields of any record,
// TPlainRows the common line of plain numbers without splitting it first. Both are
// const, so that the threads of a parallel read share them.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/data/Options.h>
#include <rot3d/platform/Text.h>

#include "ClassLegend.h"
#include "ColumnChoice.h"
#include "Messages.h"
#include "Numbers.h"
#include "TextLayout.h"
#include "TextSplit.h"

namespace rot3d::data {

inline std::string_view SeparatedName(TDelimiter delimiter) {
  switch (delimiter) {
    case TDelimiter::Tab: return "tab-separated";
    case TDelimiter::Semicolon: return "semicolon-separated";
    case TDelimiter::Blanks: return "blank-separated";
    default: return "comma-separated";
  }
}

struct TRowPoint {
  double X, Y, Z;
  TColor Color;
  std::uint8_t Mark;
};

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

  // The record's point, or false and what is wrong with it.
  bool Read(const TRecord& record, TClassLegend& legend, TRowPoint& point, TRowFault& fault) const {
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
    point = {x, y, z, color, mark};
    return true;
  }

 private:
  static const TField* Field(const TRecord& record, std::size_t column, const std::string& role, TRowFault& fault) {
    if (column <= record.Fields.size()) return &record.Fields[column - 1];
    const std::size_t n = record.Fields.size();
    fault = {record.End, "expected a value for " + role + ", found the end of the row after " +
                             platform::CountText(n, "field", "fields")};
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

}  // namespace rot3d::data
