// Colour text: the one rule by which every front end reads and writes a colour.
#include <rot3d/platform/ColorText.h>

#include <gtest/gtest.h>

#include <string>

#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

struct TextCase {
  const char* Text;
  std::uint32_t Rgb;  // 0xRRGGBB
};

// Red comes first in every written form, whatever the chart's byte order.
TEST(ColorText, ReadsHexadecimalAndNamesRedFirst) {
  const TextCase cases[] = {
      {"#FF0000", 0xFF0000}, {"0xFF0000", 0xFF0000}, {"0X00ff00", 0x00FF00}, {"#0000ff", 0x0000FF},
      {"#ff8000", 0xFF8000}, {"red", 0xFF0000},      {"SteelBlue", 0x4682B4}, {"rebeccapurple", 0x663399},
      {"grey", 0x808080},    {"gray", 0x808080},     {"clRed", 0xFF0000},     {"clNavy", 0x000080},
  };
  // Checked in both directions, so red and blue swapped in just one of the conversions show up:
  // 0xFF0000 would come back as 0x0000FF.
  for (const auto& c : cases) {
    EXPECT_EQ(ColorOfText(c.Text), ColorOfRgb(c.Rgb)) << c.Text;
    EXPECT_EQ(RgbOfColor(ColorOfText(c.Text)), c.Rgb) << c.Text;
  }
  EXPECT_EQ(ColorOfText("0xFF0000"), clRed);  // the chart's own value for red is 0x0000FF
  // System colours are compared as TColor values. Text may give one by its negative number, -17
  // for clBtnShadow, while a positive decimal is refused in the next test.
  EXPECT_EQ(ColorOfText("clBtnFace"), clBtnFace);
  EXPECT_EQ(ColorOfText("-17"), clBtnShadow);
}

TEST(ColorText, RefusesWhatIsNoColourNamingItAndTheNearestName) {
  // Text that starts with # or a digit gets the format hint; other text is treated as a name, with
  // a suggestion when one is near. 16711680 is 0xFF0000 in decimal and still refused. The line
  // break in the last row is shown escaped, so the message stays on one line.
  const std::pair<const char*, const char*> cases[] = {
      {"stealblue", "unknown colour \"stealblue\"; did you mean steelblue?"},
      {"clRedd", "unknown colour \"clRedd\"; did you mean clRed?"},
      {"zzzzzzzzzz", "unknown colour \"zzzzzzzzzz\""},
      {"", "unknown colour \"\""},
      {"#FF00", "colour \"#FF00\": write red, green and blue as #RRGGBB or 0xRRGGBB, or a colour name"},
      {"0xFF00001", "colour \"0xFF00001\": write red, green and blue as #RRGGBB or 0xRRGGBB, or a colour name"},
      {"#GG0000", "colour \"#GG0000\": write red, green and blue as #RRGGBB or 0xRRGGBB, or a colour name"},
      {"16711680", "colour \"16711680\": write red, green and blue as #RRGGBB or 0xRRGGBB, or a colour name"},
      {"red\n", "unknown colour \"red\\n\"; did you mean red?"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(testing::MessageOf<EColorText>([&] { ColorOfText(text); }), message) << text;
}

TEST(ColorText, WritesWhatReadsBack) {
  // Compared as TColor, not as red, green and blue: clBtnFace has to come back as the system
  // colour itself, not as a shade.
  for (const TColor color : {ColorOfRgb(0xFF8000), clBlack, clWhite, clRed, ColorOfRgb(0x123456), clBtnFace}) {
    EXPECT_EQ(ColorOfText(ColorText(color)), color) << ColorText(color);
  }
  EXPECT_EQ(ColorText(ColorOfRgb(0xFF8000)), "#ff8000");
  EXPECT_EQ(ColorText(clBtnFace), "clBtnFace");
}

}  // namespace
}  // namespace rot3d::platform
