#include "PropertyText.h"

#include <cstdio>
#include <ostream>
#include <string>

#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

namespace rot3d::render {
namespace {

using platform::TPropType;
using platform::TPropValue;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Names(std::string_view text) {
  std::vector<std::string> names;
  if (Trimmed(text).empty()) return names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    names.emplace_back(Trimmed(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

std::string TypeName(const platform::TPropInfo& p) {
  switch (p.Type) {
    case TPropType::Boolean:
      return "boolean";
    case TPropType::Integer:
      return "integer";
    case TPropType::Float:
      return "number";
    case TPropType::String:
      return "text";
    case TPropType::Color:
      return "colour";
    case TPropType::Enumeration:
      return p.TypeName.empty() ? "enumeration" : p.TypeName;
    case TPropType::Set:
      return p.TypeName.empty() ? "set" : "set of " + p.TypeName;
    case TPropType::Component:
      return "reference";
  }
  return "";
}

// What a write accepts, and the range the setter clamps it to.
std::string Values(const platform::TPropInfo& p) {
  const std::string clamp = p.Range ? "clamped to " + p.Range->Text() : "";
  switch (p.Type) {
    case TPropType::Boolean:
      return "false, true";
    case TPropType::Integer:
      return std::to_string(p.Min) + ".." + std::to_string(p.Max) + (clamp.empty() ? "" : ", " + clamp);
    case TPropType::Float:
      return clamp.empty() ? "any number" : clamp;
    case TPropType::Color:
      return "#RRGGBB, 0xRRGGBB or a colour name";
    case TPropType::Enumeration:
      return platform::JoinNames(p.Names);
    case TPropType::Set:
      return "any of " + platform::JoinNames(p.Names);
    case TPropType::String:
      return "any text";
    case TPropType::Component:
      return "not settable here";
  }
  return "";
}

// Numbers in their shortest exact form, colours as colour text, sets as names separated
// by commas.
std::string Shown(const platform::TPropInfo& p, const TPropValue& value) {
  if (p.Type == TPropType::Color) return platform::ColorText(platform::propvalue::ToColor(value));
  if (const double* d = std::get_if<double>(&value)) return platform::ShortestText(*d);
  if (const auto* names = std::get_if<std::vector<std::string>>(&value))
    return names->empty() ? "(none)" : platform::JoinNames(*names);
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty() ? "(empty)" : *s;
  return platform::PropValueToString(value);
}

}  // namespace

TPropValue PropertyValueFromText(const platform::TPropInfo& property, std::string_view text) {
  switch (property.Type) {
    case TPropType::Boolean:
      if (text == "true" || text == "false") return text == "true";
      break;
    case TPropType::Integer:
      if (const auto i = platform::NumberOfText<std::int64_t>(text)) return *i;
      break;
    case TPropType::Color:  // read by the property as colour text
      break;
    case TPropType::Float:
      if (const auto d = platform::NumberOfText<double>(text)) return *d;
      break;
    case TPropType::Set:
      return Names(text);
    default:
      break;
  }
  return std::string(text);
}

void ListProperties(const platform::TObject& fresh, std::ostream& out) {
  char line[512];
  std::snprintf(line, sizeof line, "%-18s %-20s %-20s %s\n", "property", "type", "default", "values");
  out << line;
  for (const auto& [p, value] : platform::ListProperties(fresh)) {
    std::snprintf(line, sizeof line, "%-18s %-20s %-20s %s\n", p->Name.c_str(), TypeName(*p).c_str(),
                  Shown(*p, value).c_str(), Values(*p).c_str());
    out << line;
  }
}

}  // namespace rot3d::render
