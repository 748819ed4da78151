#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rot3d::data {

// A '.' can only be a thousands separator here ("1.500" for 1500), which is refused rather
// than read as a decimal point.
TNumberStatus ParseDecimalCommaNumber(std::string_view text, double& value) {
  if (text.find('.') != std::string_view::npos) return TNumberStatus::NotANumber;
  char local[64];
  std::string longer;
  char* begin = local;
  if (text.size() > sizeof local) {
    longer.assign(text);
    begin = longer.data();
  } else {
    std::copy(text.begin(), text.end(), local);
  }
  std::replace(begin, begin + text.size(), ',', '.');
  return ParseNumber(std::string_view(begin, text.size()), value);
}

std::optional<std::uint8_t> MarkCode(double value) {
  if (!(value >= 0 && value <= 255) || value != std::floor(value)) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace rot3d::data
