#pragma once
// How the points of a loaded file are drawn: the mark every point gets and the colours,
// changed afterwards by building the list anew from the points it holds.
#include <rot3d/components/DataList.h>

#include <cstdint>
#include <span>
#include <vector>

namespace rot3d::viewer {

// The glyph shapes of the chart that come in sizes, and the single pixel.
enum class TMarkShape : std::uint8_t { Pixel, Plus, Cross, FilledSquare, OpenSquare, Diamond, Ring };
enum class TMarkSize : std::uint8_t { Small, Medium, Large };  // 3 x 3, 5 x 5, 7 x 7 pixels

// The chart's mark code; the ring has no 3 x 3 glyph, so its small size is the 5 x 5 one.
std::uint8_t MarkCodeOf(TMarkShape shape, TMarkSize size);

// The marked points of `list` (a list of marked points only, as a load gives) in the same
// order and places, each with the mark code `mark` and the colour `colors[i]`, or one
// colour for all. Throws std::invalid_argument, building nothing, when the list holds
// other items or there is not one colour a point.
TDataList Restyled(const TDataList& list, std::uint8_t mark, std::span<const TColor> colors);
TDataList Restyled(const TDataList& list, std::uint8_t mark, TColor color);
// The same, each point keeping its colour.
TDataList Restyled(const TDataList& list, std::uint8_t mark);

// The colour of every item, in item order.
std::vector<TColor> ColorsOf(const TDataList& list);

}  // namespace rot3d::viewer
