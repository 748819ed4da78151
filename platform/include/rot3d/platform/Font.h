#pragma once
// The framework font: a face name, a size and a style. Sizes in points and heights in
// pixels convert at 96 pixels per inch; a negative height is the character height (the
// em size), a positive one the cell height (ascent plus descent).
#include <string>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Types.h>

namespace rot3d::platform {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
constexpr TEnumNames<4> EnumNames(TFontStyle) { return {"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}}; }
using TFontStyles = TSet<TFontStyle>;

inline constexpr int ScreenPixelsPerInch = 96;

class TFont {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  int Height() const { return FHeight; }
  void SetHeight(int height) { FHeight = height; }
  int Size() const;            // points, from the height
  void SetSize(int points);    // height := -round(points * 96 / 72)
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style) { FStyle = style; }
  friend bool operator==(const TFont&, const TFont&) = default;

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;  // 8 points
  TColor FColor = clBlack;
  TFontStyles FStyle;
};

// The installed face a font is drawn with and its character height in pixels: the
// font's own family, or Liberation Sans for "MS Sans Serif" and for families that are not
// installed. Text that others draw (a window system's widgets) uses it to look like the
// canvas's. Raises Exception when no face file loads at all.
struct TDrawnFace {
  std::string Family;
  int EmSize = 0;
};
TDrawnFace DrawnFace(const TFont& font);

}  // namespace rot3d::platform
