#pragma once
// Turns framework fonts into FreeType faces at a pixel size and renders their glyphs as
// crisp one-bit bitmaps (hinted for monochrome, never blended). Faces are found through
// fontconfig; faces and glyphs are cached, so repeated paints do not render again. Canvases
// on several threads may draw text at once: the caches and FreeType's faces are locked,
// and a glyph, once rendered, never changes or moves.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <rot3d/platform/Font.h>

namespace rot3d::platform {

// The face every canvas starts with and every unknown face falls back to.
inline constexpr const char* DefaultFaceFamily = "Liberation Sans";

// A rendered glyph. Ink holds one bit a pixel (set = ink), rows top to bottom, each row
// in RowBytes bytes with its leftmost pixel in the high bit of the first; the bitmap's
// top-left pixel lies Left pixels right of the pen and Top rows above the baseline.
struct TGlyph {
  int Advance = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int RowBytes = 0;
  std::vector<std::uint8_t> Ink;
  const std::uint8_t* InkRow(int row) const { return Ink.data() + static_cast<std::size_t>(row) * RowBytes; }
  static bool IsInk(const std::uint8_t* inkRow, int column) { return (inkRow[column >> 3] << (column & 7)) & 0x80; }
};

// A line a font style adds to the text: its first row, counted from the baseline row
// downwards (negative above it), and its thickness in rows.
struct TTextLine {
  int Top = 0;
  int Thickness = 1;
};

// Pixel metrics of a sized face. The baseline lies Ascent rows below the cell's top;
// the first row below the baseline is row Ascent of the cell.
struct TFontMetrics {
  int EmSize = 0;  // the character height
  int Ascent = 0;
  int Descent = 0;
  TTextLine Underline;
  TTextLine StrikeOut;
  int CellHeight() const { return Ascent + Descent; }
};

struct TFaceFile {
  std::string Path;
  int Index = 0;
  bool Bold = false;    // the file's own style, as fontconfig reports it
  bool Italic = false;
  friend auto operator<=>(const TFaceFile&, const TFaceFile&) = default;
};

struct TFaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using TFaceHandle = std::unique_ptr<FT_FaceRec_, TFaceCloser>;

// Character heights are clamped to 1..MaxEmSize pixels; a font height of 0 takes the
// default font's.
inline constexpr int MaxEmSize = 1000;

// A face at one pixel size with its glyph cache. Styles the file lacks are synthesised.
class TSizedFace {
 public:
  // Throws Exception when the face cannot take the size.
  TSizedFace(TFaceHandle face, int emSize, bool embolden, bool slant);

  const TFontMetrics& Metrics() const { return FMetrics; }
  std::string FamilyName() const;
  const TGlyph& Glyph(char32_t c);
  // The sum of the glyph advances of a code-page text, in pixels.
  long long TextWidth(std::string_view ansi);

 private:
  TGlyph Render(char32_t c) const;

  TFaceHandle FFace;
  TFontMetrics FMetrics;
  bool FEmbolden;
  bool FSlant;
  std::mutex FGlyphsMutex;  // guards FGlyphs and rendering through FFace
  std::unordered_map<char32_t, TGlyph> FGlyphs;  // node-based: references stay valid
};

class TFontEngine {
 public:
  // With an empty name the system's fontconfig configuration is used.
  explicit TFontEngine(const std::string& fontconfigFile = {});
  ~TFontEngine();
  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;

  // The file standing for a family in a style. "MS Sans Serif" is Liberation Sans; a
  // family that fontconfig has neither installed nor aliased falls back to Liberation
  // Sans. Throws Exception when not even that yields a file.
  TFaceFile FindFace(const std::string& family, bool bold, bool italic);

  // The font's face at its pixel size, cached. Throws Exception when no face file loads.
  TSizedFace& Face(const TFont& font);

 private:
  struct TLibraries;
  using TFontKey = std::tuple<std::string, int, bool, bool>;  // name, height, bold, italic
  using TSizeKey = std::tuple<TFaceFile, int, bool, bool>;    // file, em size, embolden, slant

  TFaceFile MatchFaceFile(const std::string& family, bool bold, bool italic);
  TSizedFace& LoadFace(const TFont& font);

  std::unique_ptr<TLibraries> FLibraries;  // released last
  std::mutex FMutex;                       // guards the libraries and both maps
  std::map<TSizeKey, std::unique_ptr<TSizedFace>> FFaces;
  std::map<TFontKey, TSizedFace*> FFonts;
};

// The engine all canvases share, made on first use and released at exit.
TFontEngine& FontEngine();

}  // namespace rot3d::platform
