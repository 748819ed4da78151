#pragma once
// Numbers in the text of a field, read with std::from_chars: independent of any locale,
// exactly rounded. "nan", "inf" and "infinity" (any case, with a sign) are numbers too.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rot3d::data {

enum class TNumberStatus { Ok, NotANumber, OutOfRange };

// The whole text must be the number; a leading '+' is allowed. With decimalComma a ','
// stands for the decimal point and a '.' makes the text no number.
TNumberStatus ParseNumber(std::string_view text, bool decimalComma, double& value);

// A mark code as the chart takes it: a whole number 0..255.
std::optional<std::uint8_t> MarkCode(double value);

}  // namespace rot3d::data
