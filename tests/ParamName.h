#pragma once
// Names for the cases of parameterised tests, made from the cases' own values, so that
// they read well and stay the same from build to build.
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

namespace rot3d::testing {

// Letters and digits as they are; every other run of characters becomes one '_', with
// none at either end: "C:\PICS\CHART.BMP" is C_PICS_CHART_BMP.
inline std::string ParamName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

// A number in its shortest exact form: -2.5 is Minus2_5, 1e+300 is 1e_300.
inline std::string NumberName(double value) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const std::string_view digits(text, static_cast<std::size_t>(end - text));
  return digits.starts_with('-') ? "Minus" + ParamName(digits.substr(1)) : ParamName(digits);
}

// The name generator of a table whose cases carry their own Name:
//   INSTANTIATE_TEST_SUITE_P(Files, TextFileTest, ::testing::ValuesIn(TextCases), rot3d::testing::CaseName);
inline constexpr auto CaseName = [](const auto& test) { return std::string(test.param.Name); };

}  // namespace rot3d::testing
