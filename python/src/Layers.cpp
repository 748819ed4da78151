#include "Layers.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <vector>

#include <rot3d/components/Rot3DPieces.h>

#include "Arrays.h"
#include "Values.h"

namespace rot3d::python {

namespace {

TDataExtent ExtentOf(py::handle values) {
  if (values.is_none()) return {};
  const auto numbers = py::cast<std::vector<double>>(values);
  if (numbers.size() != TDataExtent::ValueCount)
    throw py::value_error("extent: " + std::to_string(TDataExtent::ValueCount) + " numbers expected, not " +
                          std::to_string(numbers.size()));
  try {
    return TDataExtent::FromValues(std::span<const double, TDataExtent::ValueCount>(numbers.data(), numbers.size()));
  } catch (const std::invalid_argument& e) {
    throw py::value_error(e.what());
  }
}

py::tuple AsTuple(const TDataExtent& extent) {
  py::tuple values(TDataExtent::ValueCount);
  const auto numbers = extent.Values();
  for (std::size_t k = 0; k < numbers.size(); ++k) values[k] = numbers[k];
  return values;
}

}  // namespace

py::tuple ExtentOfRanges(py::handle ranges) {
  std::array<std::array<double, 2>, 3> read{};
  try {
    const auto given = py::cast<std::vector<std::vector<double>>>(ranges);
    if (given.size() != 3) throw py::cast_error();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (given[axis].size() != 2) throw py::cast_error();
      read[axis] = {given[axis][0], given[axis][1]};
    }
  } catch (const py::cast_error&) {
    throw py::value_error("extent: ((xlo, xhi), (ylo, yhi), (zlo, zhi)) expected, not " + Shown(ranges));
  }
  try {
    return AsTuple(TDataExtent::OfRanges(read));
  } catch (const std::invalid_argument& e) {
    throw py::value_error(e.what());
  }
}

py::tuple ExtentStep(py::handle extent, py::handle xyz) {
  TDataExtent gathered = ExtentOf(extent);
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  {
    py::gil_scoped_release unlocked;
    TDataList block;
    for (std::size_t first = 0; first < points.Count; first += TDataList::BlockSize) {
      const auto from = [&](const TStrided<double>& axis) { return TStrided<double>{&axis[first], axis.Stride}; };
      const std::size_t count = std::min(TDataList::BlockSize, points.Count - first);
      block.AddMarkedPoints({count, from(points.X), from(points.Y), from(points.Z)}, std::uint8_t{0}, TColor{0});
      gathered.Add(block);
      block.Clear();
    }
  }
  return AsTuple(gathered);
}

void MakeVisibleWith(THeadlessChart& chart, py::handle extent) {
  const TOneThread::Use use(chart.Users());
  const TDataExtent gathered = ExtentOf(extent);
  py::gil_scoped_release unlocked;
  chart.Control().MakeVisible(gathered.AxisMaps(chart.Control().Aspect()));
}

py::bytes DataLayer(THeadlessChart& chart) {
  const TOneThread::Use use(chart.Users());
  std::vector<std::uint8_t> bytes;
  {
    py::gil_scoped_release unlocked;
    TRot3D& control = chart.Control();
    TItemLayer layer;
    control.DrawPicture([&](platform::TBitmap& bitmap) {
      layer = TItemLayer::Draw(control.DataLayerState(), bitmap.Width(), bitmap.Height(), bitmap.Canvas().Save(),
                               false);
    });
    bytes = layer.Bytes();
  }
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void SetLayers(THeadlessChart& chart, py::handle layers) {
  const TOneThread::Use use(chart.Users());
  if (layers.is_none()) return chart.SetLayers(std::nullopt);
  std::vector<TItemLayer> read;
  for (const py::handle layer : layers) {
    if (!py::isinstance<py::bytes>(layer)) throw py::type_error("layers: bytes expected, not " + TypeName(layer));
    const std::string_view bytes = py::cast<std::string_view>(layer);
    try {
      read.push_back(TItemLayer::FromBytes(
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    } catch (const std::invalid_argument& e) {
      throw py::value_error(e.what());
    }
    if (read.back().Width() != chart.Control().Width() || read.back().Height() != chart.Control().Height())
      throw py::value_error("layers: a layer of " + std::to_string(read.back().Width()) + " x " +
                            std::to_string(read.back().Height()) + " pixels for a chart of " +
                            std::to_string(chart.Control().Width()) + " x " + std::to_string(chart.Control().Height()));
  }
  chart.SetLayers(std::move(read));
}

}  // namespace rot3d::python
