/*
 * Translates text, colours, rectangles, mouse state and pixels between the framework and Qt. Most
 * functions return independent values, but PixelView returns a window onto the image's own memory,
 * so the image must outlive the view and keep its buffer meanwhile.
 */
#include <rot3d/qt/Convert.h>

#include <QStringDecoder>

#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

namespace rot3d::qt {

QString ToQString(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }
std::string FromQString(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

QString MessageToQString(const std::string& message) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
  // Bytes that break UTF-8's rules decide for platform text: E9 followed by a plain letter is no
  // UTF-8 sequence, but E9 is é in Windows-1252.
  return utf8.hasError() ? ToQString(message) : text;
}

QColor ToQColor(platform::TColor color) {
  return QColor::fromRgb(platform::RgbOfColor(platform::ColorToRGB(color)));
}

platform::TColor FromQColor(const QColor& color) {
  return platform::ColorOfRgb(color.toRgb().rgb());
}

QRect ToQRect(const platform::TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

// The far edges are computed because QRect::right() is the last pixel inside, while TRect's Right
// lies one past it: left 10 and width 5 make right() 14 but Right 15.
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

platform::TMouseButton MouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return platform::TMouseButton::mbRight;
    case Qt::MiddleButton: return platform::TMouseButton::mbMiddle;
    default: return platform::TMouseButton::mbLeft;
  }
}

QImage ToQImage(const platform::TPixmap& pixels) {
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pixels.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Format_RGB32 wants the unused top byte to be FF.
    for (int x = 0; x < pixels.Width(); ++x) row[x] = 0xFF000000u | pixels.At(x, y);
  }
  return image;
}

platform::TPixelView PixelView(QImage& image) {
  platform::TPixelView view;
  if (image.isNull()) return view;
  // The non-const bits() first detaches an image that shares its pixels, so drawing through the
  // view does not change other copies.
  view.Bits = reinterpret_cast<std::uint32_t*>(image.bits());
  view.Width = image.width();
  view.Height = image.height();
  // Qt counts a row in bytes, the view in pixels of four bytes.
  view.Stride = static_cast<int>(image.bytesPerLine() / 4);
  view.Clip = {0, 0, image.width(), image.height()};
  return view;
}

}  // namespace rot3d::qt
