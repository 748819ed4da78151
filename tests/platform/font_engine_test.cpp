/*
 * Tests the way from a requested font to its glyphs: FindFace picks a font file for a family and
 * style, Face gives the sized face with its metrics, and Glyph gives the bitmap and its advance.
 * Some tests use the installed fonts; others give the engine a fontconfig file of their own, to
 * control which fonts it finds. Expected metrics come from the font file's tables, read with
 * FreeType apart from the engine. Caching is checked by comparing addresses, since equal requests
 * must return the same objects.
 */
#include "FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include FT_TRUETYPE_TABLES_H

#include <rot3d/platform/Errors.h>

#include "../TempDir.h"
#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

using rot3d::testing::MessageOf;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

TFont FontOfHeight(int height, TFontStyles style = {}) {
  TFont font;
  font.SetHeight(height);
  font.SetStyle(style);
  return font;
}

// Adds up the set pixels of the bitmap, so that a bold glyph can be told from a plain one by its
// amount of ink.
int InkCount(const TGlyph& glyph) {
  int count = 0;
  for (int row = 0; row < glyph.Height; ++row)
    for (int column = 0; column < glyph.Width; ++column) count += TGlyph::IsInk(glyph.InkRow(row), column);
  return count;
}

// The design metrics of a face file, read straight from its tables.
struct TDesign {
  int UnitsPerEm = 0;
  int WinAscent = 0;
  int WinDescent = 0;
  int CapHeight = 0;
  int UnderlineTop = 0;  // below the baseline
  int UnderlineThickness = 0;
};

// A file that cannot be opened gives all zeros, and a missing table leaves its own fields at zero.
// Tests therefore assert the values they need before they calculate with them.
TDesign ReadDesign(const std::string& path) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  TDesign design;
  if (FT_Init_FreeType(&library) != 0) return design;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    // Both tables belong to the face, so their values are copied out before FT_Done_Face releases
    // it.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    design.UnitsPerEm = face->units_per_EM;
    if (os2 != nullptr) {
      design.WinAscent = os2->usWinAscent;
      design.WinDescent = os2->usWinDescent;
      design.CapHeight = os2->sCapHeight;
    }
    if (post != nullptr) {
      // The table counts upwards from the baseline, so a line below it is negative there. Turning
      // the sign gives a distance downwards: -67 becomes 67.
      design.UnderlineTop = -post->underlinePosition;
      design.UnderlineThickness = post->underlineThickness;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return design;
}

// A fontconfig configuration of the test's own, in a temporary folder.
class TScratchConfig {
 public:
  TScratchConfig() { fs::create_directories(FontFolder()); }

  fs::path FontFolder() const { return FFolder.Path() / "fonts"; }

  // Wraps the body in a complete configuration and returns the path of the file. The cache folder
  // lies in the temporary folder too, so the test's fonts do not get into the user's cache. The
  // stream is a temporary that closes at the end of its statement, so the file is complete before
  // its path is returned. A second call overwrites the first file.
  std::string Write(const std::string& body) const {
    const fs::path file = FFolder.Path() / "fonts.conf";
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "<cachedir>" << (FFolder.Path() / "cache").string() << "</cachedir>\n"
                        << body << "\n</fontconfig>\n";
    return file.string();
  }

  // Only the given fonts, nothing of the system's.
  std::string WriteOwnFontsOnly() const { return Write("<dir>" + FontFolder().string() + "</dir>"); }

 private:
  rot3d::testing::TempDir FFolder;
};

class FontEngineTest : public ::testing::Test {
 protected:
  TFontEngine Engine;
};

struct TFaceCase {
  const char* Family;
  bool Bold;
  bool Italic;
  const char* File;
};

TEST_F(FontEngineTest, ClassicAndUnknownFacesResolveToLiberationSans) {
  const TFaceCase cases[] = {
      {"MS Sans Serif", false, false, "LiberationSans-Regular.ttf"},
      {"MS Sans Serif", true, false, "LiberationSans-Bold.ttf"},
      {"MS Sans Serif", false, true, "LiberationSans-Italic.ttf"},
      {"MS Sans Serif", true, true, "LiberationSans-BoldItalic.ttf"},
      {"ms sans serif", false, false, "LiberationSans-Regular.ttf"},
      {"", false, false, "LiberationSans-Regular.ttf"},
      {"No Such Face At All", false, false, "LiberationSans-Regular.ttf"},
      {"No Such Face At All", true, false, "LiberationSans-Bold.ttf"},
      {"Liberation Serif", false, false, "LiberationSerif-Regular.ttf"},
      {"Liberation Mono", true, false, "LiberationMono-Bold.ttf"},
      {"Times New Roman", false, false, "LiberationSerif-Regular.ttf"},  // a metric-compatible alias
  };
  // An empty or unknown family falls back to Liberation Sans but keeps the requested style, and
  // letter case does not matter. A family that is installed keeps its own files.
  for (const TFaceCase& c : cases)
    EXPECT_EQ(FileName(Engine.FindFace(c.Family, c.Bold, c.Italic).Path), c.File)
        << "\"" << c.Family << "\" bold " << c.Bold << " italic " << c.Italic;
}

TEST(FontEngineConfigTest, ClassicFaceStaysLiberationSansWhenSansSerifMeansAnotherFace) {
  TScratchConfig scratch;
  // The system's own rules are loaded first; the strong alias then puts DejaVu Sans ahead of
  // whatever they prefer for sans-serif.
  const std::string config = scratch.Write(
      "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
      "<alias binding=\"strong\"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>");

  // The premise: in this configuration the generic family is not Liberation Sans.
  FcConfig* fc = FcConfigCreate();
  ASSERT_TRUE(FcConfigParseAndLoad(fc, reinterpret_cast<const FcChar8*>(config.c_str()), FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(fc));
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  // Both substitutions have to run before FcFontMatch: the first applies the aliases of this
  // configuration, the second fills in what the pattern leaves open.
  FcConfigSubstitute(fc, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(fc, pattern, &result);
  FcChar8* family = nullptr;
  const std::string generic =
      match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch ? reinterpret_cast<char*>(family) : "";
  // The family name points into the match, so it was copied to a string before the match is
  // destroyed here.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(fc);
  // Without DejaVu Sans the generic family may still be Liberation Sans, and the checks below
  // would then pass without proving anything.
  if (generic != "DejaVu Sans") GTEST_SKIP() << "DejaVu Sans is not installed";

  TFontEngine engine(config);
  EXPECT_EQ(FileName(engine.FindFace("MS Sans Serif", false, false).Path), "LiberationSans-Regular.ttf");
  EXPECT_EQ(FileName(engine.FindFace("No Such Face At All", false, false).Path), "LiberationSans-Regular.ttf");
  EXPECT_EQ(engine.Face(TFont()).FamilyName(), "Liberation Sans");
}

TEST(FontEngineConfigTest, NoFontAtAllIsAnError) {
  TScratchConfig scratch;
  // The font folder exists but is empty, so fontconfig has no font to offer, not even a poor
  // match.
  TFontEngine engine(scratch.WriteOwnFontsOnly());
  EXPECT_THROW(engine.FindFace("MS Sans Serif", false, false), Exception);
  // The message names the requested face, which for a default TFont is MS Sans Serif.
  EXPECT_THAT(MessageOf<Exception>([&] { engine.Face(TFont()); }), HasSubstr("MS Sans Serif"));
}

TEST(FontEngineConfigTest, VanishedFontFileIsAnError) {
  TScratchConfig scratch;
  const std::string regular = TFontEngine().FindFace(DefaultFaceFamily, false, false).Path;
  fs::copy_file(regular, scratch.FontFolder() / "Vanishing.ttf");
  TFontEngine engine(scratch.WriteOwnFontsOnly());
  // The order matters: the file is there while the engine is built and gone before it is opened,
  // so the failure comes from loading the face and the message can name the file.
  fs::remove(scratch.FontFolder() / "Vanishing.ttf");
  EXPECT_THAT(MessageOf<Exception>([&] { engine.Face(TFont()); }), HasSubstr("Vanishing.ttf"));
}

TEST(FontEngineConfigTest, StylesTheFileLacksAreSynthesised) {
  TScratchConfig scratch;
  const std::string regular = TFontEngine().FindFace(DefaultFaceFamily, false, false).Path;
  fs::copy_file(regular, scratch.FontFolder() / "Regular.ttf");
  TFontEngine engine(scratch.WriteOwnFontsOnly());
  // Bold italic was requested, but the only font is the regular one. The style in the glyphs below
  // can therefore come only from the engine.
  ASSERT_EQ(FileName(engine.FindFace("MS Sans Serif", true, true).Path), "Regular.ttf");

  const TGlyph& plainH = engine.Face(FontOfHeight(-24)).Glyph(U'H');
  const TGlyph& boldH = engine.Face(FontOfHeight(-24, {TFontStyle::fsBold})).Glyph(U'H');
  // Thicker strokes must add ink. The advance may stay as it was or grow, but it must not shrink,
  // or bold letters would crowd each other.
  EXPECT_GT(InkCount(boldH), InkCount(plainH));
  EXPECT_GE(boldH.Advance, plainH.Advance);

  const TGlyph& plainL = engine.Face(FontOfHeight(-24)).Glyph(U'l');
  const TGlyph& slantedL = engine.Face(FontOfHeight(-24, {TFontStyle::fsItalic})).Glyph(U'l');
  EXPECT_GE(slantedL.Width, plainL.Width + 3);  // a stem 17 pixels tall, leaning by a fifth or so
}

class LiberationMetricsTest : public FontEngineTest {
 protected:
  void SetUp() override {
    Design = ReadDesign(Engine.FindFace(DefaultFaceFamily, false, false).Path);
    // The expectations below are worked out from these values.
    ASSERT_EQ(Design.UnitsPerEm, 2048);
    ASSERT_EQ(Design.WinAscent, 1854);
    ASSERT_EQ(Design.WinDescent, 434);
  }
  TDesign Design;
};

struct TCellCase {
  int EmSize;
  int Ascent;  // round(1854 em / 2048)
  int Descent;  // round(434 em / 2048)
};

TEST_F(LiberationMetricsTest, CharacterHeightGivesTheCell) {
  const TCellCase cases[] = {{8, 7, 2}, {11, 10, 2}, {13, 12, 3}, {16, 14, 3}, {20, 18, 4}, {24, 22, 5}};
  // At 13 pixels, 1854 * 13 / 2048 = 11.77 gives an ascent of 12 and 434 * 13 / 2048 = 2.76 a
  // descent of 3. The two are rounded separately, and the cell is the sum of the rounded values,
  // 15.
  for (const TCellCase& c : cases) {
    const TFontMetrics& m = Engine.Face(FontOfHeight(-c.EmSize)).Metrics();
    EXPECT_EQ(m.EmSize, c.EmSize);
    EXPECT_EQ(m.Ascent, c.Ascent) << "em " << c.EmSize;
    EXPECT_EQ(m.Descent, c.Descent) << "em " << c.EmSize;
    EXPECT_EQ(m.CellHeight(), c.Ascent + c.Descent);
  }
}

TEST_F(LiberationMetricsTest, EightPointsAreElevenPixels) {
  TFont font;
  // 8 * 96 / 72 = 10.67 rounds to 11, and the minus sign marks it as a character height and not a
  // cell height.
  font.SetSize(8);
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(Engine.Face(font).Metrics().EmSize, 11);
}

struct TEmCase {
  int FontHeight;
  int EmSize;
};

TEST_F(LiberationMetricsTest, HeightsChooseTheCharacterSize) {
  // A positive height is the cell: the largest character height whose cell fits. Cells
  // by character height: 11 -> 12, 12 -> 14, 13 -> 15, 14 -> 16, 15 -> 17, 16 -> 17, 17 -> 19.
  const TEmCase cases[] = {
      {12, 11}, {13, 11}, {14, 12}, {15, 13}, {16, 14}, {17, 16}, {1, 1},
      {0, 11},  // the default font's
      {-5000, MaxEmSize}, {INT_MIN, MaxEmSize}, {INT_MAX, MaxEmSize},
  };
  // Height 13 gives 11, because 12 already needs a cell of 14. Height 17 gives 16 and not 15,
  // because both have a cell of 17 and the larger one wins. INT_MIN is a case of its own: it has
  // no positive counterpart in an int, so the size has to be limited without simply negating it.
  for (const TEmCase& c : cases)
    EXPECT_EQ(Engine.Face(FontOfHeight(c.FontHeight)).Metrics().EmSize, c.EmSize) << "height " << c.FontHeight;
}

TEST_F(LiberationMetricsTest, CapitalsStandOnTheBaselineAtTheirDesignHeight) {
  // A font without this value would read as zero and make the comparison below meaningless.
  ASSERT_GT(Design.CapHeight, 0);
  for (int em : {8, 11, 13, 16, 24, 40}) {
    const TGlyph& h = Engine.Face(FontOfHeight(-em)).Glyph(U'H');
    // Hinting moves the cap height to a whole pixel, at most one away from the design's.
    EXPECT_NEAR(h.Height, std::round(1.0 * Design.CapHeight * em / Design.UnitsPerEm), 1.0) << "em " << em;
    // Top counts rows from the baseline up to the glyph's top edge. When it equals the height, the
    // lowest row stands right on the baseline.
    EXPECT_EQ(h.Top, h.Height) << "em " << em;
  }
}

TEST_F(LiberationMetricsTest, UnderlineAndStrikeOutLieInsideTheCell) {
  // Rows count downwards from the baseline, so the cell runs from -Ascent to Descent. The small
  // sizes are the hard ones: at 1 pixel, 434 / 2048 rounds to a descent of 0, and an underline of
  // one row fits only above the baseline.
  for (int em = 1; em <= 60; ++em) {
    const TFontMetrics& m = Engine.Face(FontOfHeight(-em)).Metrics();
    EXPECT_GE(m.Underline.Thickness, 1);
    EXPECT_GE(m.Underline.Top, -m.Ascent);
    EXPECT_LE(m.Underline.Top + m.Underline.Thickness, m.Descent) << "em " << em;
    EXPECT_GE(m.StrikeOut.Thickness, 1);
    EXPECT_GE(m.StrikeOut.Top, -m.Ascent) << "em " << em;
    EXPECT_LE(m.StrikeOut.Top + m.StrikeOut.Thickness, m.Descent);
  }
  // Where there is room, the underline is the face's own: Liberation Sans puts its top
  // 67 units below the baseline, 150 units thick, so at 40 pixels round(67 * 40 / 2048) = 1
  // row below the baseline and round(150 * 40 / 2048) = 3 rows thick.
  const TFontMetrics& large = Engine.Face(FontOfHeight(-40)).Metrics();
  EXPECT_EQ(large.Underline.Top, static_cast<int>(std::lround(40.0 * Design.UnderlineTop / 2048)));
  EXPECT_EQ(large.Underline.Thickness, static_cast<int>(std::lround(40.0 * Design.UnderlineThickness / 2048)));
  EXPECT_LT(large.StrikeOut.Top, 0);
}

TEST_F(FontEngineTest, FacesAndGlyphsAreCached) {
  TFont font;
  TSizedFace& face = Engine.Face(font);
  font.SetColor(clRed);
  // Colour plays no part in rendering the glyph bitmaps, so changing it must not load a second
  // face.
  EXPECT_EQ(&Engine.Face(font), &face);
  TFont sameFile;
  sameFile.SetName(DefaultFaceFamily);
  // The default face name and Liberation Sans lead to the same file at the same size, so the face
  // is shared although the names differ.
  EXPECT_EQ(&Engine.Face(sameFile), &face);
  EXPECT_EQ(&face.Glyph(U'A'), &face.Glyph(U'A'));
  EXPECT_NE(&Engine.Face(FontOfHeight(-12)), &face);
}

// Threads that ask one cold engine for the same faces and glyphs at once all get the same
// face and glyph objects, rendered as a single thread renders them.
TEST(FontEngineThreadsTest, ThreadsShareOneFaceAndGlyphEach) {
  const std::vector<TFont> fonts = {FontOfHeight(-13), FontOfHeight(-13, {TFontStyle::fsBold}),
                                    FontOfHeight(-21, {TFontStyle::fsItalic}), FontOfHeight(17)};
  // Holds addresses and not copies, so the engine that was looked at must outlive it.
  struct TSeen {
    std::vector<const TSizedFace*> Faces;
    std::vector<const TGlyph*> Glyphs;
  };
  const auto look = [&](TFontEngine& engine, TSeen& seen) {
    for (const TFont& font : fonts) {
      TSizedFace& face = engine.Face(font);
      seen.Faces.push_back(&face);
      // These are the 94 visible ASCII characters, so each thread asks for 376 glyphs over the
      // four fonts.
      for (char32_t c = U'!'; c <= U'~'; ++c) seen.Glyphs.push_back(&face.Glyph(c));
    }
  };
  TFontEngine engine;
  // The vector has its full size before the threads start. Each thread writes to its own element
  // only, so the results need no lock; growing the vector meanwhile would move the elements away
  // under the threads.
  std::vector<TSeen> seen(4);
  std::vector<std::thread> threads;
  for (TSeen& s : seen) threads.emplace_back([&] { look(engine, s); });
  for (std::thread& t : threads) t.join();
  // A second engine, used by this thread alone, gives the reference. Its objects have other
  // addresses, so the glyphs are compared by advance and ink.
  TFontEngine alone;
  TSeen single;
  look(alone, single);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    EXPECT_EQ(seen[t].Faces, seen[0].Faces) << "thread " << t;
    EXPECT_EQ(seen[t].Glyphs, seen[0].Glyphs) << "thread " << t;
  }
  for (std::size_t g = 0; g < single.Glyphs.size(); ++g) {
    EXPECT_EQ(seen[0].Glyphs[g]->Advance, single.Glyphs[g]->Advance) << "glyph " << g;
    EXPECT_EQ(seen[0].Glyphs[g]->Ink, single.Glyphs[g]->Ink) << "glyph " << g;
  }
}

}  // namespace
}  // namespace rot3d::platform
