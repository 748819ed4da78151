#include "HeadlessChart.h"

#include <stdexcept>
#include <utility>

#include <rot3d/platform/ImageFile.h>


namespace rot3d::python {


HeadlessChart::HeadlessChart(int width, int height) {
  for (const auto& [name, size] : {std::pair{"width", width}, std::pair{"height", height}})
    if (size < 1 || size > MaxSize)
      throw std::invalid_argument(std::string(name) + ": an integer 1.." + std::to_string(MaxSize) + " expected, not " +
                                  std::to_string(size));
  FChart.SetBounds(0, 0, width, height);
  FChart.SetCentX(static_cast<std::int16_t>(width / 2));
  FChart.SetCentY(static_cast<std::int16_t>(height / 2));
}

void HeadlessChart::AddPoints(const PointsView& points, std::uint8_t mark, const PointColors& colors) {
  points.ForEach([&](std::size_t i, double x, double y, double z) {
    FChart.SetDataColor(colors.At(i));
    FChart.AddMarkedPoint(x, y, z, mark);
  });
}

void HeadlessChart::AddPath(const PointsView& points, const PointColors& colors) {
  points.ForEach([&](std::size_t i, double x, double y, double z) {
    FChart.SetDataColor(colors.At(i));
    if (i == 0)
      FChart.AddMoveTo(x, y, z);
    else
      FChart.AddDrawTo(x, y, z);
  });
}

const platform::TPixmap& HeadlessChart::Draw() { return FChart.DrawPicture().Pixels(); }

void HeadlessChart::Save(const std::string& path, int scale) {
  const auto format = platform::ImageFormatOfName(path);
  if (!format) throw std::invalid_argument("save: the file name must end in .png or .bmp, not " + path);
  FChart.DrawPicture().SaveToFile(path, *format, scale);
}

std::vector<std::uint8_t> HeadlessChart::Png(int scale) {
  return platform::EncodeImage(Draw(), platform::TImageFormat::ifPng, scale);
}

}  // namespace rot3d::python
