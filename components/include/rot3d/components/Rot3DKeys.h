#pragma once
// The keys a chart can draw into its pictures, which say what its colours stand for: a
// colour bar for points coloured by value, and a legend for points coloured by class.
// Both are off on a new chart (TRot3D::SetColorBar, SetLegend); either takes a column at
// the right of the picture, below the title band, which the plot and the fit leave free.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <rot3d/platform/Color.h>
#include <rot3d/platform/Types.h>
#include <rot3d/platform/ColorMap.h>

namespace rot3d {

// The ramp of a scale's map from its low end (bottom) to its high end (top), 3 to 7 ticks
// at round numbers in data units (powers of ten on a logarithmic scale) and the value's
// name above it.
struct TColorBar {
  platform::TColorScale Scale;
  std::string Name;
};

// One line of a legend: a swatch of the colour, and the text.
struct TLegendEntry {
  std::string Text;
  platform::TColor Color = 0;
  friend bool operator==(const TLegendEntry&, const TLegendEntry&) = default;
};

// A legend shows its first MaxLegendLines entries; past them a line "+N more".
inline constexpr std::size_t MaxLegendLines = 16;

// The texts of a legend's lines: the entries' texts, and "+N more" for those past the limit.
std::vector<std::string> LegendLines(const std::vector<TLegendEntry>& entries);

// A colour bar's ticks: their values, where each lies from the ramp's bottom (0) to its top
// (1), and their labels. On a linear scale ChooseTicks's round numbers; on a logarithmic
// one the powers of ten within the range (every second, third... when more than 7), or
// ChooseTicks's numbers when fewer than two powers lie in it.
struct TBarTick {
  double Value = 0;
  double Position = 0;
  std::string Label;
};
std::vector<TBarTick> ColorBarTicks(const platform::TColorScale& scale);

// Where a chart draws its keys (TRot3D::KeyPlaces): the ramp of the colour bar, whose row
// r (from the top, of Height rows) shows map entry floor((Height - 1 - r) * 256 / Height),
// and the swatch of each legend line shown, whose inside is the entry's colour. Empty
// rectangles for keys not shown.
struct TKeyPlaces {
  platform::TRect Ramp;
  std::vector<platform::TRect> Swatches;
};

}  // namespace rot3d
