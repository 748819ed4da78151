/*
 * Turns text into property values according to the property's type, and words the type names and
 * expectations that describe such values to a user. Conversion reports unreadable text as an empty
 * optional rather than throwing. Mouse buttons are translated both ways through one small table,
 * which also supplies the list of choices, so an entry added there reaches all three functions.
 */
#include <rot3d/platform/ValueText.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <rot3d/platform/Text.h>

namespace rot3d::platform {
namespace {

// Strips spaces only; tabs and line breaks stay part of the text.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> CommaSeparatedNames(std::string_view text) {
  std::vector<std::string> names;
  // Blank text means no names at all; without this the loop would return one empty name.
  if (Trimmed(text).empty()) return names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // At the last name comma is npos, and substr cuts the oversized count at the end of the text.
    // Empty places are kept: "a,,b" gives "a", "" and "b".
    names.emplace_back(Trimmed(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

constexpr std::array<std::pair<std::string_view, TShiftFlag>, 2> MouseButtons = {{
    {"left", TShiftFlag::ssLeft},
    {"right", TShiftFlag::ssRight},
}};

}  // namespace

// Checks the form alone: an integer outside Min..Max or a set name missing from Names still gives
// a value here.
std::optional<TPropValue> PropValueFromText(const TPropInfo& property, std::string_view text) {
  switch (property.Type) {
    case TPropType::Boolean:
      // The match is exact, so "True" or " true" gives no value.
      if (text == "true" || text == "false") return text == "true";
      return std::nullopt;
    case TPropType::Integer:
      if (const auto i = NumberOfText<std::int64_t>(text)) return *i;
      return std::nullopt;
    case TPropType::Float:
      // Finite only: the number reader would also take nan and inf.
      if (const auto d = NumberOfText<double>(text); d && std::isfinite(*d)) return *d;
      return std::nullopt;
    case TPropType::Set:
      return CommaSeparatedNames(text);
    case TPropType::Color:  // read by the property as colour text (<rot3d/platform/ColorText.h>)
    case TPropType::String:
    case TPropType::Enumeration:
    case TPropType::Component:
      break;
  }
  return std::string(text);
}

std::string PropTypeName(const TPropInfo& p) {
  switch (p.Type) {
    case TPropType::Boolean: return "boolean";
    case TPropType::Integer: return "integer";
    case TPropType::Float: return "number";
    case TPropType::String: return "text";
    case TPropType::Color: return "colour";
    case TPropType::Enumeration: return p.TypeName.empty() ? "enumeration" : p.TypeName;
    case TPropType::Set: return p.TypeName.empty() ? "set" : "set of " + p.TypeName;
    case TPropType::Component: return "reference";
  }
  return "";
}

std::string ExpectedPropValue(const TPropInfo& p) {
  switch (p.Type) {
    case TPropType::Boolean: return "a boolean";
    // With Min 0 and Max 100 this reads "an integer 0..100".
    case TPropType::Integer: return "an integer " + RangeText(p.Min, p.Max);
    case TPropType::Float: return "a number";
    case TPropType::String: return "a string";
    case TPropType::Color: return "a colour";
    case TPropType::Enumeration: return "one of " + JoinNames(p.Names);
    case TPropType::Set: return "a set of " + JoinNames(p.Names);
    case TPropType::Component: return "a component";
  }
  return "a value";
}

std::optional<TShiftFlag> MouseButtonOfName(std::string_view name) {
  for (const auto& [known, flag] : MouseButtons)
    if (known == name) return flag;
  return std::nullopt;
}

// A flag without an entry in the table gives an empty view.
std::string_view MouseButtonName(TShiftFlag button) {
  for (const auto& [name, flag] : MouseButtons)
    if (flag == button) return name;
  return {};
}

std::string MouseButtonChoice(std::string_view orElse) {
  std::vector<std::string> choices;
  for (const auto& [name, flag] : MouseButtons) choices.push_back('"' + std::string(name) + '"');
  // The alternative is added without quotes: "none" yields "left", "right" or none, with the two
  // button names quoted.
  if (!orElse.empty()) choices.emplace_back(orElse);
  // Copied before pop_back destroys the element. The table is not empty, so there is a last
  // choice.
  const std::string last = choices.back();
  choices.pop_back();
  return JoinNames(choices) + " or " + last;
}

}  // namespace rot3d::platform
