/*
 * Draws a chart that has no window and gives the picture as pixels, a file or encoded bytes, each
 * time drawn afresh through Picture.
 */
#include "HeadlessChart.h"

#include <stdexcept>

#include <rot3d/platform/ImageFile.h>

namespace rot3d::python {

THeadlessChart::THeadlessChart(int width, int height) {
  FChart.SetBounds(0, 0, width, height);
  FChart.SetCentX(static_cast<std::int16_t>(width / 2));
  FChart.SetCentY(static_cast<std::int16_t>(height / 2));
}

const platform::TBitmap& THeadlessChart::Picture() {
  if (!FLayers) return FChart.DrawPicture();
  return FChart.DrawPicture([this](platform::TBitmap& bitmap) {
    // Composed in list order, so a later layer lies over an earlier one.
    for (const TItemLayer& layer : *FLayers) layer.ComposeOnto(bitmap);
  });
}

const platform::TPixmap& THeadlessChart::Draw() { return Picture().Pixels(); }

void THeadlessChart::Save(const std::string& path, int scale, std::optional<platform::TImageFormat> format) {
  if (!format) format = platform::ImageFormatOfName(path);
  // Settled before drawing, so an unusable name costs no picture.
  if (!format) throw std::invalid_argument("save: the file name must end in .png or .bmp, not " + path);
  Picture().SaveToFile(path, *format, scale);
}

std::vector<std::uint8_t> THeadlessChart::Encode(platform::TImageFormat format, int scale) {
  return platform::EncodeImage(Draw(), format, scale);
}

}  // namespace rot3d::python
