#pragma once
// The colours of a class column: the distinct values in sorted order (numbers by value
// when every value is a number, else text in natural order, "a2" before "a10") take the
// palette's colours in turn; the 17th and later values take ClassColor's further colours.
//
//   1 #1F77B4 blue      5 #9467BD purple    9 #BCBD22 olive     13 #7B4173 plum
//   2 #D62728 red       6 #17BECF cyan     10 #393B79 indigo    14 #FF9896 salmon
//   3 #2CA02C green     7 #8C564B brown    11 #AD494A brick     15 #98DF8A light green
//   4 #FF7F0E orange    8 #E377C2 pink     12 #637939 moss      16 #AEC7E8 light blue
//
// None of them is one of the chart's 16 standard colours.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <rot3d/data/Report.h>
#include <rot3d/platform/Color.h>

namespace rot3d::data {

inline constexpr std::size_t MaxClasses = 16;
extern const std::array<platform::TColor, MaxClasses> ClassPalette;

// The colour of the class of rank `rank` (0 for the first in sorted order): the palette's
// for the first 16; after them the turbo colour map at the fractional part of
// 0.5 + 0.618034 (rank - 16), which steps by the golden ratio so that neighbours differ.
platform::TColor ClassColor(std::size_t rank);

// The legends of several loads of one class column as one: every value once, with the rows
// of every load, in sorted order and in the colour of its rank, as one load of all their
// rows would give them.
std::vector<TClassEntry> MergedLegend(std::span<const std::vector<TClassEntry>> legends, bool decimalComma = false);

}  // namespace rot3d::data
