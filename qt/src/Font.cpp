#include <rot3d/qt/Font.h>

#include <rot3d/qt/Convert.h>

namespace rot3d::qt {

QFont ToQFont(const platform::TFont& font) {
  const platform::TDrawnFace face = platform::DrawnFace(font);
  QFont qfont(QString::fromStdString(face.Family));
  qfont.setPixelSize(face.EmSize);
  const auto style = font.Style();
  qfont.setBold(style.Contains(platform::TFontStyle::fsBold));
  qfont.setItalic(style.Contains(platform::TFontStyle::fsItalic));
  qfont.setUnderline(style.Contains(platform::TFontStyle::fsUnderline));
  qfont.setStrikeOut(style.Contains(platform::TFontStyle::fsStrikeOut));
  // The glyphs the canvas draws: hinted for one bit a pixel, never blended, and set at
  // their whole advances without kerning.
  qfont.setStyleStrategy(QFont::NoAntialias);
  qfont.setHintingPreference(QFont::PreferFullHinting);
  qfont.setKerning(false);
  return qfont;
}

void ApplyFont(QWidget& widget, const platform::TFont& font) {
  widget.setFont(ToQFont(font));
  QPalette palette = widget.palette();
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, ToQColor(font.Color()));
  widget.setPalette(palette);
}

}  // namespace rot3d::qt
