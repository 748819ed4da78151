/*
 * Prints a table of an object's published properties, one row each, under a header row. The
 * platform's listing gives each property's description with its current value; one helper words
 * the value and the other the accepted input, both going by the property's type.
 */
#include "PropertyText.h"

#include <cstdio>
#include <ostream>
#include <string>

#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

namespace rot3d::render {
namespace {

using platform::TPropType;
using platform::TPropValue;

// What a write accepts, and the range the setter clamps it to.
std::string Values(const platform::TPropInfo& p) {
  // Empty for a property without a Range; the number cases below test for that to leave the clamp
  // out.
  const std::string clamp = p.Range ? "clamped to " + p.Range->Text() : "";
  switch (p.Type) {
    case TPropType::Boolean:
      return "false, true";
    case TPropType::Integer:
      return platform::RangeText(p.Min, p.Max) + (clamp.empty() ? "" : ", " + clamp);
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

// Colours as colour text, sets as names separated by commas, an empty text or set said so.
std::string Shown(const platform::TPropInfo& p, const TPropValue& value) {
  // The declared type is tested before the stored value, so that a colour shows as colour text
  // whatever the value holds.
  if (p.Type == TPropType::Color) return platform::ColorText(platform::propvalue::ToColor(value));
  if (const auto* names = std::get_if<std::vector<std::string>>(&value))
    return names->empty() ? "(none)" : platform::JoinNames(*names);
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty() ? "(empty)" : *s;
  return platform::PropValueToString(value);
}

}  // namespace

void ListProperties(const platform::TObject& fresh, std::ostream& out) {
  char line[512];
  std::snprintf(line, sizeof line, "%-18s %-20s %-20s %s\n", "property", "type", "default", "values");
  out << line;
  for (const auto& [p, value] : platform::ListProperties(fresh)) {
    // The widths are minimums: a longer text pushes the rest of its row to the right. The c_str()
    // pointers belong to temporaries that live until the call ends.
    std::snprintf(line, sizeof line, "%-18s %-20s %-20s %s\n", p->Name.c_str(), platform::PropTypeName(*p).c_str(),
                  Shown(*p, value).c_str(), Values(*p).c_str());
    out << line;
  }
}

}  // namespace rot3d::render
