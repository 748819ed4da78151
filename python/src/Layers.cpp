/*
 * Turns the extents and picture layers of a chart drawn in partitions between Python objects and
 * the chart's own types. Extents travel as tuples of numbers: a step unpacks one, gathers more
 * points into it and packs it again, and the result can then scale a partition's chart. Layers
 * travel as bytes: they are drawn from a picture state, and are read back and checked against the
 * size of the chart that takes them. Functions that take a chart hold a TOneThread::Use
 * throughout. Python objects are read and built under Python's lock, while gathering and drawing
 * run without it.
 */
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
  // The count is checked first because a span of fixed extent over any other number of elements is
  // undefined behaviour.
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
    // A wrong shape throws the same exception as a failed conversion, so both end in the one
    // message below: ((0, 1), (0, 1)) has two axes and is refused here.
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
  // Declared outside the unlocked block, so that any reference it holds is dropped with Python's
  // lock held again.
  py::object keep;
  const TPointArrays points = ReadPoints(xyz, "xyz", keep);
  {
    py::gil_scoped_release unlocked;
    TDataList block;
    // Goes through the points in blocks, so the temporary list never holds more than BlockSize of
    // them. With 2 * BlockSize + 5 points the last of three blocks has 5; with no points the
    // extent comes back as it was given.
    for (std::size_t first = 0; first < points.Count; first += TDataList::BlockSize) {
      // Moves an axis to the block's first point and keeps its stride, so no coordinates are
      // copied here.
      const auto from = [&](const TStrided<double>& axis) { return TStrided<double>{&axis[first], axis.Stride}; };
      const std::size_t count = std::min(TDataList::BlockSize, points.Count - first);
      block.AddMarkedPoints({count, from(points.X), from(points.Y), from(points.Z)}, std::uint8_t{0}, TColor{0});
      gathered.Add(block);
      // Without this the next Add would be handed the earlier blocks' points again.
      block.Clear();
    }
  }
  return AsTuple(gathered);
}

void MakeVisibleWith(THeadlessChart& chart, py::handle extent) {
  const TOneThread::Use use(chart.Users());
  // The extent is a Python object, so it is read before the lock is released; a bad one raises
  // before the chart is changed.
  const TDataExtent gathered = ExtentOf(extent);
  py::gil_scoped_release unlocked;
  chart.Control().MakeVisible(gathered.AxisMaps(chart.Control().Aspect()));
}

namespace {

// Only the layer drawn inside the callback is kept; the bitmap around it is dropped on return.
TItemLayer LayerOf(const TPictureState& state) {
  TItemLayer layer;
  platform::TBitmap bitmap;
  DrawPicture(state, bitmap, [&](platform::TBitmap& drawn) {
    layer = TItemLayer::Draw(state.Data, drawn.Width(), drawn.Height(), drawn.Canvas().Save(), false);
  });
  return layer;
}

py::bytes AsBytes(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<TItemLayer> ReadLayers(const TRot3D& chart, py::handle layers) {
  std::vector<TItemLayer> read;
  for (const py::handle layer : layers) {
    // The cast to string_view would accept a str as well, so the type is checked first.
    if (!py::isinstance<py::bytes>(layer)) throw py::type_error("layers: bytes expected, not " + TypeName(layer));
    const std::string_view bytes = py::cast<std::string_view>(layer);
    try {
      read.push_back(TItemLayer::FromBytes(
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    } catch (const std::invalid_argument& e) {
      throw py::value_error(e.what());
    }
    if (read.back().Width() != chart.Width() || read.back().Height() != chart.Height())
      throw py::value_error("layers: a layer of " + std::to_string(read.back().Width()) + " x " +
                            std::to_string(read.back().Height()) + " pixels for a chart of " +
                            std::to_string(chart.Width()) + " x " + std::to_string(chart.Height()));
  }
  return read;
}

}  // namespace

py::bytes DataLayer(THeadlessChart& chart) {
  const TOneThread::Use use(chart.Users());
  std::vector<std::uint8_t> bytes;
  {
    // The layer is kept as a plain vector here, because a Python bytes object may only be made
    // with the lock held.
    py::gil_scoped_release unlocked;
    bytes = LayerOf(chart.Control().PictureState()).Bytes();
  }
  return AsBytes(bytes);
}

py::list DataLayers(THeadlessChart& chart, const std::vector<animation::TView>& views) {
  const TOneThread::Use use(chart.Users());
  std::vector<std::vector<std::uint8_t>> layers;
  {
    py::gil_scoped_release unlocked;
    // SetView changes this local state, so drawing many views does not write the chart's own view
    // properties.
    TPictureState state = chart.Control().PictureState();
    for (const animation::TView& view : views) {
      state.SetView(view.AngleX, view.AngleY, view.AngleZ, view.Magnification);
      layers.push_back(LayerOf(state).Bytes());
    }
  }
  py::list list;
  for (const auto& bytes : layers) list.append(AsBytes(bytes));
  return list;
}

void SetLayers(THeadlessChart& chart, py::handle layers) {
  const TOneThread::Use use(chart.Users());
  if (layers.is_none()) return chart.SetLayers(std::nullopt);
  // All layers are read and checked before the chart is given any, so a bad one raises with the
  // former layers in place.
  chart.SetLayers(ReadLayers(chart.Control(), layers));
}

std::vector<platform::TPixmap> ComposedFrames(THeadlessChart& chart, const std::vector<animation::TView>& views,
                                              py::handle layers) {
  const TOneThread::Use use(chart.Users());
  std::vector<std::vector<TItemLayer>> read;
  for (const py::handle frame : layers) read.push_back(ReadLayers(chart.Control(), frame));
  // The loop below indexes `read` by view, so a shorter list would be read past its end.
  if (read.size() != views.size())
    throw py::value_error("layers: one list of layers a frame (" + std::to_string(views.size()) + ") expected, not " +
                          std::to_string(read.size()));
  std::vector<platform::TPixmap> frames;
  py::gil_scoped_release unlocked;
  TPictureState state = chart.Control().PictureState();
  platform::TBitmap bitmap;
  for (std::size_t i = 0; i < views.size(); ++i) {
    state.SetView(views[i].AngleX, views[i].AngleY, views[i].AngleZ, views[i].Magnification);
    DrawPicture(state, bitmap, [&](platform::TBitmap& drawn) {
      for (const TItemLayer& layer : read[i]) layer.ComposeOnto(drawn);
    });
    // The new frame takes the drawn pixels by a swap, and the one bitmap serves the next view.
    frames.emplace_back();
    bitmap.SwapPixels(frames.back());
  }
  return frames;
}

}  // namespace rot3d::python
