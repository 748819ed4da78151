#pragma once
// The colours of a class column: the first distinct values, in the order they first
// appear, take the palette's colours in turn; every value after the last of them shares
// OtherClassColor, and the load warns about it.
//
//   1 #1F77B4 blue      5 #9467BD purple    9 #BCBD22 olive     13 #7B4173 plum
//   2 #D62728 red       6 #17BECF cyan     10 #393B79 indigo    14 #FF9896 salmon
//   3 #2CA02C green     7 #8C564B brown    11 #AD494A brick     15 #98DF8A light green
//   4 #FF7F0E orange    8 #E377C2 pink     12 #637939 moss      16 #AEC7E8 light blue
//
// None of them is one of the chart's 16 standard colours, so one load fills exactly the
// chart's 16 free colour-table entries; OtherClassColor is the standard grey.
#include <array>
#include <cstddef>

#include <rot3d/platform/Color.h>

namespace rot3d::data {

inline constexpr std::size_t MaxClasses = 16;
extern const std::array<platform::TColor, MaxClasses> ClassPalette;
inline constexpr platform::TColor OtherClassColor = platform::clGray;

}  // namespace rot3d::data
