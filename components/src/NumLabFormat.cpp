// Number texts of the read-out. The floating formats work on the value's decimal
// expansion to 18 significant digits, so every digit shown and every rounding decision
// comes from that expansion, not from the binary value's own (longer) expansion.
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rot3d/components/NumLab.h>
#include <rot3d/platform/Rounding.h>

namespace rot3d::numlab {
namespace {

constexpr int ExpansionDigits = 18;
constexpr int MaxHexDigits = 8;
constexpr double FixedLimit = 1e18;  // from here on the fixed forms use the general form

// |value| = 0.Digits x 10^Exponent; Digits is empty for zero and has no more than
// ExpansionDigits digits. Digits past the stored ones are zeros.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;

  char DigitAt(int i) const { return i >= 0 && i < static_cast<int>(Digits.size()) ? Digits[i] : '0'; }
  bool IsZero() const { return Digits.find_first_not_of('0') == std::string::npos; }
};

TDecimal Expand(double value) {
  TDecimal d;
  d.Negative = std::signbit(value);
  if (value == 0) return d;
  char buf[64];
  // "d.ddddddddddddddddde+XX": 18 significant digits, correctly rounded.
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                    ExpansionDigits - 1);
  const std::string text(buf, result.ptr);
  const auto e = text.find('e');
  d.Digits = text.substr(0, 1) + text.substr(2, e - 2);
  d.Exponent = std::atoi(text.c_str() + e + 1) + 1;
  return d;
}

// Keeps the first `count` significant digits, a half at the next digit going away from zero.
TDecimal RoundTo(TDecimal d, int count) {
  if (count >= static_cast<int>(d.Digits.size())) return d;
  if (count < 0) {
    d.Digits.clear();
    return d;
  }
  const bool up = d.Digits[count] >= '5';
  d.Digits.resize(count);
  if (!up) return d;
  int i = count - 1;
  while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
  if (i >= 0) {
    ++d.Digits[i];
  } else {  // 0.99.. became 1.0: one more integer digit
    d.Digits.assign(1, '1');
    ++d.Exponent;
  }
  return d;
}

std::string Sign(const TDecimal& d) { return d.Negative && !d.IsZero() ? "-" : ""; }

// Digits at positions [from, to) of d, zeros where d has none.
std::string DigitRange(const TDecimal& d, int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += d.DigitAt(i);
  return s;
}

// p significant digits, trailing zeros dropped; plain notation for -3 <= e <= p, else scientific.
std::string GeneralForm(const TDecimal& value, int p, char sep) {
  TDecimal r = RoundTo(value, p);
  const auto last = r.Digits.find_last_not_of('0');
  r.Digits.resize(last == std::string::npos ? 0 : last + 1);
  if (r.Digits.empty()) return "0";
  const int e = r.Exponent;
  const int n = static_cast<int>(r.Digits.size());
  std::string s = Sign(r);
  if (e > 0 && e <= p) {
    s += DigitRange(r, 0, e);
    if (n > e) s += sep + DigitRange(r, e, n);
  } else if (e <= 0 && e >= -3) {
    s += '0';
    s += sep;
    s.append(-e, '0');
    s += r.Digits;
  } else {
    s += r.Digits[0];
    if (n > 1) {
      s += sep;
      s.append(r.Digits, 1);
    }
    s += 'E';
    s += std::to_string(e - 1);
  }
  return s;
}

// Exactly `decimals` digits after the separator, at least one before it.
std::string FixedForm(const TDecimal& value, int decimals, char sep) {
  const TDecimal r = RoundTo(value, value.Exponent + decimals);
  std::string s = Sign(r);
  s += r.Exponent > 0 && !r.IsZero() ? DigitRange(r, 0, r.Exponent) : "0";
  if (decimals > 0) s += sep + DigitRange(r, r.Exponent, r.Exponent + decimals);
  return s;
}

// One digit, the separator, p - 1 digits, "E", the exponent's sign and at least three digits.
std::string ExpForm(const TDecimal& value, int p, char sep) {
  const TDecimal r = RoundTo(value, p);
  const int exponent = r.IsZero() ? 0 : r.Exponent - 1;
  std::string digits = std::to_string(std::abs(exponent));
  digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
  return Sign(r) + r.DigitAt(0) + sep + DigitRange(r, 1, p) + "E" + (exponent < 0 ? "-" : "+") + digits;
}

bool InIntegerRange(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }  // false for NaN

// All eight digits of the 32-bit pattern (two's complement for negatives), then the last P.
std::string HexForm(double value, int precision, const std::string& overflow) {
  if (!InIntegerRange(value)) return overflow;
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(platform::RoundHalfEven(value));
  std::string hex(MaxHexDigits, '0');
  for (int i = MaxHexDigits - 1; i >= 0; --i, bits >>= 4) hex[i] = HexDigits[bits & 0xF];
  return hex.substr(MaxHexDigits - std::min(precision, MaxHexDigits));
}

std::string ZeroIntForm(double value, int precision, const std::string& overflow) {
  if (!InIntegerRange(value)) return overflow;
  const std::int64_t n = platform::RoundHalfEven(value);  // wide enough to negate
  std::string digits = std::to_string(n < 0 ? -n : n);
  digits.insert(0, std::max(0, precision - static_cast<int>(digits.size())), '0');
  return (n < 0 ? "-" : "") + digits;
}

std::string FloatingForm(double value, TDisplay display, int precision, char sep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const TDecimal d = Expand(value);
  const int p = std::max(precision, 2);
  switch (display) {
    case TDisplay::dtFloat:
      return GeneralForm(d, p, sep);
    case TDisplay::dtExp:
      return ExpForm(d, p, sep);
    case TDisplay::dtInt:
      precision = 0;
      [[fallthrough]];
    default:
      return std::fabs(value) >= FixedLimit ? GeneralForm(d, ExpansionDigits, sep) : FixedForm(d, precision, sep);
  }
}

}  // namespace

std::string FormatNumber(double value, TDisplay display, int precision, char decimalSeparator,
                         const std::string& overflowIndicator) {
  precision = std::clamp(precision, 0, MaxPrecision);
  switch (display) {
    case TDisplay::dtHex:
      return HexForm(value, precision, overflowIndicator);
    case TDisplay::dtZeroInt:
      return ZeroIntForm(value, precision, overflowIndicator);
    default:
      return FloatingForm(value, display, precision, decimalSeparator);
  }
}

char DecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  const char* point = conv ? conv->decimal_point : nullptr;
  if (!point || point[0] == '\0' || point[1] != '\0') return '.';
  return point[0];
}

}  // namespace rot3d::numlab
