#include <rot3d/components/Ticks.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include <rot3d/platform/Text.h>

namespace rot3d {

namespace {

constexpr int MinTicks = 3;
constexpr int MaxTicks = 7;
constexpr std::array<int, 3> Mantissas = {1, 2, 5};

// A step of Mantissa x 10^Exponent, and the multiples k of it that lie in the range.
struct TStep {
  int Mantissa = 1;
  int Exponent = 0;
  double First = 0, Last = 0;  // k of the lowest and highest multiple

  double Value() const { return Mantissa * std::pow(10.0, Exponent); }
  // k x step, built from integers so that 3 x 0.1 reads 0.3 and not 0.30000000000000004.
  double Multiple(double k) const {
    const double whole = k * Mantissa;
    return Exponent >= 0 ? whole * std::pow(10.0, Exponent) : whole / std::pow(10.0, -Exponent);
  }
  int Count() const { return static_cast<int>(Last - First) + 1; }
};

// The multiples of the step in [lo, hi], with a tolerance of a millionth of a step so
// that an end that is itself a round number counts.
TStep StepFor(double lo, double hi, int mantissa, int exponent) {
  TStep step{mantissa, exponent};
  const double value = step.Value();
  step.First = std::ceil(lo / value - 1e-6);
  step.Last = std::floor(hi / value + 1e-6);
  return step;
}

}  // namespace

TTicks ChooseTicks(double lo, double hi) {
  TTicks ticks;
  // Halves, so that a range as wide as the whole double range does not overflow.
  const double halfRange = hi / 2 - lo / 2;
  if (!(halfRange > 0) || !std::isfinite(halfRange)) {
    ticks.Values = {lo};
    return ticks;
  }
  // From a step of about a hundredth of the range up to one beyond it.
  const int top = static_cast<int>(std::floor(std::log10(halfRange) + std::log10(2.0))) + 1;
  std::optional<TStep> chosen, fallback;
  for (int exponent = top - 3; exponent <= top && !chosen; ++exponent) {
    for (const int mantissa : Mantissas) {
      const TStep step = StepFor(lo, hi, mantissa, exponent);
      if (step.Count() >= MinTicks && step.Count() <= MaxTicks) {
        chosen = step;
        break;
      }
      if (step.Count() >= 2 && step.Count() <= MaxTicks) fallback = step;
    }
  }
  if (!chosen) chosen = fallback;
  if (!chosen) {  // not met by any finite range; its ends then
    ticks.Values = {lo, hi};
    return ticks;
  }
  ticks.Step = chosen->Value();
  ticks.StepExponent = chosen->Exponent;
  for (int i = 0; i < chosen->Count(); ++i) ticks.Values.push_back(chosen->Multiple(chosen->First + i));
  return ticks;
}

namespace {

constexpr int LargeStepExponent = 6;  // a step of a million and more: "2e6"
constexpr double SmallMagnitude = 1e-4;
constexpr int MaxPlainDigits = 12;

// The power of ten of |v|'s leading digit.
int DecimalExponent(double v) { return static_cast<int>(std::floor(std::log10(std::fabs(v)))); }

std::string Printed(const char* format, int places, double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), format, places, value);
  return text.data();
}

// "2.50e+06" as "2.50e6", "1e-09" as "1e-9".
std::string ShortExponent(std::string text) {
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  const int exponent = std::stoi(text.substr(e + 1));
  return mantissa + "e" + std::to_string(exponent);
}

}  // namespace

std::vector<std::string> TickLabels(const TTicks& ticks) {
  std::vector<std::string> labels;
  if (ticks.Step == 0) {
    for (const double v : ticks.Values) labels.push_back(platform::ShortestText(v));
    return labels;
  }
  double largest = 0;
  for (const double v : ticks.Values) largest = std::max(largest, std::fabs(v));
  const int places = std::max(0, -ticks.StepExponent);
  const bool scientific = ticks.StepExponent >= LargeStepExponent || largest < SmallMagnitude ||
                          DecimalExponent(largest) + 1 + places > MaxPlainDigits;
  for (const double v : ticks.Values) {
    if (std::fabs(v) < ticks.Step / 2) {
      labels.push_back("0");
    } else if (scientific) {
      // The places the step needs below the largest value's leading digit.
      const int mantissaPlaces = std::max(0, DecimalExponent(largest) - ticks.StepExponent);
      labels.push_back(ShortExponent(Printed("%.*e", mantissaPlaces, v)));
    } else {
      labels.push_back(Printed("%.*f", places, v));
    }
  }
  return labels;
}

}  // namespace rot3d
