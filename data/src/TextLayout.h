#pragma once
// How a delimited text file is laid out, found from its first records: the delimiter
// (unless the options give it), whether the first record is a header, and which columns
// hold numbers.
#include <cstdint>
#include <string_view>
#include <vector>

#include <rot3d/data/Options.h>

#include "TextSplit.h"

namespace rot3d::data {

struct TTextLayout {
  TDelimiter Delimiter = TDelimiter::Comma;
  bool HasHeader = false;
  std::vector<bool> NumericColumns;  // column i+1 holds numbers rather than text in the sampled data rows
  std::uint64_t FirstLine = 0;       // the first record's line (the header's, if any); 0 for none
  std::uint64_t FirstDataLine = 0;   // 0 when the sample holds no data row
};

// head is the start of the file (after a byte order mark); wholeFile says nothing follows.
TTextLayout DetectLayout(std::string_view head, bool wholeFile, const TReadOptions& options);

// Which fields of one record hold numbers, for when the sample held no data row.
std::vector<bool> NumericFields(const TRecord& record, bool decimalComma);

}  // namespace rot3d::data
