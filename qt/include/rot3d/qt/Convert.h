#pragma once
// Conversions between the framework's values and Qt's, shared by every piece that
// puts our controls on Qt widgets.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <string>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Events.h>
#include <rot3d/platform/Pixmap.h>
#include <rot3d/platform/Types.h>

namespace rot3d::qt {

QString ToQString(const std::string& ansi);  // platform text is Windows-1252
std::string FromQString(const QString& text);  // characters the code page lacks become '?'
// An error message: it may carry file names, which are the system's UTF-8; a message
// that is not UTF-8 is taken as platform text.
QString MessageToQString(const std::string& message);
// System colours are resolved; the result is always opaque.
QColor ToQColor(platform::TColor color);
// The colour's red, green and blue; its alpha is dropped.
platform::TColor FromQColor(const QColor& color);
QRect ToQRect(const platform::TRect& rect);
platform::TRect FromQRect(const QRect& rect);
platform::TShiftState ShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// Any button other than the right and the middle one counts as the left.
platform::TMouseButton MouseButton(Qt::MouseButton button);
// A copy of the pixels, Format_RGB32.
QImage ToQImage(const platform::TPixmap& pixels);
// A surface's view of an image in Format_RGB32 (or Format_ARGB32), all of it paintable.
platform::TPixelView PixelView(QImage& image);

}  // namespace rot3d::qt
