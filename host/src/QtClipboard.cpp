#include "QtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/BmpFile.h>

namespace rot3d::host {
namespace {

QImage ToQImage(const platform::TPixmap& pixels) {
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pixels.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < pixels.Width(); ++x) row[x] = 0xFF000000u | pixels.At(x, y);
  }
  return image;
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

void TQtClipboard::Assign(const platform::TBitmap& bitmap) {
  const QImage image = ToQImage(bitmap.Pixels());
  const std::vector<std::uint8_t> bmp = platform::EncodeBmp(bitmap.Pixels());
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setData("image/png", PngBytes(image));
  data->setData("image/bmp", QByteArray(reinterpret_cast<const char*>(bmp.data()), static_cast<qsizetype>(bmp.size())));
  QGuiApplication::clipboard()->setMimeData(data);  // takes ownership, replaces the old content
}

}  // namespace rot3d::host
