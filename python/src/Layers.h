#pragma once
// A chart's picture drawn in partitions elsewhere (rot3d.dask): the extent of the points
// gathered partition after partition, a partition's chart scaled by the whole extent and
// drawn into a compact layer, and a chart whose picture lays such layers over its own.
#include <vector>

#include <pybind11/pybind11.h>

#include <rot3d/animation/ViewPath.h>
#include <rot3d/platform/Pixmap.h>

#include "HeadlessChart.h"

namespace rot3d::python {

namespace py = pybind11;

// The 14 numbers of a TDataExtent (None for none yet) after the points of xyz, an (N, 3)
// array, in order.
py::tuple ExtentStep(py::handle extent, py::handle xyz);

// The 14 numbers of TDataExtent::OfRanges, for ((xlo, xhi), (ylo, yhi), (zlo, zhi)).
py::tuple ExtentOfRanges(py::handle ranges);

// Makes the chart visible by the extent's maps instead of its own list's.
void MakeVisibleWith(THeadlessChart& chart, py::handle extent);

// The chart's items drawn into a layer (TItemLayer's bytes), from the canvas its picture's
// data layer starts with.
py::bytes DataLayer(THeadlessChart& chart);

// The chart's items drawn into a layer for each view, as DataLayer draws them at that view.
py::list DataLayers(THeadlessChart& chart, const std::vector<animation::TView>& views);

// Layers (bytes of DataLayer) that the chart's pictures lay over their own data, in order;
// None for none.
void SetLayers(THeadlessChart& chart, py::handle layers);

// The chart's picture at each view with that frame's layers (a list of DataLayers' bytes a
// view) laid over its own data in order: the frames of an animation drawn elsewhere.
std::vector<platform::TPixmap> ComposedFrames(THeadlessChart& chart, const std::vector<animation::TView>& views,
                                              py::handle layers);

}  // namespace rot3d::python
