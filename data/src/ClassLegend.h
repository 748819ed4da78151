#pragma once
// The colours of a class column. While a load reads, each distinct value gets a
// provisional colour, its number in order of first appearance, and the rows of each are
// counted; once the last point is written, Recolor gives every point of the load its
// colour by the value's rank in sorted order (ClassColors.h). With value colours the
// column's values are numbers instead, kept one a point until Recolor maps them through
// the colour scale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>
#include <rot3d/platform/ColorMap.h>

#include "PointWriter.h"

namespace rot3d::data {

class TClassLegend {
 public:
  explicit TClassLegend(const TReadOptions& options);

  TColor ColorOf(std::string_view value);
  // Takes in the values of the rows that follow those read so far, read with a legend of
  // their own; gives the provisional colour here of each provisional colour there.
  std::vector<TColor> Absorb(TClassLegend&& later);
  // The points' final colours, through the writer, after its Finish.
  void Recolor(TPointWriter& writer);

  // The classes in sorted order with their colours and rows; empty with value colours.
  std::vector<TClassEntry> Entries() const { return FSorted; }
  // With value colours, the scale the values were mapped through.
  const std::optional<platform::TColorScale>& Scale() const { return FScale; }
  // After Recolor, the values one a point when the options keep them; else empty.
  std::vector<double> TakeValues() { return std::move(FValues); }
  std::optional<std::string> Warning() const;

 private:
  void Sort();

  std::optional<TValueColors> FValueColors;
  bool FDecimalComma = false;
  std::vector<TClassEntry> FEntries;  // in order of first appearance
  std::size_t FLastHit = 0;           // rows of one class often come together
  std::vector<TClassEntry> FSorted;
  std::vector<TColor> FFinal;  // by provisional colour
  std::vector<double> FValues;  // one a point, with value colours
  std::uint64_t FNotNumbers = 0;
  std::optional<platform::TColorScale> FScale;
};

}  // namespace rot3d::data
