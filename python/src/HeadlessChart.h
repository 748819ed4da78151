#pragma once
// A TRot3D with no window: the chart behind the Python module. It knows nothing of
// Python; the bindings hand it plain C++ values (Module.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>

#include "Points.h"

namespace rot3d::python {

class HeadlessChart {
 public:
  // Sizes are 1..MaxSize pixels; the model origin starts at the centre of the chart.
  static constexpr int MaxSize = 32767;
  HeadlessChart(int width, int height);

  TRot3D& Control() { return FChart; }
  const TRot3D& Control() const { return FChart; }

  // Appends marks, or a path (a move to the first point, lines to the others), in one
  // colour or one colour per point. Appending shows nothing until MakeVisible.
  void AddPoints(const PointsView& points, std::uint8_t mark, const PointColors& colors);
  void AddPath(const PointsView& points, const PointColors& colors);

  // Draws the picture afresh and returns it: Width x Height pixels, frame included.
  const platform::TPixmap& Draw();
  // Draws the picture and writes it as PNG or BMP, chosen by the extension of `path`,
  // enlarged by `scale` (1..platform::MaxImageScale).
  void Save(const std::string& path, int scale = 1);
  // Draws the picture and returns it as a PNG file's bytes.
  std::vector<std::uint8_t> Png(int scale = 1);

 private:
  TRot3D FChart{nullptr};
};

}  // namespace rot3d::python
