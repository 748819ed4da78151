#include "HeadlessChart.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>


namespace rot3d::python {

namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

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

void HeadlessChart::Save(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext != ".bmp") throw std::invalid_argument("save: the file name must end in .png or .bmp, not " + path);
  FChart.DrawPicture().SaveToFile(path);
}

}  // namespace rot3d::python
