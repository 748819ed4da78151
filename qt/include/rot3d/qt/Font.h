#pragma once
// The canvas's fonts as Qt fonts, so that Qt's text has the glyphs the canvas draws.
#include <QFont>
#include <QWidget>

#include <rot3d/platform/Font.h>

namespace rot3d::qt {

QFont ToQFont(const platform::TFont& font);
// Gives a widget the font and takes its colour for the widget's texts.
void ApplyFont(QWidget& widget, const platform::TFont& font);

}  // namespace rot3d::qt
