#pragma once
// How a delimited text file is laid out, found from its first records: the delimiter
// (unless the options give it), whether the first record is a header, and which columns
// hold numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include "TextSplit.h"

namespace rot3d::data {

struct TTextLayout {
  TDelimiter Delimiter = TDelimiter::Comma;
  bool HasHeader = false;
  std::vector<bool> NumericColumns;  // column i+1 holds numbers rather than text in the sampled data rows
  std::uint64_t FirstLine = 0;       // the first record's line (the header's, if any); 0 for none
  std::uint64_t FirstDataLine = 0;   // 0 when the sample holds no data row
  // The number of fields every data row of the first block has, when they all have the
  // same and the delimiter was detected; 0 otherwise. A later row of another number was
  // split by the wrong delimiter, or is a bad row.
  std::size_t FieldCount = 0;
  std::vector<TDelimiter> Alternatives;  // other delimiters that split the first block as evenly
  TLayoutBreak Break;  // the first data row of the block that splits otherwise than the first
};

// head is the start of the file (after a byte order mark), or of its line headLine when
// the lines above it are not read; wholeFile says nothing follows.
TTextLayout DetectLayout(std::string_view head, bool wholeFile, const TReadOptions& options,
                         std::uint64_t headLine = 1);

// Whether the header's first name is empty (or pandas' "Unnamed: 0") over values that
// count the rows from 0 or 1: a table's index, which the default columns pass over. head
// starts with the header.
bool HasIndexColumn(std::string_view head, bool wholeFile, const TTextLayout& layout,
                    const std::vector<std::string>& names);

// Which fields of one record hold numbers, for when the sample held no data row.
std::vector<bool> NumericFields(const TRecord& record, bool decimalComma);

}  // namespace rot3d::data
