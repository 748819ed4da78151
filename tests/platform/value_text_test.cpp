/*
 * Turns text into property values and property types, value ranges and mouse buttons back into
 * words. A reader hands over its result as an optional, and std::nullopt is how it refuses a text.
 * The property tests build small TPropInfo objects of their own, so no state passes between tests.
 */
#include <rot3d/platform/ValueText.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rot3d::platform {
namespace {

using Names = std::vector<std::string>;

// Text as a command line or a form description gives it, read by the property's type.
TEST(PropValueFromTextTest, ReadsTextByThePropertysType) {
  const struct {
    TPropType Type;
    std::string Text;
    std::optional<TPropValue> Value;
  } cases[] = {
      {TPropType::Boolean, "true", true},
      {TPropType::Boolean, "false", false},
      {TPropType::Boolean, "1", std::nullopt},
      {TPropType::Integer, "-42", std::int64_t{-42}},
      {TPropType::Integer, "0x10", std::nullopt},
      {TPropType::Integer, "1.5", std::nullopt},
      {TPropType::Float, "0.8", 0.8},
      {TPropType::Float, "7", 7.0},
      {TPropType::Float, "nan", std::nullopt},
      {TPropType::Float, "-inf", std::nullopt},
      {TPropType::Float, "2x", std::nullopt},
      {TPropType::Color, "#00FF00", std::string("#00FF00")},
      {TPropType::Color, "clRed", std::string("clRed")},
      {TPropType::Set, "fsBold, fsUnderline", Names{"fsBold", "fsUnderline"}},
      {TPropType::Set, " ", Names{}},
      {TPropType::Enumeration, "bbFrame", std::string("bbFrame")},
      {TPropType::String, " any text ", std::string(" any text ")},
  };
  // The property carries a name and a type but no range or value names, so the type alone decides
  // how the text is read. Quotes in the failure output make the blank text of the empty set
  // visible.
  for (const auto& c : cases) {
    const TPropInfo property("P", c.Type);
    EXPECT_EQ(PropValueFromText(property, c.Text), c.Value) << '"' << c.Text << '"';
  }
}

// PropTypeName shows TypeName, while ExpectedPropValue lists Names in their stored order or the
// bounds given to the constructor.
TEST(PropTypeNameTest, NamesEveryTypeAsListingsAndMessagesShowIt) {
  TPropInfo style("Style", TPropType::Set);
  style.TypeName = "TFontStyle";
  style.Names = {"fsBold", "fsItalic"};
  EXPECT_EQ(PropTypeName(style), "set of TFontStyle");
  EXPECT_EQ(ExpectedPropValue(style), "a set of fsBold, fsItalic");
  const TPropInfo count("Count", TPropType::Integer, -32768, 32767);
  EXPECT_EQ(PropTypeName(count), "integer");
  EXPECT_EQ(ExpectedPropValue(count), "an integer -32768..32767");
  EXPECT_EQ(PropTypeName(TPropInfo("Hint", TPropType::String)), "text");
  EXPECT_EQ(ExpectedPropValue(TPropInfo("Hint", TPropType::String)), "a string");
}

// Names match in lower case only. A further choice passed to MouseButtonChoice moves the "or"
// behind "right".
TEST(MouseButtonTest, NamesTheButtonsAFrontEndHolds) {
  EXPECT_EQ(MouseButtonOfName("left"), TShiftFlag::ssLeft);
  EXPECT_EQ(MouseButtonOfName("right"), TShiftFlag::ssRight);
  EXPECT_EQ(MouseButtonOfName("middle"), std::nullopt);
  EXPECT_EQ(MouseButtonOfName("Left"), std::nullopt);
  EXPECT_EQ(MouseButtonChoice(), R"("left" or "right")");
  EXPECT_EQ(MouseButtonChoice("a list of them"), R"("left", "right" or a list of them)");
  EXPECT_EQ(MinMouseCoordinate, -32768);
  EXPECT_EQ(MaxMouseCoordinate, 32767);
}

}  // namespace
}  // namespace rot3d::platform
