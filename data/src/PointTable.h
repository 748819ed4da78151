#pragma once
// The points of a point-cloud format (PLY, OFF, LAS) as a table of named numeric columns,
// one row a point, and the one load and preview of such a table: x, y and z from the
// columns named so unless the options choose others, the colour from the red, green and
// blue columns unless a class column is chosen, and any column as the class or the mark.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <rot3d/data/Errors.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include "FileReader.h"
#include "LoadGate.h"
#include "PointWriter.h"
#include "TextSource.h"

namespace rot3d::data {

enum class TScalar : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float32, Float64 };

std::size_t ScalarBytes(TScalar type);
bool IsFloat(TScalar type);

struct TTableColumn {
  std::string Name;
  TScalar Type = TScalar::Float64;  // as the file stores it; a class value is written as this type shows it
};

struct TTableSchema {
  TFormat Format = TFormat::Text;
  std::vector<TTableColumn> Columns;
  std::optional<std::array<std::size_t, 3>> Rgb;  // the 0-based columns of red, green and blue
  double ColorScale = 1;  // takes a colour value to 0..255
  std::uint64_t Rows = 0;
};

// The rows of a table, read a window at a time.
class TTableRows {
 public:
  virtual ~TTableRows() = default;
  // Reads the next rows, at most count: the value of column columns[k] of the window's row r
  // goes to values[k][r]. Returns the rows read, fewer than count only at the table's end.
  // Raises EDataError at the place of a fault: the table's rows are its structure.
  virtual std::size_t Read(std::span<const std::size_t> columns, std::span<double* const> values,
                           std::size_t count) = 0;
  // Where column `column` of row `row` (both 0-based) lies in the file.
  virtual TPlace PlaceOf(std::uint64_t row, std::size_t column) const = 0;
  // The line of the text file that row `row` comes from; 0 for binary data.
  virtual std::uint64_t LineOf(std::uint64_t row) const { (void)row; return 0; }
  // Threads that Read may decode binary rows with, as TReadOptions::ReadThreads.
  void SetThreads(int threads) { FThreads = threads; }

 protected:
  int FThreads = 1;
};

TLoadReport ReadTable(const TTableSchema& schema, TTableRows& rows, TFileReader& file, const TReadOptions& options,
                      const TLoadGate& gate, TDataList& list);
TPreview PreviewTable(const TTableSchema& schema, TTableRows& rows, TFileReader& file, const TReadOptions& options,
                      std::size_t maxRows);

// Fixed-size records of binary data from the file's read position on, as LAS and binary
// PLY store their points: each column a scalar at an offset of the record, read in either
// byte order, optionally a bit field of it, times a scale plus an offset.
struct TRecordField {
  std::size_t Offset = 0;
  TScalar Type = TScalar::Float64;
  bool Swap = false;         // stored in the other byte order than this machine's
  std::uint8_t Shift = 0;    // a bit field: (value >> Shift) & ((1 << Bits) - 1)
  std::uint8_t Bits = 0;     // 0: the whole value
  double Scale = 1, Add = 0;  // value * Scale + Add
};

// A list among a record's scalars (binary PLY): its count, then that many items. It lies
// before the scalar bytes from At on (the offset they have in a record without its lists).
struct TRecordList {
  std::size_t At = 0;
  TScalar CountType = TScalar::UInt8;
  bool Swap = false;  // the count's byte order, as TRecordField's
  std::size_t ItemBytes = 1;
};

class TRecordRows : public TTableRows {
 public:
  // The records start at the file's read position, which lies at dataOffset of its content.
  // recordBytes and the fields' offsets are those of a record without its lists; a record
  // with lists is read as its scalars alone, the lists' items skipped.
  TRecordRows(TFileReader& file, std::vector<TRecordField> fields, std::size_t recordBytes, std::uint64_t records,
              std::uint64_t dataOffset, std::vector<TRecordList> lists = {});
  std::size_t Read(std::span<const std::size_t> columns, std::span<double* const> values, std::size_t count) override;
  TPlace PlaceOf(std::uint64_t row, std::size_t column) const override;

 private:
  void ReadFixed(std::size_t n);
  void ReadWithLists(std::size_t n);
  // Whether `bytes` bytes of the file are at FRaw[FRawAt] (read ahead when not), or the
  // file ends before; Skip passes over them likewise.
  bool Need(std::size_t bytes);
  bool Skip(std::uint64_t bytes);
  // The end of the file after `records` whole records.
  [[noreturn]] void Truncated(std::uint64_t records) const;

  TFileReader& FFile;
  std::vector<TRecordField> FFields;
  std::size_t FRecordBytes;
  std::uint64_t FRecords, FDataOffset;
  std::vector<TRecordList> FLists;
  std::uint64_t FDone = 0;
  std::vector<char> FBuffer;  // the window's records, without their lists
  // With lists: the file's bytes read ahead, where the window's records start in the
  // content, and how many bytes of lists lie before each list's end in each of them.
  std::vector<char> FRaw;
  std::size_t FRawAt = 0, FRawEnd = 0;
  std::uint64_t FRawOffset = 0;  // of FRaw[FRawAt] in the content
  std::uint64_t FWindowStart = 0;
  std::vector<std::uint64_t> FRecordStarts, FListBytes;
};

// Rows of blank-separated numbers, one a line, as ascii PLY and OFF write their points,
// from the source's next record on: a row has the table's columns first (more fields are
// left alone). In a colour column of fractionColors, a row that writes a colour with a
// decimal point or an exponent gives it as 0..1, and it is read as 0..255. A list (ascii
// PLY) is a count and that many items before column listsAt[k] (columns for one at the
// end), passed over.
class TTextRows : public TTableRows {
 public:
  TTextRows(TTextSource& source, std::size_t columns, std::uint64_t rows, std::vector<std::size_t> fractionColors = {},
            std::vector<std::size_t> listsAt = {});
  std::size_t Read(std::span<const std::size_t> columns, std::span<double* const> values, std::size_t count) override;
  TPlace PlaceOf(std::uint64_t row, std::size_t column) const override;
  std::uint64_t LineOf(std::uint64_t row) const override;

 private:
  bool FractionColors(const TRecord& record) const;
  // Where each column's field lies in FRecord, past the lists before it.
  void FindFields();

  TTextSource& FSource;
  std::size_t FColumns;
  std::uint64_t FRows;
  std::vector<std::size_t> FFractionColors;
  std::vector<std::size_t> FListsAt;
  std::vector<std::size_t> FFieldOf;  // of the current row's columns
  std::uint64_t FDone = 0;
  std::uint64_t FWindowStart = 0;
  std::vector<std::uint64_t> FLines;  // of the window's rows
  TRecord FRecord;
};

}  // namespace rot3d::data
