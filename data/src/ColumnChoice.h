#pragma once
// Turns the columns the options ask for (by name, by number or by default) into the
// 1-based columns of one file.
#include <cstddef>
#include <string>
#include <vector>

#include <rot3d/data/Errors.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

namespace rot3d::data {

struct TColumnSource {
  TPlace Place;                    // where a fault in the choice is reported
  bool Named = true;               // false for an array, whose columns have no names
  std::vector<std::string> Names;  // the header's names; empty without a header
  std::vector<bool> NumericColumns;
  std::size_t Width = 0;  // the number of columns when every row has them all; 0 when rows tell
};

// Unset axes take the numeric columns in file order that no option names. Raises
// EDataError at source.Place when a column cannot be found.
TColumnChoice ChooseColumns(const TReadOptions& options, const TColumnSource& source);

// How messages name a chosen column: `x (column 3)` or `x (column 3, "height")`.
std::string DescribeColumn(const char* role, std::size_t column, const std::vector<std::string>& names);

}  // namespace rot3d::data
