/*
 * Loads a two-dimensional NumPy array as points, or shows its first rows as a preview.
 * ReadNpyHeader gives the layout and leaves the file at the data; TArrayWindows then brings the
 * rows in by pieces, in either array order. WithElement picks the element type once, outside the
 * loops, and TArrayLoad sends each window to the writer by the cheapest way that the type and
 * chosen columns allow. Columns are numbered from 1 throughout, with 0 for a role that has none,
 * while rows count from 0.
 */
#include "NpyReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <rot3d/data/Errors.h>
#include <rot3d/platform/Text.h>

#include "ClassLegend.h"
#include "ColumnChoice.h"
#include "LoadReport.h"
#include "Messages.h"
#include "NpyHeader.h"
#include "Numbers.h"
#include "RowRanges.h"

namespace rot3d::data {

namespace {

constexpr std::size_t WindowBytes = std::size_t{1} << 20;

inline std::uint8_t ByteSwap(std::uint8_t v) { return v; }
inline std::uint16_t ByteSwap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t ByteSwap(std::uint64_t v) { return __builtin_bswap64(v); }

// One element type: Raw holds its bytes, Value is what they mean.
template <class Value, bool Swap>
struct TElement {
  using Raw = std::conditional_t<sizeof(Value) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(Value) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>>>;
  static Value Read(const char* p) {
    Raw raw;
    // Copied rather than cast, as p need not be aligned for the type.
    std::memcpy(&raw, p, sizeof raw);
    // The swap is done on the integer, before the bits are taken as a Value.
    if constexpr (Swap) raw = ByteSwap(raw);
    return std::bit_cast<Value>(raw);
  }
  // Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992. Text keeps them
  // exact.
  static double Number(const char* p) { return static_cast<double>(Read(p)); }
  // The shortest text that reads back as the same value.
  static std::string Text(const char* p) {
    // Long enough for the longest results: 24 characters for a double and 20 for a 64-bit integer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, Read(p)).ptr;
    return {text, end};
  }
};

template <class Value, class F>
void WithOrder(bool swap, F&& f) {
  // Makes the byte order part of the type, so that it isn't tested again for each element.
  swap ? f(TElement<Value, true>{}) : f(TElement<Value, false>{});
}

// Calls f with the element type of the header, so that f's loops are built for each type.
template <class F>
void WithElement(const TNpyHeader& header, F&& f) {
  const bool s = header.Swap;
  // The header's checks leave 4 and 8 as float sizes and 1, 2, 4 and 8 for integers, so each
  // default below stands for 8.
  switch (header.Kind) {
    case TElementKind::Float:
      return header.ItemSize == 8 ? WithOrder<double>(s, f) : WithOrder<float>(s, f);
    case TElementKind::Signed:
      switch (header.ItemSize) {
        case 1: return WithOrder<std::int8_t>(s, f);
        case 2: return WithOrder<std::int16_t>(s, f);
        case 4: return WithOrder<std::int32_t>(s, f);
        default: return WithOrder<std::int64_t>(s, f);
      }
    case TElementKind::Unsigned:
      switch (header.ItemSize) {
        case 1: return WithOrder<std::uint8_t>(s, f);
        case 2: return WithOrder<std::uint16_t>(s, f);
        case 4: return WithOrder<std::uint32_t>(s, f);
        default: return WithOrder<std::uint64_t>(s, f);
      }
  }
}

// The array's rows in windows of about WindowBytes: whole rows read one after another for
// C order; for Fortran order, where each column lies in one piece, the used columns only.
class TArrayWindows {
 public:
  // The gate, when given, is passed after each column of a window that holds whole columns.
  TArrayWindows(TFileReader& file, const TNpyHeader& header, std::vector<std::size_t> columns, std::uint64_t rows,
                const TLoadGate* gate = nullptr)
      : FFile(file), FHeader(header), FColumns(std::move(columns)), FRowsWanted(rows), FGate(gate) {
    // In C order the unused columns lie between the used ones and are read along with them.
    const std::size_t perRow = header.FortranOrder ? FColumns.size() : static_cast<std::size_t>(header.Columns);
    FRowBytes = perRow * header.ItemSize;
    // Compressed data is read forwards only: there a window holds the used columns whole.
    FWindowRows = header.FortranOrder && !file.Seekable() ? static_cast<std::size_t>(rows)
                                                          : std::max<std::size_t>(1, WindowBytes / FRowBytes);
    // Rounded up to whole doubles, as the window's bytes need not be a multiple of eight.
    FBuffer.resize((FWindowRows * FRowBytes + sizeof(double) - 1) / sizeof(double));
  }

  bool Next() {
    // FRows still holds the previous window's count, 0 on the first call. With 100000 rows and
    // windows of 43690, the windows have 43690, 43690 and 12620 rows.
    FFirstRow += FRows;
    FRows = static_cast<std::size_t>(std::min<std::uint64_t>(FWindowRows, FRowsWanted - FFirstRow));
    if (FRows == 0) return false;
    const std::size_t size = FHeader.ItemSize;
    if (!FHeader.FortranOrder) {
      const std::size_t bytes = FRows * FRowBytes;
      // Reads on from the current position, so the file must stand at DataOffset before the first
      // window and nobody else may read from it in between.
      const std::size_t got = FFile.Read(Bytes(), bytes);
      if (got < bytes)
        throw EDataError(TPlace::AtByte(FFile.Path(), FHeader.DataOffset + FFirstRow * FRowBytes + got),
                         "expected more array data, found the end of the file");
      return true;
    }
    for (std::size_t slot = 0; slot < FColumns.size(); ++slot) {
      // Each column's place in the buffer is FWindowRows long even when the last window is
      // shorter; Element counts on this spacing.
      FFile.ReadAt(Offset(FColumns[slot], FFirstRow), Bytes() + slot * FWindowRows * size, FRows * size);
      // When one window holds the whole array, the caller's own pass after the window would come
      // only once, at the very end.
      if (FGate && FRows == FRowsWanted) FGate->Pass(FFile.FileOffsetOf(FFile.BytesRead()), FFile.FileSize());
    }
    return true;
  }

  std::uint64_t FirstRow() const { return FFirstRow; }
  std::size_t Rows() const { return FRows; }
  // The row counts from the start of this window. In Fortran order the column must be one of those
  // given to the constructor.
  const char* Element(std::size_t column, std::size_t row) const {
    const std::size_t size = FHeader.ItemSize;
    if (!FHeader.FortranOrder) return Bytes() + row * FRowBytes + (column - 1) * size;
    return Bytes() + (Slot(column) * FWindowRows + row) * size;
  }
  // The values of a column in this window when they are doubles in this machine's order:
  // Element(column, 0) as a double, and the distance from one row's to the next, in doubles.
  const double* Doubles(std::size_t column) const { return reinterpret_cast<const double*>(Element(column, 0)); }
  std::ptrdiff_t DoubleStride() const {
    return FHeader.FortranOrder ? 1 : static_cast<std::ptrdiff_t>(FHeader.Columns);
  }

  // Here the row counts from the start of the array. For a shape of (1000, 3), '<f8' and data at
  // 128, column 2 of row 10 is at 128 + 31 * 8 = 376 in C order and at 128 + 1010 * 8 = 8208 in
  // Fortran order.
  std::uint64_t Offset(std::size_t column, std::uint64_t row) const {
    const std::uint64_t index =
        FHeader.FortranOrder ? (column - 1) * FHeader.Rows + row : row * FHeader.Columns + (column - 1);
    return FHeader.DataOffset + index * FHeader.ItemSize;
  }
  // How far through the file the rows read so far reach, for the progress.
  std::uint64_t BytesDone() const {
    // In Fortran order this is a share of the data and not a position, since each window takes a
    // piece of several columns.
    return FHeader.DataOffset + (FFirstRow + FRows) * FHeader.Columns * FHeader.ItemSize;
  }

 private:
  char* Bytes() { return reinterpret_cast<char*>(FBuffer.data()); }
  const char* Bytes() const { return reinterpret_cast<const char*>(FBuffer.data()); }
  std::size_t Slot(std::size_t column) const {
    return static_cast<std::size_t>(std::find(FColumns.begin(), FColumns.end(), column) - FColumns.begin());
  }

  TFileReader& FFile;
  const TNpyHeader& FHeader;
  std::vector<std::size_t> FColumns;  // 1-based, each once
  std::uint64_t FRowsWanted;
  const TLoadGate* FGate;
  std::size_t FRowBytes = 0;
  std::size_t FWindowRows = 0;
  std::vector<double> FBuffer;  // doubles, so that native f8 values are aligned
  std::uint64_t FFirstRow = 0;
  std::size_t FRows = 0;
};

// A column that serves two roles is listed once, so that it is read and stored once: X, Y, Z,
// Class of 3, 1, 2, 2 gives 1, 2, 3.
std::vector<std::size_t> UsedColumns(const TColumnChoice& c) {
  std::vector<std::size_t> used;
  for (std::size_t column : {c.X, c.Y, c.Z, c.Class, c.Mark})
    if (column && std::find(used.begin(), used.end(), column) == used.end()) used.push_back(column);
  std::sort(used.begin(), used.end());  // in file order, so that compressed data is read forwards
  return used;
}

// An array has no column names and holds only numbers, so columns are offered by number alone,
// each as numeric. Problems with the choice are placed at the shape.
TColumnChoice ChooseArrayColumns(const std::string& file, const TNpyHeader& header, const TReadOptions& options) {
  TColumnSource source;
  source.Place = TPlace::AtByte(file, header.ShapeOffset);
  source.Named = false;
  source.NumericColumns.assign(static_cast<std::size_t>(header.Columns), true);
  source.Width = static_cast<std::size_t>(header.Columns);
  return ChooseColumns(options, source);
}

// Reads the rows of each window into points, one element type at a time.
class TArrayLoad {
 public:
  TArrayLoad(TFileReader& file, const TNpyHeader& header, const TColumnChoice& columns, const TReadOptions& options,
             const TLoadGate& gate)
      : FFile(file), FHeader(header), FColumns(columns), FOptions(options), FGate(gate),
        FMarkRole(columns.Mark ? DescribeColumn("the mark", columns.Mark, {}) : "") {}

  void Run(TPointWriter& writer, TClassLegend& legend, TSkippedRows& skipped) {
    TArrayWindows windows(FFile, FHeader, UsedColumns(FColumns), FHeader.Rows, &FGate);
    // Doubles in this machine's order, with neither class nor mark, go to the writer straight from
    // the window's buffer, without conversion.
    const bool direct = FHeader.Kind == TElementKind::Float && FHeader.ItemSize == 8 && !FHeader.Swap &&
                        !FColumns.Class && !FColumns.Mark;
    WithElement(FHeader, [&](auto element) {
      using E = decltype(element);
      while (windows.Next()) {
        if (direct)
          writer.AddDirect(windows.Rows(), windows.Doubles(FColumns.X), windows.Doubles(FColumns.Y),
                           windows.Doubles(FColumns.Z), windows.DoubleStride());
        else if (!FColumns.Class && !FColumns.Mark)
          Convert<E>(windows, writer);
        else
          for (std::size_t row = 0; row < windows.Rows(); ++row) Point<E>(windows, row, writer, legend, skipped);
        // Once for each window, so a requested stop takes effect between windows and not within
        // one.
        FGate.Pass(FFile.FileOffsetOf(windows.BytesDone()), FFile.FileSize());
      }
    });
  }

 private:
  // The window's coordinates as doubles, converted on the pool's threads.
  template <class E>
  void Convert(const TArrayWindows& w, TPointWriter& writer) {
    const std::size_t n = w.Rows();
    // Holds all x, then all y, then all z: with n = 4, the y of row 1 is at index 5. The buffer is
    // kept as a member to be used again for the next window.
    FXyz.resize(3 * n);
    const std::size_t axes[] = {FColumns.X, FColumns.Y, FColumns.Z};
    // The ranges can run at the same time without a lock, provided they don't overlap, as each row
    // writes only its own three places.
    ForEachRowRange(n, FOptions.ReadThreads(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t axis = 0; axis < 3; ++axis)
        for (std::size_t row = begin; row < end; ++row) FXyz[axis * n + row] = E::Number(w.Element(axes[axis], row));
    });
    writer.AddDirect(n, FXyz.data(), FXyz.data() + n, FXyz.data() + 2 * n, 1);
  }

  template <class E>
  void Point(const TArrayWindows& w, std::size_t row, TPointWriter& writer, TClassLegend& legend,
             TSkippedRows& skipped) const {
    std::uint8_t mark = FOptions.DefaultMark;
    // The mark is checked before the class is looked up, so that a skipped row adds neither a
    // point nor a legend entry.
    if (FColumns.Mark) {
      const double value = E::Number(w.Element(FColumns.Mark, row));
      const std::optional<std::uint8_t> code = MarkCode(value);
      if (!code) {
        // Raises the error unless bad rows are skipped; only then is the return below reached.
        skipped.Add(EDataError(TPlace::AtByte(FFile.Path(), w.Offset(FColumns.Mark, w.FirstRow() + row)),
                               "expected a mark code (a whole number from 0 to 255) for " + FMarkRole + ", found " +
                                   E::Text(w.Element(FColumns.Mark, row))));
        return;
      }
      mark = *code;
    }
    // The class is looked up by its text, so that large integers which would round to the same
    // double stay apart.
    const TColor color = FColumns.Class ? legend.ColorOf(E::Text(w.Element(FColumns.Class, row))) : FOptions.DefaultColor;
    writer.Add(E::Number(w.Element(FColumns.X, row)), E::Number(w.Element(FColumns.Y, row)),
               E::Number(w.Element(FColumns.Z, row)), color, mark);
  }

  TFileReader& FFile;
  const TNpyHeader& FHeader;
  TColumnChoice FColumns;
  const TReadOptions& FOptions;
  const TLoadGate& FGate;
  std::string FMarkRole;
  std::vector<double> FXyz;
};

}  // namespace

TLoadReport ReadNpy(TFileReader& file, const TReadOptions& options, const TLoadGate& gate, TDataList& list) {
  const TNpyHeader header = ReadNpyHeader(file);
  TLoadReport report;
  report.Format = TFormat::Npy;
  report.Columns = ChooseArrayColumns(file.Path(), header, options);
  // Returns only if empty files are allowed; the load then runs on with no windows and still
  // completes its report.
  if (header.Rows == 0)
    NoDataRows(report, options, TPlace::AtByte(file.Path(), header.ShapeOffset),
               "expected an array of at least one row, found one of no rows");

  TPointWriter writer(list, report.Columns.Class != 0, options.DefaultColor, report.Columns.Mark != 0,
                      options.DefaultMark, gate.Pieces(), options.ReadThreads());
  TClassLegend legend(options);
  TSkippedRows skipped(options.SkipBadRows);
  TArrayLoad(file, header, report.Columns, options, gate).Run(writer, legend, skipped);
  writer.Finish();
  Complete(report, writer, skipped, legend);

  // Bytes past this point are only warned about. A file size of 0 gives no warning.
  const std::uint64_t end = header.DataOffset + header.Rows * header.Columns * header.ItemSize;
  const std::uint64_t trailing = file.Size() > end ? file.Size() - end : 0;
  if (trailing) report.Warnings.push_back(platform::CountText(trailing, "byte", "bytes") + " after the array's data " +
                                           (trailing == 1 ? "is" : "are") + " ignored");
  return report;
}

TPreview PreviewNpy(TFileReader& file, const TReadOptions& options, std::size_t maxRows) {
  const TNpyHeader header = ReadNpyHeader(file);
  TPreview preview;
  preview.Format = TFormat::Npy;
  preview.ElementType = header.Descr;
  preview.FortranOrder = header.FortranOrder;
  preview.RowCount = header.Rows;
  preview.ColumnCount = static_cast<std::size_t>(header.Columns);

  std::vector<std::size_t> all(preview.ColumnCount);
  for (std::size_t c = 0; c < all.size(); ++c) all[c] = c + 1;
  // The window reader is limited to the rows shown, so a preview of a large array doesn't read the
  // rest of its rows.
  TArrayWindows windows(file, header, all, std::min<std::uint64_t>(maxRows, header.Rows));
  WithElement(header, [&](auto element) {
    using E = decltype(element);
    while (windows.Next()) {
      for (std::size_t row = 0; row < windows.Rows(); ++row) {
        TPreviewRow& shown = preview.Rows.emplace_back();
        // Arrays have no lines, so this is the row's number, counted from 1.
        shown.Line = windows.FirstRow() + row + 1;
        for (std::size_t c : all) shown.Fields.push_back(E::Text(windows.Element(c, row)));
      }
    }
  });
  // A choice that fails is kept as text instead of ending the preview, so that the rows are still
  // shown with the reason.
  try {
    preview.Columns = ChooseArrayColumns(file.Path(), header, options);
  } catch (const EDataError& e) {
    preview.ColumnProblem = e.what();
  }
  return preview;
}

}  // namespace rot3d::data
