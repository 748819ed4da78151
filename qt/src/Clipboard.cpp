/*
 * Puts a bitmap on Qt's clipboard in several encodings at once, so that the pasting program can
 * choose one it reads. UseSystemClipboard installs this class behind platform::Clipboard(), and
 * Assign needs the Qt application to exist by the time it is called.
 */
#include <rot3d/qt/Clipboard.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <rot3d/platform/Bitmap.h>
#include <rot3d/platform/BmpFile.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/platform/PngFile.h>
#include <rot3d/qt/Convert.h>

namespace rot3d::qt {
namespace {

// QByteArray copies the bytes here, so the encoder's temporary vector may go away afterwards.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void TQtClipboard::Assign(const platform::TBitmap& bitmap) {
  if (!qGuiApp) throw platform::Exception("The clipboard needs a running Qt application");
  auto* data = new QMimeData;
  data->setImageData(ToQImage(bitmap.Pixels()));
  data->setData("image/png", Bytes(platform::EncodePng(bitmap.Pixels())));
  data->setData("image/bmp", Bytes(platform::EncodeBmp(bitmap.Pixels())));
  QGuiApplication::clipboard()->setMimeData(data);  // takes ownership, replaces the old content
}

void UseSystemClipboard() {
  if (dynamic_cast<TQtClipboard*>(&platform::Clipboard())) return;
  platform::SetClipboard(std::make_unique<TQtClipboard>());
}

}  // namespace rot3d::qt
