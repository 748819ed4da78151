#pragma once
// Our pixels as a Qt image, set one by one: the tests' own way from a pixmap to Qt,
// independent of the conversion the widgets use.
#include <QImage>

#include <rot3d/platform/Pixmap.h>

namespace rot3d::testing {

inline QImage ToImage(const platform::TPixmap& pixels) {
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) image.setPixel(x, y, 0xFF000000u | pixels.At(x, y));
  return image;
}

}  // namespace rot3d::testing
