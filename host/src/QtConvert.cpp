#include "QtConvert.h"

#include <QStringDecoder>

#include <rot3d/platform/Text.h>

namespace rot3d::host {

QString ToQString(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }

QString MessageToQString(const std::string& message) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
  return utf8.hasError() ? ToQString(message) : text;
}

QColor ToQColor(platform::TColor color) {
  const platform::TColor rgb = platform::ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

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

QRect ToQRect(const platform::TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

platform::TRect FromQRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

platform::TShiftState ShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  using platform::TShiftFlag;
  platform::TShiftState shift;
  if (modifiers & Qt::ShiftModifier) shift.Include(TShiftFlag::ssShift);
  if (modifiers & Qt::AltModifier) shift.Include(TShiftFlag::ssAlt);
  if (modifiers & Qt::ControlModifier) shift.Include(TShiftFlag::ssCtrl);
  if (buttons & Qt::LeftButton) shift.Include(TShiftFlag::ssLeft);
  if (buttons & Qt::RightButton) shift.Include(TShiftFlag::ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(TShiftFlag::ssMiddle);
  return shift;
}

}  // namespace rot3d::host
