#pragma once
// Colours as people write them: the one rule of every front end that takes a colour as
// text (the render command's options and scene strings, the viewer, Python's strings, the
// properties written by name):
//
//   "#RRGGBB", "0xRRGGBB"  red, green and blue in hexadecimal, either case ("#ff8000");
//   a CSS name             "steelblue", "RebeccaPurple": the 148 of CSS Color 4, case ignored;
//   a chart colour name    "clRed", "clBtnFace": the names form descriptions write;
//   a negative number      "-17": a system colour as the chart numbers them (clBtnShadow).
//
// Text is always red first; the chart's own order (TColor is 0x00BBGGRR) stays inside C++.
#include <cstdint>
#include <string>
#include <string_view>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Errors.h>

namespace rot3d::platform {

// Text that spells no colour: "unknown colour \"stealblue\"; did you mean steelblue?".
class EColorText : public EInputError {
 public:
  explicit EColorText(const std::string& message) : EInputError(message) {}
};

// The colour `text` spells by the rule above; throws EColorText otherwise.
TColor ColorOfText(std::string_view text);

// The text that reads back as `color`: "#rrggbb" for an RGB colour, the name of a system
// colour ("clBtnFace"), the number of any other negative value.
std::string ColorText(TColor color);

// A colour given as 0xRRGGBB (as Python, Qt and colour text write them), and back.
constexpr TColor ColorOfRgb(std::uint32_t rgb) { return PixelToColor(rgb & 0xFFFFFF); }
constexpr std::uint32_t RgbOfColor(TColor rgb) { return RGBToPixel(rgb); }

}  // namespace rot3d::platform
