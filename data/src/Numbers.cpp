#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace rot3d::data {

namespace {

TNumberStatus FromChars(const char* begin, const char* end, double& value) {
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+') ++begin;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (ptr != end || error == std::errc::invalid_argument) return TNumberStatus::NotANumber;
  return error == std::errc::result_out_of_range ? TNumberStatus::OutOfRange : TNumberStatus::Ok;
}

}  // namespace

TNumberStatus ParseNumber(std::string_view text, bool decimalComma, double& value) {
  if (!decimalComma) return FromChars(text.data(), text.data() + text.size(), value);
  // With decimal commas a '.' can only be a thousands separator ("1.500" for 1500), which
  // is refused rather than read as a decimal point.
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
  char* end = begin + text.size();
  std::replace(begin, end, ',', '.');
  return FromChars(begin, end, value);
}

std::optional<std::uint8_t> MarkCode(double value) {
  if (!(value >= 0 && value <= 255) || value != std::floor(value)) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace rot3d::data
