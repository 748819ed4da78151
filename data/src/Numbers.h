#pragma once
// Numbers in the text of a field, read with std::from_chars: independent of any locale,
// exactly rounded. "nan", "inf" and "infinity" (any case, with a sign) are numbers too.
// A number too small for a double ("1e-400", which rounds to zero) reads as zero with its
// sign, as a scene's JSON reads it; one too large ("1e400") is out of range.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace rot3d::data {

enum class TNumberStatus { Ok, NotANumber, OutOfRange };

// For a number from_chars found out of range: Ok with a signed zero when it is too small,
// OutOfRange when it is too large.
TNumberStatus BeyondDouble(std::string_view number, double& value);

// The whole text must be the number; a leading '+' is allowed.
inline TNumberStatus ParseNumber(std::string_view text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') ++begin;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (ptr != end || error == std::errc::invalid_argument) return TNumberStatus::NotANumber;
  return error == std::errc::result_out_of_range ? BeyondDouble(std::string_view(begin, end - begin), value)
                                                 : TNumberStatus::Ok;
}

// The same with a ',' for the decimal point, where a '.' makes the text no number.
TNumberStatus ParseDecimalCommaNumber(std::string_view text, double& value);

inline TNumberStatus ParseNumber(std::string_view text, bool decimalComma, double& value) {
  return decimalComma ? ParseDecimalCommaNumber(text, value) : ParseNumber(text, value);
}

// A mark code as the chart takes it: a whole number 0..255.
std::optional<std::uint8_t> MarkCode(double value);

}  // namespace rot3d::data
