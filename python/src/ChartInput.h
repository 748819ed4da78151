#pragma once
// What Python gives a chart, by the chart's own write paths: published properties by
// name, marks and paths from arrays. Shared by the headless chart (Module.cpp) and the
// window (WindowModule.cpp), so that both take the same values with the same errors.
#include <string>

#include <pybind11/pybind11.h>

#include <rot3d/components/Rot3D.h>

namespace rot3d::python {

namespace py = pybind11;

// KeyError for an unknown name (with the nearest one), ValueError for a value refused.
void SetProperty(TRot3D& chart, const std::string& name, py::handle value);
py::object GetProperty(const TRot3D& chart, const std::string& name);

// Marks, or a path (a move to the first point, lines to the others), from an (N, 3)
// array, in one colour or one per point (Arrays.h). Nothing is appended when a value is
// refused. The items show after the next MakeVisible.
void AddPoints(TRot3D& chart, py::handle xyz, py::handle mark, py::handle color);
void AddPath(TRot3D& chart, py::handle xyz, py::handle color);

// Colouring by value: one number a point through a colour map ("viridis", "magma_r", ...)
// over vmin..vmax (None: the values' finite minimum or maximum), held to its ends; NaN
// (and with log a value at or below 0) takes the bad colour, light grey.
struct TValueColoring {
  py::handle Values, Map, Low, High;
  bool Log = false;
};
// Marks from xyz, coloured by value. Returns the scale used, for a colour bar.
platform::TColorScale AddPointsByValue(TRot3D& chart, py::handle xyz, py::handle mark, const TValueColoring& coloring);

}  // namespace rot3d::python
