#pragma once
// A TRot3D with no window: the chart behind the Python module's Chart, and its pictures.
// It knows nothing of Python.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPieces.h>
#include <rot3d/components/Rot3DKeys.h>
#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/ImageFile.h>

#include "OneThread.h"

namespace rot3d::python {

// How the points appended last were coloured, by value and by class: what their keys
// show unless told otherwise.
struct TLastColoring {
  std::optional<platform::TColorScale> Scale;
  std::vector<TLegendEntry> Classes;
};

class THeadlessChart {
 public:
  // width and height in 1..platform::MaxControlSize; the model origin starts at the centre.
  THeadlessChart(int width, int height);

  TRot3D& Control() { return FChart; }
  const TRot3D& Control() const { return FChart; }

  // Draws the picture afresh and returns it: Width x Height pixels, frame included.
  const platform::TPixmap& Draw();
  // Draws the picture and writes it in `format`, or without one as PNG or BMP by the
  // extension of `path`, enlarged by `scale` (1..platform::MaxImageScale).
  void Save(const std::string& path, int scale = 1, std::optional<platform::TImageFormat> format = std::nullopt);
  // Draws the picture and returns it as the bytes of a file in `format`.
  std::vector<std::uint8_t> Encode(platform::TImageFormat format, int scale = 1);

  // Layers of data drawn elsewhere (TItemLayer) that every picture lays over its own data,
  // in order; none: the chart's own items alone.
  void SetLayers(std::optional<std::vector<TItemLayer>> layers) { FLayers = std::move(layers); }

  // Whose calls the chart takes now: hold a TOneThread::Use for every call.
  TOneThread& Users() { return FUsers; }

  TLastColoring& LastColoring() { return FLastColoring; }

 private:
  const platform::TBitmap& Picture();

  TRot3D FChart{nullptr};
  std::optional<std::vector<TItemLayer>> FLayers;
  TLastColoring FLastColoring;
  TOneThread FUsers;
};

}  // namespace rot3d::python
