#pragma once
// Conversions between the platform's values and Qt's, and the popup menu.
#include <QFont>
#include <QPoint>
#include <QWidget>

#include <rot3d/platform/Font.h>
#include <rot3d/platform/Menu.h>
#include <rot3d/widgets/QtConvert.h>

namespace rot3d::host {

using widgets::FromQRect;
using widgets::MessageToQString;
using widgets::MouseButton;
using widgets::PixelView;
using widgets::ShiftState;
using widgets::ToQColor;
using widgets::ToQRect;
using widgets::ToQString;

QFont ToQFont(const platform::TFont& font);
// Gives a widget the font and takes its colour for the widget's texts.
void ApplyFont(QWidget& widget, const platform::TFont& font);

// Shows the menu at a screen position and, once it has closed, clicks the chosen item.
void Popup(const platform::TPopupMenu& menu, const QPoint& screenPosition);

}  // namespace rot3d::host
