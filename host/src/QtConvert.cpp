#include "QtConvert.h"

#include <algorithm>

namespace rot3d::host {

QFont ToQFont(const platform::TFont& font) {
  QFont qfont(QString::fromStdString(font.Name()));
  // A negative height is the character height; a positive one the cell height, of which
  // the character height is about four fifths.
  const int height = font.Height();
  qfont.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
  const auto style = font.Style();
  qfont.setBold(style.Contains(platform::TFontStyle::fsBold));
  qfont.setItalic(style.Contains(platform::TFontStyle::fsItalic));
  qfont.setUnderline(style.Contains(platform::TFontStyle::fsUnderline));
  qfont.setStrikeOut(style.Contains(platform::TFontStyle::fsStrikeOut));
  return qfont;
}

void ApplyFont(QWidget& widget, const platform::TFont& font) {
  widget.setFont(ToQFont(font));
  QPalette palette = widget.palette();
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, ToQColor(font.Color()));
  widget.setPalette(palette);
}

}  // namespace rot3d::host
