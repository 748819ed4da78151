/*
 * Loads and previews a table of numeric points, and reads its rows from binary records or text
 * lines. A load first settles which column serves as which axis, class and mark, then pulls rows
 * one window at a time into column arrays of doubles, turns class or red, green and blue values
 * into colours, and hands the points to the writer. Both row readers keep details of the last
 * window read only, so places and lines must be asked for before the next Read. A fault in the
 * rows' structure ends the load with EDataError, while a row with a bad mark goes to the skipped
 * rows.
 */
#include "PointTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <rot3d/platform/Text.h>

#include "ClassLegend.h"
#include "ColumnChoice.h"
#include "LoadReport.h"
#include "Messages.h"
#include "Numbers.h"
#include "RowRanges.h"

namespace rot3d::data {

std::size_t ScalarBytes(TScalar type) {
  switch (type) {
    case TScalar::Int8: case TScalar::UInt8: return 1;
    case TScalar::Int16: case TScalar::UInt16: return 2;
    case TScalar::Int32: case TScalar::UInt32: case TScalar::Float32: return 4;
    case TScalar::Int64: case TScalar::UInt64: case TScalar::Float64: return 8;
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so that a
  // compiler can warn when a new scalar type is left out of it.
  return 8;
}

bool IsFloat(TScalar type) { return type == TScalar::Float32 || type == TScalar::Float64; }

namespace {

// Large enough to be shared among threads.
constexpr std::size_t WindowRows = 65536;

std::vector<std::string> Names(const TTableSchema& schema) {
  std::vector<std::string> names;
  for (const TTableColumn& column : schema.Columns) names.push_back(column.Name);
  return names;
}

// The axes default to the columns named x, y and z, where the table has them.
TColumnChoice ChooseTableColumns(const TTableSchema& schema, TFileReader& file, const TReadOptions& options) {
  // Works on a copy, so the caller's options keep their axes unset. An axis the options name is
  // left as it is, and one with neither an option nor a column of that exact name goes to
  // ChooseColumns still empty.
  TReadOptions named = options;
  const std::vector<std::string> names = Names(schema);
  auto byName = [&](std::optional<TColumn>& axis, const char* name) {
    if (!axis && std::find(names.begin(), names.end(), name) != names.end()) axis = TColumn::Named(name);
  };
  byName(named.X, "x");
  byName(named.Y, "y");
  byName(named.Z, "z");
  TColumnSource source;
  source.Place = TPlace::InFile(file.Path());
  source.Names = names;
  // Each column of such a table holds a scalar type, so all of them can serve as numbers.
  source.NumericColumns.assign(names.size(), true);
  source.Width = names.size();
  return ChooseColumns(named, source);
}

// A value of a class column as the file's type writes it: 3, not 3.0; a float as short as
// reads back the same float.
std::string ValueText(double value, TScalar type) {
  // 32 characters hold the longest text written here: the shortest form of a double that reads
  // back the same takes at most 24, a 64-bit integer at most 20. The results' error codes are
  // therefore not looked at.
  char text[32];
  char* end = type == TScalar::Float32 ? std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr
              : IsFloat(type)          ? std::to_chars(text, text + sizeof text, value).ptr
                                       : std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value)).ptr;
  if (type == TScalar::UInt64 && value >= 0x1p63)
    end = std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(value)).ptr;
  return {text, end};
}

// std::round of value * scale, held to 0..255 (NaN gives 0), without its call. From 0.5
// on, v + 0.5 is exact while it stays in v's binade; past that binade's end, a power of
// two and a whole number, it lies less than 0.5 above it, and rounding moves it neither
// below that end nor to the next whole number: its whole part is std::round's either way.
// Below 0.5 the sum may round up to 1 (v = 0.5 - 2^-54), hence the comparison.
std::uint8_t ColorByte(double value, double scale) {
  // With scale 1, 127.5 becomes 128.0 and gives 128, 0.4 gives 0 and 254.5 gives 255. The limits
  // are tested before the cast because converting a double out of the target's range is undefined;
  // NaN fails both comparisons and falls through to 0.
  const double v = value * scale;
  return v >= 254.5 ? 255 : v >= 0.5 ? static_cast<std::uint8_t>(v + 0.5) : 0;
}

// The columns a load reads, each once, and where each role finds its values among them.
class TWindow {
 public:
  explicit TWindow(std::size_t rows) : FRows(rows) {}
  // The slot of a 0-based column, added when new.
  std::size_t Slot(std::size_t column) {
    const auto at = std::find(FColumns.begin(), FColumns.end(), column);
    if (at != FColumns.end()) return static_cast<std::size_t>(at - FColumns.begin());
    FColumns.push_back(column);
    FValues.emplace_back(FRows);
    return FColumns.size() - 1;
  }
  std::size_t Read(TTableRows& rows) {
    std::vector<double*> pointers;
    for (auto& values : FValues) pointers.push_back(values.data());
    return rows.Read(FColumns, pointers, FRows);
  }
  const double* Values(std::size_t slot) const { return FValues[slot].data(); }

 private:
  std::size_t FRows;
  std::vector<std::size_t> FColumns;
  std::vector<std::vector<double>> FValues;
};

// Turns windows of rows into points. The constructor fixes a slot for each role, and Run then
// reads, colours and writes window after window. The schema and the options are held by reference
// and must outlive the object.
class TTableLoad {
 public:
  TTableLoad(const TTableSchema& schema, const TColumnChoice& columns, const TReadOptions& options)
      : FSchema(schema), FColumns(columns), FOptions(options), FWindow(WindowRows) {
    // The chosen columns count from 1, with 0 for no class or mark, while slots and Schema.Rgb
    // count from 0. Column 3 as both z and the class asks for Slot(2) twice and gets the same
    // slot.
    FX = FWindow.Slot(columns.X - 1);
    FY = FWindow.Slot(columns.Y - 1);
    FZ = FWindow.Slot(columns.Z - 1);
    if (columns.Class) FClass = FWindow.Slot(columns.Class - 1);
    if (columns.Mark) FMark = FWindow.Slot(columns.Mark - 1);
    if (UsesRgb())
      for (std::size_t c = 0; c < 3; ++c) FRgb[c] = FWindow.Slot((*schema.Rgb)[c]);
  }

  // A chosen class column takes precedence over the file's own colours, whose columns are then not
  // even read.
  bool UsesRgb() const { return FSchema.Rgb && !FColumns.Class; }

  void Run(TTableRows& rows, TFileReader& file, const TLoadGate& gate, TPointWriter& writer, TClassLegend& legend,
           TSkippedRows& skipped, TLineRuns& lines) {
    const std::string markRole = FColumns.Mark ? DescribeColumn("the mark", FColumns.Mark, Names(FSchema)) : "";
    std::vector<TColor> colors(WindowRows);
    std::uint64_t first = 0;
    // first is the table row of the window's row 0. With 100000 rows the windows begin at 0 and
    // 65536 and hold 65536 and 34464 rows; the next Read returns 0 and ends the loop.
    for (std::size_t n; (n = FWindow.Read(rows)) > 0; first += n) {
      const double *x = FWindow.Values(FX), *y = FWindow.Values(FY), *z = FWindow.Values(FZ);
      const bool text = rows.LineOf(first) != 0;
      // Without a mark column no row can be dropped here, so the window goes to the writer as a
      // whole. With one, each row needs its code checked first and is added singly.
      if (!FColumns.Mark) {
        ColorRows(n, legend, colors);
        writer.AddDirect(n, x, y, z, 1, std::span<const TColor>(colors.data(), n));
        for (std::size_t r = 0; text && r < n; ++r) lines.Add(rows.LineOf(first + r));
      } else {
        for (std::size_t r = 0; r < n; ++r) {
          const double value = FWindow.Values(FMark)[r];
          const std::optional<std::uint8_t> code = MarkCode(value);
          if (!code) {
            // A row left out here reaches neither the writer, the legend nor the line runs, so the
            // lines stay in step with the points kept.
            skipped.Add(EDataError(rows.PlaceOf(first + r, FColumns.Mark - 1),
                                   "expected a mark code (a whole number from 0 to 255) for " + markRole + ", found " +
                                       ValueText(value, FSchema.Columns[FColumns.Mark - 1].Type)));
            continue;
          }
          // The class is taken only of a row that is kept, so that it counts and colours only those.
          writer.Add(x[r], y[r], z[r], ColorOf(r, legend), *code);
          if (text) lines.Add(rows.LineOf(first + r));
        }
      }
      gate.Pass(file.FileOffsetOf(file.BytesRead()), file.FileSize());
    }
  }

 private:
  // The colours of the window's first n rows: their own on the pool's threads, a class's in order.
  void ColorRows(std::size_t n, TClassLegend& legend, std::vector<TColor>& colors) const {
    // The legend is one changeable object shared by all rows, so class values pass through it one
    // by one on this thread. Colours of the file's own depend on their row alone, and each thread
    // writes just its own range of colors, which needs no lock.
    if (!UsesRgb()) {
      for (std::size_t r = 0; r < n; ++r) colors[r] = ColorOf(r, legend);
      return;
    }
    ForEachRowRange(n, FOptions.ReadThreads(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t r = begin; r < end; ++r) colors[r] = RgbColor(r);
    });
  }
  TColor ColorOf(std::size_t r, TClassLegend& legend) const {
    if (FColumns.Class)
      return legend.ColorOf(ValueText(FWindow.Values(FClass)[r], FSchema.Columns[FColumns.Class - 1].Type));
    return UsesRgb() ? RgbColor(r) : FOptions.DefaultColor;
  }
  // Red goes to the lowest byte, green to the next, blue above them: 255, 128, 0 at scale 1 gives
  // 255 + 128 * 256 = 33023.
  TColor RgbColor(std::size_t r) const {
    const double scale = FSchema.ColorScale;
    return static_cast<TColor>(ColorByte(FWindow.Values(FRgb[0])[r], scale) |
                               ColorByte(FWindow.Values(FRgb[1])[r], scale) << 8 |
                               ColorByte(FWindow.Values(FRgb[2])[r], scale) << 16);
  }

  const TTableSchema& FSchema;
  TColumnChoice FColumns;
  const TReadOptions& FOptions;
  TWindow FWindow;
  // Slot 0 is a real slot, that of x, so a 0 here does not tell that a role is unused; ask
  // FColumns or UsesRgb() before using FClass, FMark or FRgb.
  std::size_t FX = 0, FY = 0, FZ = 0, FClass = 0, FMark = 0;
  std::array<std::size_t, 3> FRgb{};
};

}  // namespace

TLoadReport ReadTable(const TTableSchema& schema, TTableRows& rows, TFileReader& file, const TReadOptions& options,
                      const TLoadGate& gate, TDataList& list) {
  TLoadReport report;
  report.Format = schema.Format;
  report.ColumnNames = Names(schema);
  report.Columns = ChooseTableColumns(schema, file, options);
  TTableLoad load(schema, report.Columns, options);
  rows.SetThreads(options.ReadThreads());
  // The writer is told at the start whether points carry colours and marks of their own, so the
  // columns must be chosen before it is built.
  TPointWriter writer(list, report.Columns.Class != 0 || load.UsesRgb(), options.DefaultColor,
                      report.Columns.Mark != 0, options.DefaultMark, gate.Pieces(), options.ReadThreads());
  TClassLegend legend(options);
  TSkippedRows skipped(options.SkipBadRows);
  TLineRuns lines;
  load.Run(rows, file, gate, writer, legend, skipped, lines);
  writer.Finish();
  Complete(report, writer, skipped, legend);
  report.HasColors = load.UsesRgb();
  report.Lines = lines.Take();
  return report;
}

TPreview PreviewTable(const TTableSchema& schema, TTableRows& rows, TFileReader& file, const TReadOptions& options,
                      std::size_t maxRows) {
  TPreview preview;
  preview.Format = schema.Format;
  preview.ColumnNames = Names(schema);
  preview.ColumnCount = schema.Columns.size();
  preview.RowCount = schema.Rows;
  // The window has room for at least one row, but with maxRows 0 nothing is read and the preview
  // has the columns alone.
  TWindow window(std::max<std::size_t>(1, maxRows));
  // Adding the columns in order to an empty window makes slot c the same as column c, which the
  // loop below relies on.
  for (std::size_t c = 0; c < schema.Columns.size(); ++c) window.Slot(c);
  const std::size_t n = maxRows ? window.Read(rows) : 0;
  for (std::size_t r = 0; r < n; ++r) {
    TPreviewRow& row = preview.Rows.emplace_back();
    // Binary rows have no line and are numbered from 1 instead. Using r as the table's row
    // requires that nothing has been read from rows before.
    row.Line = rows.LineOf(r) ? rows.LineOf(r) : r + 1;
    for (std::size_t c = 0; c < schema.Columns.size(); ++c)
      row.Fields.push_back(ValueText(window.Values(c)[r], schema.Columns[c].Type));
  }
  // A failed choice of columns is kept as text beside the rows and names already gathered, so the
  // preview still shows the table. Faults in reading the rows lie outside this try and reach the
  // caller.
  try {
    preview.Columns = ChooseTableColumns(schema, file, options);
  } catch (const EDataError& e) {
    preview.ColumnProblem = e.what();
  }
  return preview;
}

// ---- Binary records ----------------------------------------------------------------

namespace {

// Fields may lie at unaligned addresses, hence the memcpy rather than a cast pointer. Bytes are
// swapped in an unsigned integer of the same size, before the bits are taken as T: 01 02 read on a
// little-endian machine as a 16-bit value is 513, swapped 258.
template <class T>
T Load(const char* p, bool swap) {
  using Raw = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  Raw raw;
  std::memcpy(&raw, p, sizeof raw);
  if (swap) {
    if constexpr (sizeof(T) == 2) raw = __builtin_bswap16(raw);
    if constexpr (sizeof(T) == 4) raw = __builtin_bswap32(raw);
    if constexpr (sizeof(T) == 8) raw = __builtin_bswap64(raw);
  }
  return std::bit_cast<T>(raw);
}

// One field of n records into doubles; the loop is built for each type.
template <class T>
void Decode(const char* records, std::size_t recordBytes, std::size_t n, const TRecordField& f, double* out) {
  const char* p = records + f.Offset;
  const bool plain = f.Bits == 0 && f.Scale == 1 && f.Add == 0;
  if (plain && !f.Swap) {
    for (std::size_t r = 0; r < n; ++r, p += recordBytes) out[r] = static_cast<double>(Load<T>(p, false));
    return;
  }
  for (std::size_t r = 0; r < n; ++r, p += recordBytes) {
    // The order is swap, bit field, scale, offset. A byte of 181 (binary 10110101) with Shift 4
    // and Bits 3 gives 11 & 7 = 3; Scale 0.5 and Add 10 then make it 11.5. Floating types ignore
    // Shift and Bits. For 32-bit and 64-bit types Bits must be less than the type's width, or the
    // shift of 1 is undefined.
    T value = Load<T>(p, f.Swap);
    if constexpr (std::is_integral_v<T>)
      if (f.Bits) value = static_cast<T>((value >> f.Shift) & ((T{1} << f.Bits) - 1));
    out[r] = static_cast<double>(value) * f.Scale + f.Add;
  }
}

// Picks the type once per field and range of rows, so the loops in Decode run without a switch for
// each value.
void DecodeField(const char* records, std::size_t recordBytes, std::size_t n, const TRecordField& f, double* out) {
  switch (f.Type) {
    case TScalar::Int8: return Decode<std::int8_t>(records, recordBytes, n, f, out);
    case TScalar::UInt8: return Decode<std::uint8_t>(records, recordBytes, n, f, out);
    case TScalar::Int16: return Decode<std::int16_t>(records, recordBytes, n, f, out);
    case TScalar::UInt16: return Decode<std::uint16_t>(records, recordBytes, n, f, out);
    case TScalar::Int32: return Decode<std::int32_t>(records, recordBytes, n, f, out);
    case TScalar::UInt32: return Decode<std::uint32_t>(records, recordBytes, n, f, out);
    case TScalar::Int64: return Decode<std::int64_t>(records, recordBytes, n, f, out);
    case TScalar::UInt64: return Decode<std::uint64_t>(records, recordBytes, n, f, out);
    case TScalar::Float32: return Decode<float>(records, recordBytes, n, f, out);
    case TScalar::Float64: return Decode<double>(records, recordBytes, n, f, out);
  }
}

std::string Points(std::uint64_t n) { return platform::CountText(n, "point", "points"); }

constexpr std::size_t ReadAheadBytes = std::size_t{1} << 20;

}  // namespace

// Lists must come in ascending order of At, none beyond recordBytes: ReadWithLists subtracts
// unsigned offsets, and PlaceOf stops at the first list past its field.
TRecordRows::TRecordRows(TFileReader& file, std::vector<TRecordField> fields, std::size_t recordBytes,
                         std::uint64_t records, std::uint64_t dataOffset, std::vector<TRecordList> lists)
    : FFile(file),
      FFields(std::move(fields)),
      FRecordBytes(recordBytes),
      FRecords(records),
      FDataOffset(dataOffset),
      FLists(std::move(lists)),
      FRawOffset(dataOffset) {}

std::size_t TRecordRows::Read(std::span<const std::size_t> columns, std::span<double* const> values,
                              std::size_t count) {
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, FRecords - FDone));
  FWindowStart = FDone;
  FBuffer.resize(n * FRecordBytes);
  if (FLists.empty()) ReadFixed(n);
  else ReadWithLists(n);
  // Each range decodes its own records into its own part of every output array, so the threads
  // share only what they read. FDone moves on after this, since the readers' error places and
  // counts take it as the records before this window.
  ForEachRowRange(n, FThreads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = 0; k < columns.size(); ++k)
      DecodeField(FBuffer.data() + begin * FRecordBytes, FRecordBytes, end - begin, FFields[columns[k]],
                  values[k] + begin);
  });
  FDone += n;
  return n;
}

void TRecordRows::ReadFixed(std::size_t n) {
  const std::size_t got = FFile.Read(FBuffer.data(), n * FRecordBytes);
  // A short read counts as the end of the file. With records of 20 bytes and 50 bytes got, the
  // place is 50 bytes into the window and the message counts 2 more whole points than FDone.
  if (got < n * FRecordBytes)
    throw EDataError(TPlace::AtByte(FFile.Path(), FDataOffset + FDone * FRecordBytes + got),
                     "expected " + Points(FRecords) + ", found the end of the file after " +
                         Points(FDone + got / FRecordBytes));
}

// Each record's scalars are copied together, between its lists, whose items are skipped.
void TRecordRows::ReadWithLists(std::size_t n) {
  FRecordStarts.resize(n);
  // One row of the array per record, one entry per list, each a running total of list bytes. Lists
  // taking 13 and 5 bytes, counts included, give 13 and 18.
  FListBytes.resize(n * FLists.size());
  for (std::size_t r = 0; r < n; ++r) {
    FRecordStarts[r] = FRawOffset;
    char* packed = FBuffer.data() + r * FRecordBytes;
    std::size_t at = 0;
    std::uint64_t listBytes = 0;
    // Moves the scalar bytes from at up to end from the read-ahead into the packed record,
    // advancing FRawAt and FRawOffset together so that the offset keeps naming the byte at
    // FRaw[FRawAt].
    auto copy = [&](std::size_t end) {
      if (!Need(end - at)) Truncated(FDone + r);
      std::copy_n(FRaw.data() + FRawAt, end - at, packed + at);  // no bytes from an empty buffer, too
      FRawAt += end - at;
      FRawOffset += end - at;
      at = end;
    };
    for (std::size_t l = 0; l < FLists.size(); ++l) {
      const TRecordList& list = FLists[l];
      copy(list.At);
      const std::size_t countBytes = ScalarBytes(list.CountType);
      if (!Need(countBytes)) Truncated(FDone + r);
      TRecordField count;
      count.Type = list.CountType;
      count.Swap = list.Swap;
      double items = 0;
      DecodeField(FRaw.data() + FRawAt, countBytes, 1, count, &items);
      // Signed count types can hold a negative number. The check comes before the offsets advance,
      // so the error points at the count itself.
      if (items < 0)
        throw EDataError(TPlace::AtByte(FFile.Path(), FRawOffset), "expected a list's count, found " + ValueText(items, list.CountType));
      FRawAt += countBytes;
      FRawOffset += countBytes;
      const auto itemBytes = static_cast<std::uint64_t>(items) * list.ItemBytes;
      if (!Skip(itemBytes)) Truncated(FDone + r);
      listBytes += countBytes + itemBytes;
      FListBytes[r * FLists.size() + l] = listBytes;
    }
    // The scalars after the last list; for a list at the record's end this copies nothing.
    copy(FRecordBytes);
  }
}

bool TRecordRows::Need(std::size_t bytes) {
  if (FRawEnd - FRawAt >= bytes) return true;
  // The unread bytes move to the front to make room: with 6 left of a 1048576-byte buffer and 8
  // wanted, they go to 0..5 and up to 1048570 more are read behind them. FRawOffset stays, as the
  // next unread byte is still the same one. On false the remaining bytes stay counted in FRawEnd.
  std::copy(FRaw.begin() + static_cast<std::ptrdiff_t>(FRawAt), FRaw.begin() + static_cast<std::ptrdiff_t>(FRawEnd),
            FRaw.begin());
  FRawEnd -= FRawAt;
  FRawAt = 0;
  FRaw.resize(std::max({FRaw.size(), bytes, ReadAheadBytes}));
  FRawEnd += FFile.Read(FRaw.data() + FRawEnd, FRaw.size() - FRawEnd);
  return FRawEnd >= bytes;
}

bool TRecordRows::Skip(std::uint64_t bytes) {
  // Goes through the buffer in steps, so a long list does not enlarge it: 3000000 bytes from an
  // empty 1 MiB buffer pass as 1048576, 1048576 and 902848.
  while (bytes > 0) {
    if (FRawAt == FRawEnd && !Need(1)) return false;
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, FRawEnd - FRawAt));
    FRawAt += step;
    FRawOffset += step;
    bytes -= step;
  }
  return true;
}

void TRecordRows::Truncated(std::uint64_t records) const {
  // Bytes read ahead but too few for the item wanted still belong to the file, so they are added
  // to reach its real end.
  throw EDataError(TPlace::AtByte(FFile.Path(), FRawOffset + (FRawEnd - FRawAt)),
                   "expected " + Points(FRecords) + ", found the end of the file after " + Points(records));
}

// With lists, row must be in the window read last, as record starts and list bytes are kept for
// that one only. For a record starting at 1000, a field at offset 12 behind a list At 12 of 13
// bytes lies at 1025.
TPlace TRecordRows::PlaceOf(std::uint64_t row, std::size_t column) const {
  const std::size_t offset = FFields[column].Offset;
  if (FLists.empty()) return TPlace::AtByte(FFile.Path(), FDataOffset + row * FRecordBytes + offset);
  // Past the lists that lie before the field in this record.
  const std::size_t r = static_cast<std::size_t>(row - FWindowStart);
  std::uint64_t lists = 0;
  for (std::size_t l = 0; l < FLists.size() && FLists[l].At <= offset; ++l) lists = FListBytes[r * FLists.size() + l];
  return TPlace::AtByte(FFile.Path(), FRecordStarts[r] + offset + lists);
}

// ---- Text rows -----------------------------------------------------------------------

TTextRows::TTextRows(TTextSource& source, std::size_t columns, std::uint64_t rows,
                     std::vector<std::size_t> fractionColors, std::vector<std::size_t> listsAt)
    : FSource(source),
      FColumns(columns),
      FRows(rows),
      FFractionColors(std::move(fractionColors)),
      FListsAt(std::move(listsAt)),
      FFieldOf(columns) {}

// One colour written with a point or exponent makes the whole row fractional: in "0.5 1 0" the 1
// means full, while "1 1 1" stays 1 of 255. FindFields must have run for this record, as FFieldOf
// tells where the colours are.
bool TTextRows::FractionColors(const TRecord& record) const {
  for (const std::size_t c : FFractionColors)
    if (record.Fields[FFieldOf[c]].Text.find_first_of(".eE") != std::string_view::npos) return true;
  return false;
}

void TTextRows::FindFields() {
  const std::size_t fields = FRecord.Fields.size();
  auto tooFew = [&](std::size_t needed) {
    throw EDataError(FSource.PlaceOf(FRecord, FRecord.End),
                     "expected " + std::to_string(needed) + " numbers for a point, found " + std::to_string(fields));
  };
  std::size_t field = 0, list = 0;
  for (std::size_t c = 0; c < FColumns; ++c) {
    // Needs FListsAt in ascending order. For three columns with a list before column 1, "5 2 7 8 9
    // 1" puts them in fields 0, 4 and 5. A list at FColumns is not met here and is left alone like
    // other extra fields.
    for (; list < FListsAt.size() && FListsAt[list] == c; ++list) {
      if (field >= fields) tooFew(field + 1 + FColumns - c);
      const TField& count = FRecord.Fields[field];
      const std::optional<std::uint64_t> items = platform::NumberOfText<std::uint64_t>(count.Text);
      if (!items)
        throw EDataError(FSource.PlaceOf(FRecord, count.Start),
                         "expected a list's count (a whole number), found " + FoundField(count.Text));
      // Capping the count at the number of fields keeps a huge one from overflowing field, and
      // still carries it past the end, so that the check below fails the row.
      field += 1 + std::min<std::uint64_t>(*items, fields);
    }
    FFieldOf[c] = field++;
  }
  // Until this check passes, FFieldOf may hold indexes beyond the record's fields; tooFew throws,
  // so Read does not go on to use them.
  if (field > fields) tooFew(field);
}

std::size_t TTextRows::Read(std::span<const std::size_t> columns, std::span<double* const> values,
                            std::size_t count) {
  FWindowStart = FDone;
  FLines.clear();
  std::size_t n = 0;
  // Stops at FRows even when the source has more records, which stay there unread. FDone counts
  // complete rows, so the message at an early end gives the points before it.
  for (; n < count && FDone < FRows; ++n, ++FDone) {
    if (!FSource.Next(FRecord))
      throw EDataError(TPlace::AtLine(FSource.File(), FSource.Line(), 1),
                       "expected " + Points(FRows) + ", found the end of the file after " + Points(FDone));
    FLines.push_back(FSource.RecordLine());
    FindFields();
    const bool fractions = FractionColors(FRecord);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const TField& field = FRecord.Fields[FFieldOf[columns[k]]];
      double& value = values[k][n];
      if (ParseNumber(field.Text, false, value) != TNumberStatus::Ok)
        throw EDataError(FSource.PlaceOf(FRecord, field.Start), "expected a number, found " + FoundField(field.Text));
      // Goes by the column, whatever role it is read for: 0.5 becomes 127.5 here, and the schema's
      // ColorScale applies afterwards.
      if (fractions && std::find(FFractionColors.begin(), FFractionColors.end(), columns[k]) != FFractionColors.end())
        value *= 255;
    }
  }
  return n;
}

TPlace TTextRows::PlaceOf(std::uint64_t row, std::size_t) const { return TPlace::AtLine(FSource.File(), LineOf(row), 1); }

std::uint64_t TTextRows::LineOf(std::uint64_t row) const {
  // The first comparison guards the unsigned subtraction, which would wrap for a row before the
  // window. With a window from 65536, row 65540 gives FLines[4] and row 10 gives 0.
  return row >= FWindowStart && row - FWindowStart < FLines.size() ? FLines[row - FWindowStart] : 0;
}

}  // namespace rot3d::data
