#pragma once
// What the front ends that drive a control by name share (the form loader, the render
// command's scenes and --set, the Python module, and every one to come): property values
// read from text, the names that messages and listings give types and ranges, and the
// mouse's buttons and range. Each is defined here once, so that every front end reads
// and says it the same way; values shown back go through PropValueToString
// (<rot3d/platform/Properties.h>), numbers in their shortest exact form, ranges as
// RangeText writes them and any quoted text abridged (<rot3d/platform/Text.h>).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rot3d/platform/Events.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::platform {

// ---- Values from text ------------------------------------------------------------------------

// The value that `text` gives a property of that type: "true" or "false"; integers in
// decimal; finite numbers; sets as names separated by commas (blanks around them ignored,
// an empty text the empty set); enumeration values, strings and colours as the text itself
// (the property reads a colour by the rule of <rot3d/platform/ColorText.h>). nullopt for a boolean, an integer or a
// number that the text does not spell: the caller says so or passes the text on, so that
// the property's own write names what it expected.
std::optional<TPropValue> PropValueFromText(const TPropInfo& property, std::string_view text);

// ---- Names in messages and listings ----------------------------------------------------------

// The type of a property as a listing names it: "boolean", "integer", "number", "text",
// "colour", the enumeration's type ("TBoundingBox"), "set of TFontStyle", "reference".
std::string PropTypeName(const TPropInfo& property);

// What a property takes, as a message that refuses another kind of value says it: "a
// boolean", "an integer -32768..32767", "a number", "a string", "a colour", "one of
// bbNone, bbFrame, bbFaces", "a set of fsBold, ...", "a component".
std::string ExpectedPropValue(const TPropInfo& property);

// ---- Mouse moves -----------------------------------------------------------------------------

// The coordinates a front end takes for a mouse move: the 16-bit range, which holds every
// pixel of the largest control and as much again outside it.
inline constexpr int MinMouseCoordinate = -32768;
inline constexpr int MaxMouseCoordinate = 32767;

// The buttons a front end holds down during a mouse move, by name: "left" and "right".
std::optional<TShiftFlag> MouseButtonOfName(std::string_view name);
std::string_view MouseButtonName(TShiftFlag button);  // empty for a flag that is no such button
// The names as a message offers them, each in double quotes: `"left" or "right"`, or with
// one more choice after them, `"left", "right" or a list of them`.
std::string MouseButtonChoice(std::string_view orElse = {});

}  // namespace rot3d::platform
