#pragma once
// Conversions between the platform's values and Qt's.
#include <QFont>
#include <QWidget>

#include <rot3d/platform/Font.h>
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

}  // namespace rot3d::host
