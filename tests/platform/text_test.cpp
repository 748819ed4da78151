#include <rot3d/platform/Text.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rot3d::platform {
namespace {

struct TCodePoint {
  unsigned char Ansi;
  char32_t Unicode;
};

// Windows-1252: Latin-1 except for 0x80..0x9F, where five bytes are undefined.
constexpr TCodePoint CodePage[] = {
    {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
    {0x83, 0x0192}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
    {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x94, 0x201D}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x98, 0x02DC}, {0x99, 0x2122}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
    {0xA7, 0x00A7}, {0xC4, 0x00C4}, {0xDC, 0x00DC}, {0xFF, 0x00FF},
};

TEST(AnsiTextTest, BytesMapToTheirWindows1252Characters) {
  for (const TCodePoint& c : CodePage)
    EXPECT_EQ(AnsiToUnicode(c.Ansi), c.Unicode) << "byte 0x" << std::hex << int{c.Ansi};
}

TEST(AnsiTextTest, SampleTextConvertsToUtf8) {
  EXPECT_EQ(AnsiToUtf8("(8g]}\xDC\xC4\xA7"), "(8g]}\xC3\x9C\xC3\x84\xC2\xA7");  // (8g]}ÜÄ§
  EXPECT_EQ(AnsiToUtf8("\x80 \x85 \x99"), "\xE2\x82\xAC \xE2\x80\xA6 \xE2\x84\xA2");  // € … ™
  EXPECT_EQ(AnsiToUtf8(""), "");
}

TEST(AnsiTextTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

struct TUtf8Case {
  const char* Name;
  std::string Utf8;
  std::string Ansi;
};

TEST(AnsiTextTest, Utf8ConvertsToTheCodePage) {
  const TUtf8Case cases[] = {
      {"ascii", "Value 0.80", "Value 0.80"},
      {"euro and umlauts", "\xE2\x82\xAC\xC3\x9C\xC3\x84", "\x80\xDC\xC4"},
      {"characters the code page lacks", "\xCE\xA9=\xE2\x88\x9E", "?=?"},               // Ω=∞
      {"four-byte character", "a\xF0\x9F\x98\x80z", "a?z"},                             // an emoji
      {"C1 control the code page replaced", "\xC2\x80", "?"},                           // U+0080
      {"undefined bytes stand for themselves", "\xC2\x81\xC2\x9D", "\x81\x9D"},
      {"stray Latin-1 byte", "caf\xE9", "caf\xE9"},
      {"truncated sequence", "\xE2\x82", "\xE2?"},                                      // â, U+0082
      {"overlong form", "\xC0\xAF", "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xED\xA0?"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90??"},
  };
  for (const TUtf8Case& c : cases) EXPECT_EQ(Utf8ToAnsi(c.Utf8), c.Ansi) << c.Name;
}

struct TMisspelling {
  const char* Name;
  const char* Nearest;  // "" for none
};

// Candidates as a chart publishes them; a third of the name's length may differ, from one
// edit for short names to three for long ones.
TEST(NearestNameTest, SuggestsOnlyLikelyMisspellings) {
  const std::vector<std::string> candidates = {"CentX", "CentY", "AxSize", "ViewAngleX", "ViewAngleY", "Magnification"};
  const TMisspelling cases[] = {
      {"ViewAngelX", "ViewAngleX"},  // two neighbours swapped: one edit
      {"viewanglex", "ViewAngleX"},  // case is ignored
      {"CenterX", "CentX"},          // two insertions in seven letters
      {"Cent", "CentX"},             // one missing letter
      {"CentZ", "CentX"},            // equally near CentX and CentY: the first
      {"Magnificaton", "Magnification"},
      {"AxSizes", "AxSize"},
      {"MagnificationXYZ", "Magnification"},  // three insertions in sixteen letters
      {"Ax", ""},                             // four deletions: too far
      {"CentXCentX", ""},                     // five insertions: too far
      {"Width", ""},
      {"", ""},
  };
  for (const TMisspelling& c : cases) EXPECT_EQ(NearestName(c.Name, candidates), c.Nearest) << c.Name;
  EXPECT_EQ(NearestName("CentX", {}), "");
  // A scene or command line may give a name of any length: a megabyte of it is no misspelling.
  EXPECT_EQ(NearestName(std::string(1 << 20, 'C'), candidates), "");
}

// What a message shows of names, values and paths: one line, every byte still told.
TEST(EscapeControlsTest, KeepsAMessageOnOneLine) {
  const struct {
    std::string Text, Shown;
  } cases[] = {
      {"plain \"text\" \\ stays", "plain \"text\" \\ stays"},
      {"two\r\nlines\tand a tab", R"(two\r\nlines\tand a tab)"},
      {std::string("nul\0bell\a esc\x1B del\x7F", 19), R"(nul\x00bell\x07 esc\x1B del\x7F)"},
      {"J\xC3\xBCrgen \xFF", "J\xC3\xBCrgen \xFF"},  // bytes from 0x80 up as they are
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.Text), c.Shown) << c.Shown;
}

// A message quotes at most MaxShownBytes of a value, never half a character, and marks a cut.
TEST(AbridgedTest, CutsALongValueAtACharacterAndMarksTheCut) {
  const std::string forty(MaxShownBytes, 'a'), aa(MaxShownBytes - 2, 'a');
  const struct {
    std::string Text, Shown;
  } cases[] = {
      {"", ""},
      {forty, forty},
      {forty + "b", forty + "..."},
      {std::string(10'000'000, '9'), std::string(MaxShownBytes, '9') + "..."},
      // "\xC3\xBC" (u with diaeresis) is two bytes: one that would end beyond the limit is left out whole.
      {aa + "a\xC3\xBC", aa + "a..."},
      {aa + "\xC3\xBC!", aa + "\xC3\xBC..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Abridged(c.Text), c.Shown) << c.Text.size() << " bytes";
    EXPECT_EQ(c.Text.substr(0, ShownLength(c.Text)) + (ShownLength(c.Text) < c.Text.size() ? "..." : ""), c.Shown);
  }
}

TEST(ShortestTextTest, ReadsBackAsTheSameNumber) {
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(2.5e-7), "2.5e-07");
  EXPECT_EQ(ShortestText(1e300), "1e+300");
  EXPECT_EQ(ShortestText(-2000), "-2000");
  EXPECT_EQ(RangeText(-32768, 32767), "-32768..32767");
}

TEST(CountTextTest, OneIsSingularAndEveryOtherCountPlural) {
  EXPECT_EQ(CountText(0, "point", "points"), "0 points");
  EXPECT_EQ(CountText(1, "point", "points"), "1 point");
  EXPECT_EQ(CountText(2, "point", "points"), "2 points");
  EXPECT_EQ(CountText(18446744073709551615u, "byte", "bytes"), "18446744073709551615 bytes");
}

// Only a text that is the number and nothing else reads as one; the rest is refused, not cut.
TEST(NumberOfTextTest, ReadsOnlyTheWholeText) {
  EXPECT_EQ(NumberOfText<std::int64_t>("-42"), -42);
  EXPECT_EQ(NumberOfText<std::int64_t>("ff", 16), 255);
  EXPECT_EQ(NumberOfText<int>("2147483647"), 2147483647);
  EXPECT_EQ(NumberOfText<double>("0.8"), 0.8);
  EXPECT_EQ(NumberOfText<double>("1e3"), 1000.0);
  for (const char* refused : {"", " 1", "1 ", "+1", "1x", "0x10", "1.5", "9223372036854775808"})
    EXPECT_EQ(NumberOfText<std::int64_t>(refused), std::nullopt) << '"' << refused << '"';
  EXPECT_EQ(NumberOfText<int>("2147483648"), std::nullopt);
  for (const char* refused : {"", "1,5", ".", "1e", "0.8 "})
    EXPECT_EQ(NumberOfText<double>(refused), std::nullopt) << '"' << refused << '"';
}

}  // namespace
}  // namespace rot3d::platform
