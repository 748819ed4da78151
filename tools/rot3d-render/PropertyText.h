#pragma once
// Published properties on the command line: `--set NAME=VALUE` values read by the
// property's type, and the listing of every property with its type, range and default.
#include <iosfwd>
#include <string_view>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::render {

// The value a command line's text gives for a property of that type: "true"/"false",
// integers, numbers, names, colours as <rot3d/platform/ColorText.h> reads them ("#ff0000",
// "0xFF0000", "red", "clBtnFace"), and sets as names separated by commas. Text that does not read as the type stays text, so that the
// property's own write names what it expected.
platform::TPropValue PropertyValueFromText(const platform::TPropInfo& property, std::string_view text);

// One line a published property of `fresh`'s class: name, type, the value `fresh` holds
// (the default when `fresh` is newly made), and the values a write accepts.
void ListProperties(const platform::TObject& fresh, std::ostream& out);

}  // namespace rot3d::render
