/*
 * Turns a shape and a size into the chart's mark code, and gives loaded points a new mark or new
 * colours. A list is not changed in place: each Restyled overload passes its own colour source to
 * Rebuilt, which checks the items first and then copies the coordinates block by block into a new
 * list.
 */
#include "PointStyle.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rot3d::viewer {

std::uint8_t MarkCodeOf(TMarkShape shape, TMarkSize size) {
  // Codes by shape, small to large.
  constexpr std::array<std::array<std::uint8_t, 3>, 7> Codes = {{
      {0, 0, 0},     // pixel
      {1, 2, 3},     // plus
      {4, 5, 6},     // diagonal cross
      {7, 8, 9},     // filled square
      {10, 11, 12},  // open square
      {13, 14, 15},  // filled diamond
      {16, 16, 17},  // ring
  }};
  // Diamond (5) with Large (2) gives 15; at throws std::out_of_range for a value outside the
  // table.
  return Codes.at(static_cast<std::size_t>(shape)).at(static_cast<std::size_t>(size));
}

namespace {

// Builds the list anew block by block; colorsOf(block, first) gives the colours of the
// block's points, first being the index of its first item.
template <class Colors>
TDataList Rebuilt(const TDataList& list, std::uint8_t mark, Colors colorsOf) {
  // A pass of its own before the build, so that a foreign item in the last block is found before
  // anything is copied.
  for (std::size_t b = 0; b < list.BlockCount(); ++b) {
    const auto kinds = list.Block(b).Kind;
    if (std::any_of(kinds.begin(), kinds.end(), [](std::uint8_t kind) { return (kind & ItemKindMask) != ikMark; }))
      throw std::invalid_argument("only marked points can be restyled");
  }
  TDataList result;
  for (std::size_t b = 0, first = 0; b < list.BlockCount(); ++b) {
    const TDataList::TBlockView block = list.Block(b);
    result.AddMarkedPoints(TPointArrays::Columns(block.X, block.Y, block.Z), mark, colorsOf(block, first));
    // Blocks of 100 and 50 points start at 0 and 100, which is where colorsOf cuts its part of the
    // colours.
    first += block.X.size();
  }
  return result;
}

}  // namespace

TDataList Restyled(const TDataList& list, std::uint8_t mark, std::span<const TColor> colors) {
  // The subspan below relies on this count: with fewer colours than points it would reach past the
  // end.
  if (colors.size() != list.Size())
    throw std::invalid_argument("one colour a point expected: " + std::to_string(colors.size()) + " colours for " +
                                std::to_string(list.Size()) + " points");
  return Rebuilt(list, mark, [&](const TDataList::TBlockView& block, std::size_t first) {
    return TPointValues<TColor>(colors.subspan(first, block.X.size()));
  });
}

TDataList Restyled(const TDataList& list, std::uint8_t mark, TColor color) {
  return Rebuilt(list, mark, [&](const TDataList::TBlockView&, std::size_t) { return TPointValues<TColor>(color); });
}

TDataList Restyled(const TDataList& list, std::uint8_t mark) {
  return Rebuilt(list, mark,
                 [](const TDataList::TBlockView& block, std::size_t) { return TPointValues<TColor>(block.Color); });
}

std::vector<TColor> ColorsOf(const TDataList& list) {
  std::vector<TColor> colors;
  colors.reserve(list.Size());
  for (std::size_t b = 0; b < list.BlockCount(); ++b) {
    const auto block = list.Block(b).Color;
    colors.insert(colors.end(), block.begin(), block.end());
  }
  return colors;
}

}  // namespace rot3d::viewer
