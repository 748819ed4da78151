/*
 * Finds a font file through fontconfig, opens it with FreeType, fixes its pixel size and renders
 * its glyphs on demand. Face looks in a cache keyed by the requested font; on a miss LoadFace
 * matches a file and looks in a second cache keyed by file, size and synthetic styles, so
 * different requests that end at the same face share one TSizedFace. FMutex covers finding and
 * loading, while each TSizedFace locks its own glyph cache. A face that cannot be found or opened
 * ends in an Exception.
 */
#include "FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <optional>
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <rot3d/platform/Errors.h>
#include <rot3d/platform/Text.h>

namespace rot3d::platform {
namespace {

// The face name the framework's fonts start with; it has no file of its own here.
constexpr const char* ClassicDefaultFace = "MS Sans Serif";

// v * em / unitsPerEm rounded to the nearest pixel, halves upwards.
int ScaleToPixels(long long v, int em, int unitsPerEm) {
  // Adding half the divisor before the floor rounds to nearest: v = 1854 at em 16 with 2048 units
  // gives 61376 / 4096 = 14, for an exact 14.48.
  const long long numerator = 2 * v * em + unitsPerEm;
  const long long denominator = 2LL * unitsPerEm;
  long long q = numerator / denominator;
  // Integer division truncates towards zero, so an inexact negative quotient is lowered by one: -1
  // / 2 must give -1, not 0.
  if (numerator % denominator != 0 && numerator < 0) --q;  // floor
  return static_cast<int>(q);
}

struct TDesignMetrics {
  int UnitsPerEm = 1;
  int Ascent = 0;
  int Descent = 0;
};

// The cell in design units: the Windows metrics of the OS/2 table when the face has them,
// else the horizontal header's.
TDesignMetrics DesignMetrics(FT_Face face) {
  TDesignMetrics m;
  m.UnitsPerEm = std::max<int>(face->units_per_EM, 1);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF; a table whose two heights are both
  // zero would give an empty cell and is passed over too.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    m.Ascent = os2->usWinAscent;
    m.Descent = os2->usWinDescent;
  } else {
    m.Ascent = face->ascender;
    // FreeType's descender is normally negative below the baseline, whereas Descent counts
    // downwards.
    m.Descent = -face->descender;
  }
  return m;
}

// Rounds the two parts separately, as PixelMetrics does, so the height tested in EmSizeFor equals
// the cell height of the finished face.
int CellHeight(const TDesignMetrics& m, int em) {
  return ScaleToPixels(m.Ascent, em, m.UnitsPerEm) + ScaleToPixels(m.Descent, em, m.UnitsPerEm);
}

// A negative font height is the character height, a positive one the cell height: the
// largest character height whose cell fits into it.
int EmSizeFor(FT_Face face, int fontHeight) {
  // Zero takes the default font's height, whose sign then picks the branch below.
  if (fontHeight == 0) fontHeight = TFont().Height();
  // Widened before negating, since the lowest int has no positive counterpart; a height of -13
  // gives an em of 13.
  if (fontHeight < 0) return static_cast<int>(std::clamp(-static_cast<long long>(fontHeight), 1LL, 1LL * MaxEmSize));
  const TDesignMetrics m = DesignMetrics(face);
  const long long designCell = std::max(m.Ascent + m.Descent, 1);
  // A first estimate from unrounded metrics, which the loops correct against the rounded cell.
  // With ascent 1854, descent 434 and 2048 units, height 16 gives 32768 / 2288 = 14; that cell is
  // 13 + 3 = 16 rows and em 15 would need 17, so 14 stays.
  int em = static_cast<int>(std::clamp(fontHeight * 1LL * m.UnitsPerEm / designCell, 1LL, 1LL * MaxEmSize));
  while (em > 1 && CellHeight(m, em) > fontHeight) --em;
  while (em < MaxEmSize && CellHeight(m, em + 1) <= fontHeight) ++em;
  return em;
}

// Keeps a line inside the character cell.
TTextLine FitIntoCell(TTextLine line, const TFontMetrics& m) {
  // Thickness is clamped first because the lowest allowed Top depends on it: with Ascent 12,
  // Descent 3 and thickness 2, Top is held between -12 and 1.
  line.Thickness = std::clamp(line.Thickness, 1, std::max(m.CellHeight(), 1));
  line.Top = std::max(std::min(line.Top, m.Descent - line.Thickness), -m.Ascent);
  return line;
}

TFontMetrics PixelMetrics(FT_Face face, int em) {
  const TDesignMetrics design = DesignMetrics(face);
  const auto scale = [&](long long v) { return ScaleToPixels(v, em, design.UnitsPerEm); };
  TFontMetrics m;
  m.EmSize = em;
  m.Ascent = scale(design.Ascent);
  m.Descent = scale(design.Descent);

  // FreeType gives the underline's centre; faces without one get a plausible line.
  const int underlineThickness = face->underline_thickness > 0 ? face->underline_thickness : design.UnitsPerEm / 14;
  // The position is negated because FreeType measures upwards from the baseline and TTextLine
  // downwards.
  const int underlineCentre = face->underline_thickness > 0 ? -face->underline_position : design.UnitsPerEm / 10;
  // FitIntoCell reads Ascent and Descent from the half-filled m, so both must be set before this
  // line.
  m.Underline = FitIntoCell({scale(underlineCentre - underlineThickness / 2), scale(underlineThickness)}, m);

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const bool hasStrikeOut = os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
  const int strikeOutTop = hasStrikeOut ? os2->yStrikeoutPosition : design.UnitsPerEm / 4;
  const int strikeOutThickness = hasStrikeOut ? os2->yStrikeoutSize : underlineThickness;
  m.StrikeOut = FitIntoCell({-scale(strikeOutTop), scale(strikeOutThickness)}, m);
  return m;
}

bool SameName(const std::string& a, const char* b) {
  return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()), reinterpret_cast<const FcChar8*>(b)) == 0;
}

struct TPatternCloser {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternCloser>;

// Copies each value out, because the strings fontconfig returns belong to the pattern and die with
// it.
std::vector<std::string> Strings(FcPattern* pattern, const char* object) {
  std::vector<std::string> values;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
    values.emplace_back(reinterpret_cast<const char*>(value));
  return values;
}

// The names a requested family stands for after fontconfig's substitutions: the leading
// strongly bound ones (the name itself and its metric-compatible aliases), without the
// weak generic defaults that follow them.
std::vector<std::string> StrongFamilies(FcPattern* pattern) {
  std::vector<std::string> names;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    // The first weak binding ends the list, even if a strong one should follow it.
    if (binding == FcValueBindingWeak) break;
    if (value.type == FcTypeString) names.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }
  return names;
}

// A font can carry several family names, so each is compared with each wanted name, ignoring case.
bool NamesAnyOf(FcPattern* font, const std::vector<std::string>& families) {
  for (const std::string& family : Strings(font, FC_FAMILY))
    for (const std::string& wanted : families)
      if (SameName(family, wanted.c_str())) return true;
  return false;
}

// When the pattern lacks the property, FcPatternGetInteger leaves value alone and the fallback is
// returned.
int Integer(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

// Fontconfig's best file for the family; with `installedOnly`, nothing unless it belongs
// to the family or one of its aliases.
std::optional<TFaceFile> MatchFace(FcConfig* config, const std::string& family, bool bold, bool italic,
                                   bool installedOnly) {
  TPattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch. They change the pattern in place, and
  // StrongFamilies later reads the aliases added here.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  TPattern font(FcFontMatch(config, pattern.get(), &result));
  if (!font) return std::nullopt;
  // FcFontMatch returns the nearest font even for an unknown family, so its names are checked
  // against those the request stands for.
  if (installedOnly && !NamesAnyOf(font.get(), StrongFamilies(pattern.get()))) return std::nullopt;
  const std::vector<std::string> files = Strings(font.get(), FC_FILE);
  if (files.empty()) return std::nullopt;
  // A weight from demibold upwards counts as bold and a slant other than roman as italic; LoadFace
  // uses these flags to avoid synthesising a style the file already has.
  return TFaceFile{files.front(), Integer(font.get(), FC_INDEX, 0),
                   Integer(font.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD,
                   Integer(font.get(), FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN};
}

// A negative pitch means the rows are stored bottom-up: with 10 rows, row 0 starts 9 strides into
// the buffer.
const std::uint8_t* BitmapRow(const FT_Bitmap& bitmap, unsigned row) {
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
  return bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
}

}  // namespace

struct TFontEngine::TLibraries {
  FT_Library FreeType = nullptr;
  FcConfig* Fontconfig = nullptr;

  explicit TLibraries(const std::string& fontconfigFile) {
    if (FT_Init_FreeType(&FreeType) != 0) throw Exception("Cannot initialise FreeType");
    Fontconfig = fontconfigFile.empty() ? FcInitLoadConfigAndFonts() : LoadConfig(fontconfigFile);
    if (Fontconfig == nullptr) {
      // The destructor does not run when the constructor throws, so FreeType is released here by
      // hand.
      FT_Done_FreeType(FreeType);
      throw Exception("Cannot load the font configuration " + fontconfigFile);
    }
  }
  ~TLibraries() {
    FcConfigDestroy(Fontconfig);
    FT_Done_FreeType(FreeType);
  }

  // FcTrue makes an unreadable file count as a failure. If either step fails, the half-built
  // configuration is destroyed and the null result becomes an Exception in the constructor.
  static FcConfig* LoadConfig(const std::string& file) {
    FcConfig* config = FcConfigCreate();
    if (config != nullptr &&
        (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
         !FcConfigBuildFonts(config))) {
      FcConfigDestroy(config);
      return nullptr;
    }
    return config;
  }
};

TSizedFace::TSizedFace(TFaceHandle face, int emSize, bool embolden, bool slant)
    : FFace(std::move(face)), FEmbolden(embolden), FSlant(slant) {
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(FFace.get(), 0, static_cast<FT_UInt>(emSize)) != 0)
    throw Exception("The font " + FamilyName() + " cannot be drawn " + std::to_string(emSize) + " pixels high");
  FMetrics = PixelMetrics(FFace.get(), emSize);
}

std::string TSizedFace::FamilyName() const {
  return FFace->family_name != nullptr ? FFace->family_name : "";
}

// The lock is held while rendering because a FreeType face has a single glyph slot that each load
// overwrites. The reference may be used after the lock is gone, since entries are neither changed
// nor erased. Glyphs that fail to load are cached too and not tried again.
const TGlyph& TSizedFace::Glyph(char32_t c) {
  const std::lock_guard lock(FGlyphsMutex);
  auto found = FGlyphs.find(c);
  if (found == FGlyphs.end()) found = FGlyphs.emplace(c, Render(c)).first;
  return found->second;
}

// Adds plain advances without kerning and renders glyphs not yet cached on the way.
long long TSizedFace::TextWidth(std::string_view ansi) {
  long long width = 0;
  for (char c : ansi) width += Glyph(AnsiToUnicode(static_cast<unsigned char>(c))).Advance;
  return width;
}

// Hinted for one-bit output and rendered from the outline (never from a grey or colour
// strike the file may embed) without grey levels. A character the face
// lacks is drawn as the face's missing-glyph box; a glyph that fails to load is empty.
TGlyph TSizedFace::Render(char32_t c) const {
  FT_Face face = FFace.get();
  TGlyph glyph;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  // Synthetic styles reshape the loaded outline, so they must come before rendering; emboldening
  // also widens the advance, which is therefore read afterwards.
  if (FSlant) FT_GlyphSlot_Oblique(slot);
  if (FEmbolden) FT_GlyphSlot_Embolden(slot);
  // Advances come in 1/64 pixel and are rounded: 490 gives (490 + 32) >> 6 = 8. Setting this
  // before rendering lets a glyph whose rendering fails still move the pen.
  glyph.Advance = static_cast<int>(std::max<FT_Pos>((slot->advance.x + 32) >> 6, 0));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(bitmap.width);
  glyph.Height = static_cast<int>(bitmap.rows);
  // Rows are packed to whole bytes, so a width of 9 takes 2. FreeType's pitch may be larger, which
  // is why the rows are copied one by one.
  glyph.RowBytes = (glyph.Width + 7) / 8;
  glyph.Ink.reserve(static_cast<std::size_t>(glyph.RowBytes) * glyph.Height);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const std::uint8_t* bits = BitmapRow(bitmap, row);
    glyph.Ink.insert(glyph.Ink.end(), bits, bits + glyph.RowBytes);
  }
  return glyph;
}

TFontEngine::TFontEngine(const std::string& fontconfigFile)
    : FLibraries(std::make_unique<TLibraries>(fontconfigFile)) {}

// Defined where TLibraries is a complete type, as the unique_ptr needs that to delete it.
TFontEngine::~TFontEngine() = default;

TFaceFile TFontEngine::FindFace(const std::string& family, bool bold, bool italic) {
  const std::lock_guard lock(FMutex);
  return MatchFaceFile(family, bold, italic);
}

// The caller must hold FMutex, as FindFace and Face do. Only the first attempt insists on the
// wanted family; the second takes whatever fontconfig ranks best for the default.
TFaceFile TFontEngine::MatchFaceFile(const std::string& family, bool bold, bool italic) {
  const bool classicDefault = family.empty() || SameName(family, ClassicDefaultFace);
  const std::string wanted = classicDefault ? DefaultFaceFamily : family;
  if (auto file = MatchFace(FLibraries->Fontconfig, wanted, bold, italic, true)) return *file;
  if (auto file = MatchFace(FLibraries->Fontconfig, DefaultFaceFamily, bold, italic, false)) return *file;
  throw Exception("No font file found for the face \"" + family + "\"");
}

TSizedFace& TFontEngine::Face(const TFont& font) {
  const TFontKey key{font.Name(), font.Height(), font.Style().Contains(TFontStyle::fsBold),
                     font.Style().Contains(TFontStyle::fsItalic)};
  // Held through LoadFace as well, so two threads asking for the same font cannot both load it.
  const std::lock_guard lock(FMutex);
  const auto found = FFonts.find(key);
  if (found != FFonts.end()) return *found->second;
  TSizedFace& face = LoadFace(font);
  // Stored only after LoadFace succeeds, so a font that failed is tried again next time. The
  // pointer is borrowed from FFaces, which owns the face.
  FFonts.emplace(key, &face);
  return face;
}

// The caller must hold FMutex, since this uses both libraries and changes FFaces.
TSizedFace& TFontEngine::LoadFace(const TFont& font) {
  const bool bold = font.Style().Contains(TFontStyle::fsBold);
  const bool italic = font.Style().Contains(TFontStyle::fsItalic);
  const TFaceFile file = MatchFaceFile(font.Name(), bold, italic);
  FT_Face opened = nullptr;
  if (FT_New_Face(FLibraries->FreeType, file.Path.c_str(), file.Index, &opened) != 0)
    throw Exception("Cannot load the font file " + file.Path);
  TFaceHandle face(opened);
  if (!FT_IS_SCALABLE(face.get())) throw Exception("The font file " + file.Path + " holds no outlines");
  // The file has to be open by now because a positive font height is converted with the face's own
  // metrics. A style is synthesised only if it is requested and the file lacks it: bold from a
  // file that is already bold gives false.
  const TSizeKey key{file, EmSizeFor(face.get(), font.Height()), bold && !file.Bold, italic && !file.Italic};
  auto found = FFaces.find(key);
  // On a hit the newly opened face is not needed, and its handle closes it on return.
  if (found == FFaces.end()) {
    auto sized = std::make_unique<TSizedFace>(std::move(face), std::get<1>(key), std::get<2>(key), std::get<3>(key));
    found = FFaces.emplace(key, std::move(sized)).first;
  }
  return *found->second;
}

TFontEngine& FontEngine() {
  static TFontEngine engine;
  return engine;
}

// Reports the family and size actually drawn, which can differ from the font's own after a
// fallback or a clamped height.
TDrawnFace DrawnFace(const TFont& font) {
  TSizedFace& face = FontEngine().Face(font);
  return {face.FamilyName(), face.Metrics().EmSize};
}

}  // namespace rot3d::platform
