#pragma once
// Conversions between the platform's values and Qt's, and the popup menu.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Events.h>
#include <rot3d/platform/Font.h>
#include <rot3d/platform/Menu.h>
#include <rot3d/platform/Types.h>

namespace rot3d::host {

QString ToQString(const std::string& ansi);  // platform text is Windows-1252
// An error message: it may carry file names, which are the system's UTF-8; a message
// that is not UTF-8 is taken as platform text.
QString MessageToQString(const std::string& message);
QColor ToQColor(platform::TColor color);
QFont ToQFont(const platform::TFont& font);
// Gives a widget the font and takes its colour for the widget's texts.
void ApplyFont(QWidget& widget, const platform::TFont& font);
QRect ToQRect(const platform::TRect& rect);
platform::TRect FromQRect(const QRect& rect);
platform::TShiftState ShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Shows the menu at a screen position and, once it has closed, clicks the chosen item.
void Popup(const platform::TPopupMenu& menu, const QPoint& screenPosition);

}  // namespace rot3d::host
