#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rot3d::data {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a decimal number as from_chars takes
// it ([-]digits[.digits][e[+-]digits]), saturated far beyond any double's: 2 for "123",
// -3 for "0.00123e0".
long long DecimalMagnitude(std::string_view number) {
  constexpr long long Far = 1'000'000'000;
  std::size_t i = number.starts_with('-') ? 1 : 0;
  long long magnitude = -1;
  bool significant = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    significant = significant || number[i] != '0';
    if (significant && magnitude < Far) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (!significant && number[i] == '0' && magnitude > -Far) --magnitude;
      significant = significant || number[i] != '0';
    }
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    long long exponent = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) exponent = std::min(Far, exponent * 10 + (number[i] - '0'));
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

// Out of range means beyond 1.8e308 or below 2.5e-324, so the sign of the magnitude tells
// which; a zero mantissa is never out of range.
TNumberStatus BeyondDouble(std::string_view number, double& value) {
  if (DecimalMagnitude(number) >= 0) return TNumberStatus::OutOfRange;
  value = number.starts_with('-') ? -0.0 : 0.0;
  return TNumberStatus::Ok;
}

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
