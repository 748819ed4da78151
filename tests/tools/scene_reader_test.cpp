// The streaming scene reader: every structural fault with its place, the items handed
// out in order and in bounded batches, and numbers beyond the signed 64-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <rot3d/scene/SceneReader.h>

#include "../../scene/src/ScenePlainItems.h"

#include "../ParamName.h"
#include "RenderFixture.h"

namespace rot3d::render {
namespace {

using namespace rot3d::scene;

// Reads a scene from a string. Both pointers may be null, in which case the batches are dropped
// and only the settings or the exception matter. When ReadScene throws, the items handed over
// before the fault stay in *items, which ReadOutcome relies on.
TSceneSettings Read(const std::string& json, std::vector<TSceneItem>* items = nullptr,
                   std::vector<std::size_t>* batches = nullptr) {
  std::istringstream in(json);
  return ReadScene(in, [&](std::span<const TSceneItem> batch) {
    // A span owns nothing, so the items are copied out while the call lasts.
    if (items) items->insert(items->end(), batch.begin(), batch.end());
    if (batches) batches->push_back(batch.size());
  });
}

// Zero times gives an empty string, so Nested with depth 0 is just inner.
std::string Repeated(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

// inner within depth levels of open ... close: [[[]]] or {"a": {"a": 1}}.
std::string Nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
  // open and close must each hold one level's text: the close is repeated as it stands, not
  // mirrored character by character.
  return Repeated(open, depth) + inner + Repeated(close, depth);
}

// One faulty scene and the error it must raise. Place has to match exactly, while Message need
// only occur somewhere in the error's text, so a case can check the telling part alone.
struct BadScene {
  const char* Name;
  // A std::string rather than a const char*, since some scenes hold a NUL byte, at which a C
  // string would end.
  std::string Json;
  std::string Place;
  std::string Message;  // part of the message
};

// GoogleTest finds this by the argument's type. Without it a failing case would be shown as a dump
// of the struct's bytes.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.Name; }

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// Only an ESceneError counts as a refusal. A scene that is read without one reaches FAIL, and an
// exception of another type leaves the test body and fails the test as well.
TEST_P(BadSceneTest, NamesThePlace) {
  const auto& c = GetParam();
  try {
    Read(c.Json);
    FAIL() << "accepted: " << c.Json;
  } catch (const ESceneError& e) {
    EXPECT_EQ(e.Place(), c.Place);
    EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
  }
}

// Columns count from 1 and point at a number's first character: in {"width": 40, "height": 1e999
// the 1 is character 25. The NUL cases pass a length (29 bytes, or 3) because the literal would
// otherwise end at its NUL. MarkOnALine puts "mark" before "kind", so the check has to wait until
// the kind is known. 18446744073709551615 is 2^64 - 1 and must be quoted as such, not wrapped to
// -1. The cases 100000 and 200000 levels deep must end in an ordinary error with the right place,
// however deep the nesting.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadSceneTest,
    ::testing::Values(
        BadScene{"NotJson", R"({"width": 40, "height": )", "JSON", "parse error"},
        BadScene{"Empty", "", "JSON", "unexpected end of input"},
        BadScene{"TrailingComma", R"({"width": 40, "height": 30,})", "JSON", "line 1"},
        BadScene{"TextAfterTheScene", SceneWith("") + " {}", "JSON", "expected end of input"},
        BadScene{"NumberTooLarge", SceneWith(R"(, "items": [{"kind": "mark", "x": 1e400}])"), "items[0].x",
                 "a number within the range of a double expected, not 1e400 (at line 1, column 61)"},
        BadScene{"NumberTooLargeBeforeALineBreak", SceneWith(",\n \"mouse\": [{\"y\": -1e999\n}]"), "mouse[0].y",
                 "a number within the range of a double expected, not -1e999 (at line 2, column 18)"},
        BadScene{"NumberTooLargeDeepInASetting", SceneWith(R"(, "properties": [["A", {"b": [1, 2e999]}]])"),
                 "properties[0][1].b[1]", "not 2e999 (at line 1, column 60)"},
        BadScene{"NumberTooLargeAtTheEnd", R"({"width": 40, "height": 1e999)", "height", "not 1e999 (at line 1, column 25)"},
        BadScene{"NulBeforeAKey", std::string("{\"width\": 40,\n \0\"height\": 30}", 29), "JSON",
                 "parse error at line 2, column 2: a NUL byte, which JSON text holds only as \\u0000 in a string"},
        BadScene{"NulAfterTheScene", SceneWith("") + std::string("\0{}", 3), "JSON", "a NUL byte"},
        BadScene{"EscapedNulInAName", SceneWith(R"(, "col\u0000our": 3)"), "scene", R"(unknown key "col\x00our")"},
        BadScene{"NotAnObject", "[40, 30]", "scene", "an object expected, not array"},
        BadScene{"JustANumber", "40", "scene", "an object expected, not an integer"},
        BadScene{"UnknownKey", SceneWith(R"(, "colour": 3)"), "scene", "unknown key \"colour\""},
        BadScene{"KeyTwice", SceneWith(R"(, "items": [], "items": [])"), "scene", "the key \"items\" appears twice"},
        BadScene{"PropertiesNotAList", SceneWith(R"(, "properties": {"CentX": 3})"), "properties", "a list expected"},
        BadScene{"PropertyNotAPair", SceneWith(R"(, "properties": [["CentX", 3], ["CentY"]])"), "properties[1]",
                 "a pair"},
        BadScene{"PropertyNameNotAString", SceneWith(R"(, "properties": [[3, "CentX"]])"), "properties[0]", "a pair"},
        BadScene{"PropertyValueAnObject", SceneWith(R"(, "properties": [["CentX", {"v": [3]}]])"), "properties[0]",
                 "property CentX: a boolean, a number, a name or a list of names expected"},
        BadScene{"PropertyValueNull", SceneWith(R"(, "properties": [["ColorChart", null]])"), "properties[0]",
                 "property ColorChart: a boolean, a number, a name or a list of names expected, not null"},
        BadScene{"SizeAsProperty", SceneWith(R"(, "properties": [["Height", 20000]])"), "properties[0]",
                 "property Height: the size is given by the scene's \"width\" and \"height\""},
        BadScene{"ItemsNotAList", SceneWith(R"(, "items": {"kind": "mark"})"), "items", "a list expected, not object"},
        BadScene{"ItemNotAnObject", SceneWith(R"(, "items": [{"kind": "mark"}, 7])"), "items[1]",
                 "an object expected, not an integer"},
        BadScene{"ItemWithoutKind", SceneWith(R"(, "items": [{"x": 1}])"), "items[0]", "\"kind\" is missing"},
        BadScene{"ItemOfUnknownKind", SceneWith(R"(, "items": [{"kind": "mark"}, {"kind": "dot"}])"), "items[1].kind",
                 "\"dot\""},
        BadScene{"ItemCoordinateAString", SceneWith(R"(, "items": [{"kind": "mark", "y": "2"}])"), "items[0].y",
                 "a number expected, not string"},
        BadScene{"ItemCoordinateAList", SceneWith(R"(, "items": [{"kind": "mark", "z": [1, 2]}])"), "items[0].z",
                 "a number expected, not array"},
        BadScene{"ItemKeyTwice", SceneWith(R"(, "items": [{"kind": "mark"}, {"kind": "mark", "x": 1, "x": 2}])"),
                 "items[1]", "the key \"x\" appears twice"},
        BadScene{
            "KeyTwiceDeepInAValue",
            SceneWith(R"(, "properties": [["A", )" + Nested(100000, R"({"a": )", R"({"b": 1, "b": 2})", "}") + "]]"),
            "properties[0][1]" + Repeated(".a", 100000), "the key \"b\" appears twice"},
        BadScene{"MouseKeyTwice", SceneWith(R"(, "mouse": [{"x": 1}, {"y": 1, "buttons": [], "y": 2}])"), "mouse[1]",
                 "the key \"y\" appears twice"},
        BadScene{"ItemUnknownKey", SceneWith(R"(, "items": [{"kind": "mark", "colour": 3}])"), "items[0]",
                 "unknown key \"colour\""},
        BadScene{"MarkCodeTooLarge", SceneWith(R"(, "items": [{"kind": "mark", "mark": 256}])"), "items[0].mark",
                 "0..255"},
        BadScene{"MarkCodeHuge", SceneWith(R"(, "items": [{"kind": "mark", "mark": 18446744073709551615}])"),
                 "items[0].mark", "0..255"},
        BadScene{"MarkOnALine", SceneWith(R"(, "items": [{"mark": 3, "kind": "line"}])"), "items[0].mark",
                 "only a \"mark\""},
        BadScene{"SecondPointOnAMark", SceneWith(R"(, "items": [{"kind": "mark", "z2": 3}])"), "items[0].z2",
                 "only a \"line\""},
        BadScene{"ColorWithAFraction", SceneWith(R"(, "items": [{"kind": "mark", "color": 1.5}])"), "items[0].color",
                 "a colour"},
        BadScene{"UnknownColorName", SceneWith(R"(, "items": [{"kind": "mark", "color": "clPink"}])"), "items[0].color",
                 "clPink"},
        BadScene{"ColorOutOfRange", SceneWith(R"(, "items": [{"kind": "mark", "color": 4294967296}])"),
                 "items[0].color", "outside"},
        BadScene{"ColorHuge", SceneWith(R"(, "items": [{"kind": "mark", "color": 18446744073709551615}])"),
                 "items[0].color", "-2147483648..2147483647 expected, not 18446744073709551615"},
        BadScene{"UnknownButton", SceneWith(R"(, "mouse": [{"buttons": ["left", "middle"]}])"), "mouse[0].buttons[1]",
                 "\"left\" or \"right\" expected"},
        BadScene{"ButtonsNotAList", SceneWith(R"(, "mouse": [{"buttons": "left"}])"), "mouse[0].buttons",
                 "a list expected"},
        BadScene{"ButtonNestedDeeply", SceneWith(R"(, "mouse": [{"buttons": [)" + Nested(200000, "[", "", "]") + "]}]"),
                 "mouse[0].buttons[0]", "\"left\" or \"right\" expected, not array"},
        BadScene{"MouseOutOf16Bits", SceneWith(R"(, "mouse": [{"x": 1}, {"x": 40000}])"), "mouse[1].x",
                 "-32768..32767"}),
    rot3d::testing::CaseName);

// The "data" entries. A fault in one value is placed at its key, as in data[0].mark; a missing
// key, an unknown key or two keys that exclude each other are placed at the entry, as in data[1]
// when the second entry has no "file". An empty column name gets the same message as a value of
// the wrong type. UnknownKey is also a name in the first list, which is allowed because each
// instantiation puts its own prefix before the names.
INSTANTIATE_TEST_SUITE_P(
    DataFiles, BadSceneTest,
    ::testing::Values(
        BadScene{"DataNotAList", SceneWith(R"(, "data": {"file": "a.csv"})"), "data", "a list expected, not object"},
        BadScene{"DataEntryNotAnObject", SceneWith(R"(, "data": ["a.csv"])"), "data[0]", "an object expected, not string"},
        BadScene{"FileMissing", SceneWith(R"(, "data": [{"file": "a.csv"}, {"x": 1}])"), "data[1]",
                 "the key \"file\" is missing"},
        BadScene{"FileEmpty", SceneWith(R"(, "data": [{"file": ""}])"), "data[0].file", "a file name expected"},
        BadScene{"FileANumber", SceneWith(R"(, "data": [{"file": 3}])"), "data[0].file",
                 "a file name expected, not an integer"},
        BadScene{"UnknownKey", SceneWith(R"(, "data": [{"file": "a.csv", "colour": 3}])"), "data[0]",
                 "unknown key \"colour\""},
        BadScene{"ColumnZero", SceneWith(R"(, "data": [{"file": "a.csv", "y": 0}])"), "data[0].y",
                 "an integer 1..1048576 expected, not 0"},
        BadScene{"ColumnWithAFraction", SceneWith(R"(, "data": [{"file": "a.csv", "class": 2.5}])"), "data[0].class",
                 "a column number from 1 or a header name expected, not a number with a fraction"},
        BadScene{"ColumnNameEmpty", SceneWith(R"(, "data": [{"file": "a.csv", "z": ""}])"), "data[0].z",
                 "a column number from 1 or a header name expected, not string"},
        BadScene{"MarkTooLarge", SceneWith(R"(, "data": [{"file": "a.csv", "mark": 256}])"), "data[0].mark", "0..255"},
        BadScene{"UnknownColor", SceneWith(R"(, "data": [{"file": "a.csv", "color": "clPink"}])"), "data[0].color",
                 "clPink"},
        BadScene{"UnknownDelimiter", SceneWith(R"(, "data": [{"file": "a.csv", "delimiter": "pipe"}])"),
                 "data[0].delimiter",
                 "\"auto\", \"comma\", \"semicolon\", \"tab\" or \"blanks\" expected, not \"pipe\""},
        BadScene{"HeaderABoolean", SceneWith(R"(, "data": [{"file": "a.csv", "header": true}])"), "data[0].header",
                 "\"auto\", \"yes\" or \"no\" expected, not true"},
        BadScene{"ArrayANumber", SceneWith(R"(, "data": [{"file": "a.npz", "array": 2}])"), "data[0].array",
                 "the name of an archive's array expected, not an integer"},
        BadScene{"FlagAString", SceneWith(R"(, "data": [{"file": "a.csv", "skip-bad-rows": "yes"}])"),
                 "data[0].skip-bad-rows", "true or false expected, not string"},
        BadScene{"ClassAndColorBy", SceneWith(R"(, "data": [{"file": "a.csv", "class": 4, "color-by": "z"}])"),
                 "data[0]", "give \"class\" or \"color-by\", not both"},
        BadScene{"ColorMapWithoutColorBy", SceneWith(R"(, "data": [{"file": "a.csv", "colormap": "magma"}])"),
                 "data[0].colormap", "needs \"color-by\""},
        BadScene{"UnknownColorMap", SceneWith(R"(, "data": [{"file": "a.csv", "color-by": 4, "colormap": "virdis"}])"),
                 "data[0].colormap", "did you mean viridis?"},
        BadScene{"ColorRangeOfOne", SceneWith(R"(, "data": [{"file": "a.csv", "color-by": 4, "color-range": [1]}])"),
                 "data[0].color-range", "a pair [LO, HI] of numbers expected, not array"},
        BadScene{"LogRangeBelowZero",
                 SceneWith(R"(, "data": [{"file": "a.csv", "color-by": 4, "color-range": [-1, 10], "log-color": true}])"),
                 "data[0].color-range", "above 0"}),
    rot3d::testing::CaseName);

// The colour bar is a single object and the legend a list, so their places read colorbar.name and
// legend[0].text. As with data files, a required key that is absent is reported at the object that
// lacks it: the second legend line without a colour gives legend[1], not legend[1].color.
INSTANTIATE_TEST_SUITE_P(
    Keys, BadSceneTest,
    ::testing::Values(
        BadScene{"ColorBarNotAnObject", SceneWith(R"(, "colorbar": "viridis")"), "colorbar",
                 "an object expected, not string"},
        BadScene{"ColorBarWithoutRange", SceneWith(R"(, "colorbar": {"colormap": "magma"})"), "colorbar",
                 "the key \"color-range\" is missing"},
        BadScene{"ColorBarUnknownKey", SceneWith(R"(, "colorbar": {"color-range": [0, 1], "ticks": 5})"), "colorbar",
                 "unknown key \"ticks\""},
        BadScene{"ColorBarNameANumber", SceneWith(R"(, "colorbar": {"color-range": [0, 1], "name": 5})"),
                 "colorbar.name", "the value's name expected, not an integer"},
        BadScene{"LegendNotAList", SceneWith(R"(, "legend": {"text": "a", "color": 1})"), "legend",
                 "a list expected, not object"},
        BadScene{"LegendLineWithoutColor", SceneWith(R"(, "legend": [{"text": "a", "color": 1}, {"text": "b"}])"),
                 "legend[1]", "the key \"color\" is missing"},
        BadScene{"LegendTextANumber", SceneWith(R"(, "legend": [{"text": 3, "color": 1}])"), "legend[0].text",
                 "a text expected, not an integer"},
        BadScene{"LegendUnknownColor", SceneWith(R"(, "legend": [{"text": "a", "color": "clPink"}])"),
                 "legend[0].color", "clPink"}),
    rot3d::testing::CaseName);

// Unlike the missing keys above, a missing size is placed at its own name, "width" or "height",
// and not at the scene. The values tried lie just outside 1..8192 (0 and 8193), below zero, and
// beyond a signed 64-bit integer; a fraction such as 40.5 is refused with the same range message,
// not rounded.
INSTANTIATE_TEST_SUITE_P(
    Size, BadSceneTest,
    ::testing::Values(BadScene{"WidthMissing", R"({"height": 30})", "width", "missing"},
                      BadScene{"HeightMissing", R"({"width": 30, "items": []})", "height", "missing"},
                      BadScene{"WidthZero", SceneWith("", 0, 30), "width", "1..8192"},
                      BadScene{"HeightNegative", SceneWith("", 40, -1), "height", "1..8192"},
                      BadScene{"WidthTooLarge", SceneWith("", 8193, 30), "width", "1..8192"},
                      BadScene{"HeightHuge", R"({"width": 40, "height": 18446744073709551615})", "height", "1..8192"},
                      BadScene{"WidthWithFraction", R"({"width": 40.5, "height": 30})", "width", "1..8192"},
                      BadScene{"WidthAString", R"({"width": "40", "height": 30})", "width", "not string"}),
    rot3d::testing::CaseName);

// The mouse events stand before the items, and the height, the properties and the width after
// them, so the reader may not count on knowing the size when it meets an item. The order within
// the file must not change the result.
TEST(ReadScene, SettingsMayStandAnywhereAroundTheItems) {
  std::vector<TSceneItem> items;
  const TSceneSettings s = Read(R"({"mouse": [{"buttons": ["left", "right"], "x": -3, "y": 7}],
      "items": [{"kind": "mark", "x": 1.5, "y": 2, "z": 3, "color": 16711680, "mark": 10},
                {"kind": "moveto", "x": -1},
                {"kind": "drawto", "x": 1, "y": 1, "z": 1, "color": "clLime"},
                {"kind": "line", "x2": 1, "y2": 2, "z2": 3}],
      "height": 30, "properties": [["CentX", 3], ["TextFontStyle", ["fsBold"]]], "width": 40})",
                               &items);
  EXPECT_EQ(s.Width, 40);
  EXPECT_EQ(s.Height, 30);
  // ASSERT rather than EXPECT, because the lines below index into the list and would run past its
  // end if entries were missing.
  ASSERT_EQ(s.Properties.size(), 2u);
  EXPECT_EQ(s.Properties[0].Name, "CentX");
  EXPECT_EQ(s.Properties[0].Place, "properties[0]");
  // std::get throws if the variant holds another type, so this also checks that a whole number
  // stays an integer and does not become the double 3.0.
  EXPECT_EQ(std::get<std::int64_t>(s.Properties[0].Value), 3);
  EXPECT_EQ(std::get<std::vector<std::string>>(s.Properties[1].Value), std::vector<std::string>{"fsBold"});
  ASSERT_EQ(s.Mouse.size(), 1u);
  // Both buttons come from one list and end up as two flags of a single set.
  EXPECT_TRUE(s.Mouse[0].Shift.Contains(platform::TShiftFlag::ssLeft));
  EXPECT_TRUE(s.Mouse[0].Shift.Contains(platform::TShiftFlag::ssRight));
  EXPECT_EQ(s.Mouse[0].X, -3);
  EXPECT_EQ(s.Mouse[0].Y, 7);

  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Kind, ikMark);
  EXPECT_EQ(items[0].X, 1.5);
  EXPECT_EQ(items[0].Z, 3);
  EXPECT_EQ(items[0].Mark, 10);
  // 16711680 is 0xFF0000. Blue takes the highest of the three colour bytes here, so the number
  // equals clBlue and not red.
  EXPECT_EQ(items[0].Color, platform::clBlue);
  EXPECT_EQ(items[1].Kind, ikMoveTo);
  // This item gives x alone; leaving out y and z is no error.
  EXPECT_EQ(items[1].X, -1);
  EXPECT_EQ(items[1].Color, std::nullopt);  // the colour carries on when appended, not here
  EXPECT_EQ(items[2].Kind, ikDrawTo);
  EXPECT_EQ(items[2].Color, platform::clLime);
  EXPECT_EQ(items[3].Kind, ikLine);
  // The line gives only its second point, so x, y and z may be left out while x2, y2 and z2 are
  // set.
  EXPECT_EQ(items[3].Z2, 3);
}

// The reader hands items over in groups instead of collecting them all, so a long list need not be
// held in memory by the reader. The test fixes both the order across the group borders and the
// size of each group.
TEST(ReadScene, ItemsComeInOrderInBoundedBatches) {
  constexpr int Count = 10000;
  std::string list;
  for (int i = 0; i < Count; ++i) {
    // Each item but the first brings its own leading comma, so the list has none at its end, which
    // would be a parse error.
    list += i ? R"(,{"kind": "mark", "x": )" : R"({"kind": "mark", "x": )";
    list += std::to_string(i);
    list += '}';
  }
  std::vector<TSceneItem> items;
  std::vector<std::size_t> batches;
  Read(SceneWith(R"(, "items": [)" + list + "]"), &items, &batches);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(Count));
  // x carries the item's index, so a lost, doubled or swapped item shows at once. ASSERT stops at
  // the first mismatch instead of reporting thousands.
  for (int i = 0; i < Count; ++i) ASSERT_EQ(items[i].X, i);
  // Two full batches take 8192 items and the last carries the remaining 1808. A changed batch size
  // in the reader has to be changed here too.
  EXPECT_EQ(batches, (std::vector<std::size_t>{4096, 4096, Count - 2 * 4096}));
}

// The rule the data readers share: too small for a double is zero with its sign, too
// large is refused (NumberTooLarge above).
TEST(ReadScene, NumbersTooSmallForADoubleAreZeroWithTheirSign) {
  std::vector<TSceneItem> items;
  // The smallest double above zero is about 4.94e-324. 1e-400 is far below it, and -2e-324 is less
  // than half of it and rounds to zero, while 4.9e-324 is nearest to that smallest value and must
  // survive.
  Read(SceneWith(R"(, "items": [{"kind": "mark", "x": 1e-400, "y": -2e-324, "z": 4.9e-324}])"), &items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].X, 0.0);
  // -0.0 == 0.0 holds, so the comparison above cannot tell the two zeros apart; the sign bit can.
  EXPECT_FALSE(std::signbit(items[0].X));
  EXPECT_EQ(items[0].Y, 0.0);
  EXPECT_TRUE(std::signbit(items[0].Y));
  EXPECT_EQ(items[0].Z, std::numeric_limits<double>::denorm_min());
}

// The values sit at the borders of the 64-bit types: 9223372036854775808 is 2^63, one more than a
// signed integer holds, and 18446744073709551615 is 2^64 - 1, the largest unsigned one. None may
// wrap to a negative number or be refused.
TEST(ReadScene, IntegersBeyondTheSignedRangeAreNumbers) {
  std::vector<TSceneItem> items;
  const TSceneSettings s = Read(SceneWith(R"(, "properties": [["Magnification", 9223372036854775808]],
      "items": [{"kind": "line", "x": 18446744073709551615, "y": 9223372036854775807, "z": -9223372036854775808,
                 "x2": 9223372036854775808}])"),
                               &items);
  ASSERT_EQ(items.size(), 1u);
  // A double has 53 bits of precision, so this literal rounds to 2^64 and the one for Y to 2^63.
  // The reader must round the same way.
  EXPECT_EQ(items[0].X, 18446744073709551615.0);
  EXPECT_EQ(items[0].Y, 9223372036854775807.0);
  EXPECT_EQ(items[0].Z, -9223372036854775808.0);
  EXPECT_EQ(items[0].X2, 9223372036854775808.0);
  // 2^63 does not fit std::int64_t, so the property holds a double, where the CentX of 3 above
  // holds an integer.
  EXPECT_EQ(std::get<double>(s.Properties[0].Value), 9223372036854775808.0);
}

// Items of the common shape are read beside the JSON parser; every other item, and what
// follows it, through the parser's events. Both ways give the same items, or the same
// error at the same place, also for faults after the items read beside the parser.
struct ItemsCase {
  // It becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores, as GoogleTest requires.
  const char* Name;
  std::string Items;  // the items list's text
};

void PrintTo(const ItemsCase& c, std::ostream* os) { *os << c.Name; }

// What a read gives: every item, or the error with its place.
std::string ReadOutcome(const std::string& json, bool direct) {
  // The switch is shared by the whole process, not passed to the reader, so it has to be set
  // before Read and put back afterwards.
  ReadPlainItemsDirectly = direct;
  std::vector<TSceneItem> items;
  std::ostringstream out;
  // 17 significant digits tell any two different doubles apart, so equal text means equal
  // coordinates. The default of 6 would hide small differences.
  out.precision(17);
  try {
    const TSceneSettings s = Read(json, &items);
    out << s.Width << "x" << s.Height << "\n";
  } catch (const ESceneError& e) {
    // The message goes in along with the place, so the two ways must also agree on the line and
    // column it quotes.
    out << "error at " << e.Place() << ": " << e.what() << "\n";
  }
  // Stands after the catch, so a scene refused with an ESceneError does not leave the parser's way
  // switched on for the tests that follow.
  ReadPlainItemsDirectly = true;
  // The items are listed after an error too: both ways must have handed over the same ones before
  // they reached the fault. An item without a colour shows "-", which no colour number can be
  // mistaken for.
  for (const TSceneItem& i : items)
    out << i.Kind << " " << i.X << " " << i.Y << " " << i.Z << " " << i.X2 << " " << i.Y2 << " " << i.Z2 << " "
        << (i.Color ? std::to_string(*i.Color) : "-") << " " << int(i.Mark) << (std::signbit(i.X) ? " -0" : "") << "\n";
  return out.str();
}

// An item of the common shape with a whole number, a fraction and an exponent (-3e2 is -300). It
// must stay above ItemsCases, whose entries are built from it when the program starts, in the
// order of definition.
const std::string Mark = R"({"kind": "mark", "x": 1, "y": 2.5, "z": -3e2, "mark": 7})";

const ItemsCase ItemsCases[] = {
    {"EveryKindAndNumberForm",
     R"([{"kind":"mark","x":-0,"y":0.1,"z":1E-3,"color":255,"mark":0},
         {"z": 12345678901234567890, "kind": "line", "x": -9223372036854775809, "y": 1e308, "x2": 1, "y2": 2, "z2": 3},
         {"kind": "moveto", "x": 5, "y": 6, "z": 7, "color": "clRed"}, {"kind": "drawto", "x": 1e-320, "y": 0, "z": 0}
        ])"},
    {"ManyItemsAcrossBlocks", "[" + Repeated(Mark + ",\n ", 4000) + Mark + "]"},
    {"EscapedKindLaterReadByTheParser", "[" + Mark + ", " + Mark + R"(, {"kind": "m\u0061rk", "x": 1, "y": 2, "z": 3}, )" + Mark + "]"},
    {"UnknownKeyAfterPlainItems", "[" + Mark + ",\n" + Mark + R"(, {"kind": "mark", "w": 1}])"},
    {"KeyTwice", "[" + Mark + R"(, {"kind": "mark", "x": 1, "x": 2}])"},
    {"MarkCodeOutOfRange", "[" + Mark + R"(, {"kind": "mark", "mark": 256}])"},
    {"MarkOnALine", "[" + Mark + R"(, {"kind": "line", "mark": 2}])"},
    {"SecondPointOfAMark", "[" + Mark + R"(, {"kind": "mark", "x2": 2}])"},
    {"CoordinateAsText", "[" + Mark + R"(, {"kind": "mark", "x": "1"}])"},
    {"ColourNobodyKnows", "[" + Mark + R"(, {"kind": "mark", "color": "clNowhere"}])"},
    {"NumberBeyondADouble", "[" + Mark + ",\n  " + Mark + R"(, {"kind": "mark", "x": 1e400}])"},
    {"TrailingCommaOnTheSameLine", "[" + Mark + ", " + Mark + ", ]"},
    {"TrailingCommaOnALaterLine", "[" + Mark + ",\n" + Mark + ",\n\n   ]"},
    {"MissingComma", "[" + Mark + "\n" + Mark + "]"},
    {"NumberWithoutDigitsAfterItsPoint", "[" + Mark + ",\n" + R"({"kind": "mark", "x": 1.})" + "]"},
    {"NoEndOfTheList", "[" + Mark + ",\n" + Mark},
    {"NulByteAfterPlainItems", "[" + Mark + ",\n" + Mark + std::string(1, '\0') + "]"},
    {"EmptyList", "[ \n ]"},
};

class PlainItemsTest : public ::testing::TestWithParam<ItemsCase> {};

// Says only that both ways agree, not what is right: the expected errors themselves are fixed by
// BadSceneTest. The parser's reading serves as the reference.
TEST_P(PlainItemsTest, ReadAsTheParserReadsThem) {
  const std::string json = "{\"width\": 40,\n \"height\": 30, \"items\": " + GetParam().Items + "}";
  const std::string parsed = ReadOutcome(json, false);
  EXPECT_EQ(ReadOutcome(json, true), parsed);
}

// The name is taken straight from the table, so a failing case can be found by it.
INSTANTIATE_TEST_SUITE_P(Scenes, PlainItemsTest, ::testing::ValuesIn(ItemsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rot3d::render
