/*
 * Offers a bitmap to other programs in three forms at once: a QImage, from which Qt serves the
 * system's native picture formats, and ready-made PNG and BMP bytes for programs that ask for
 * those types by name.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/PngFile.h>

namespace rot3d::host {
namespace {

QImage ToQImage(const platform::TPixmap& pixels) {
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pixels.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Format_RGB32 expects its unused top byte to be 0xFF, so a pixel 0x00123456 is stored as
    // 0xFF123456.
    for (int x = 0; x < pixels.Width(); ++x) row[x] = 0xFF000000u | pixels.At(x, y);
  }
  return image;
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  // The QByteArray makes its own copy, so the encoder's temporary vector may go.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void TQtClipboard::Assign(const platform::TBitmap& bitmap) {
  const QImage image = ToQImage(bitmap.Pixels());
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setData("image/png", Bytes(platform::EncodePng(bitmap.Pixels())));
  data->setData("image/bmp", Bytes(platform::EncodeBmp(bitmap.Pixels())));
  QGuiApplication::clipboard()->setMimeData(data);  // takes ownership, replaces the old content
}

}  // namespace rot3d::host
