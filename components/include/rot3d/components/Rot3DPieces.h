#pragma once
// A chart's picture made from a list in pieces (a file read chunk by chunk, partitions
// drawn on other machines): the statistics MakeVisible scales by, gathered piece by piece
// in list order; the items of a piece scaled by them into the 16-bit item arrays exactly
// as MakeVisible would scale the whole list; and the items of a piece drawn apart into a
// compact layer that is later laid over the picture in list order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DDataLayer.h>
#include <rot3d/platform/Canvas.h>

namespace rot3d {

// Minimum, maximum and sum of one axis over the items that take part in scaling.
struct TAxisStats {
  double Min = 1.7e308;
  double Max = -1.7e308;
  double Sum = 0;
};

// What MakeVisible scales a list by, gathered over its pieces in list order: the same
// sums, and so the same scaling, as over the whole list at once.
class TDataExtent {
 public:
  // Pass one, each piece in list order.
  void Add(const TDataList& piece);
  // A sum beyond the double range: the means then need a pass of their own, AddToMeans
  // over every piece again in list order, before AxisMaps.
  bool NeedsMeanPass() const;
  void AddToMeans(const TDataList& piece);
  // The maps MakeVisible would set for the whole list.
  std::array<TAxisMap, 3> AxisMaps(TAspect aspect) const;
  std::size_t Scalable() const { return FScalable; }
  // An extent given as the ranges {low, high} of x, y and z, each scaled about its middle.
  // Raises std::invalid_argument for a range that is not finite or whose low exceeds its high.
  static TDataExtent OfRanges(const std::array<std::array<double, 2>, 3>& ranges);

  // The extent as numbers, to be sent elsewhere and read back by FromValues: Min, Max,
  // Sum and mean of x, y and z, the scalable count and whether the means came from a pass.
  static constexpr std::size_t ValueCount = 14;
  std::array<double, ValueCount> Values() const;
  static TDataExtent FromValues(std::span<const double, ValueCount> values);

 private:
  std::array<TAxisStats, 3> FAxes;
  std::size_t FScalable = 0;
  std::array<double, 3> FMeans{};  // from AddToMeans
  bool FMeansPassed = false;
  std::vector<std::uint8_t> FScratch;  // which items of a piece take part
};

// The items of a piece in the chart's 16-bit form, and the colour columns they draw from.
struct TPieceItems {
  std::vector<std::int16_t> X, Y, Z;
  std::vector<std::uint8_t> Flags, Mark;
  std::vector<std::shared_ptr<const TDataList::TColorColumn>> OwnColorColumns;
  std::vector<const TColor*> OwnColors;

  // The data layer state of `view` (projection, font, colour table of a chart) with these
  // items in place of its own; valid while these items stay as they are.
  TDataLayerState State(TDataLayerState view, const std::array<TColor, 32>& colorTable) const;
};

// Scales pieces of a list, in list order, into item arrays as MakeVisible scales the
// whole list by the same maps: coordinates, draw kinds, marks and the colour table's
// entries 16..31, which are given out across the pieces in item order.
class TPieceScaler {
 public:
  TPieceScaler(const std::array<TAxisMap, 3>& maps, const std::array<TColor, 32>& colorTable);
  TPieceScaler(const TPieceScaler&) = delete;
  TPieceScaler& operator=(const TPieceScaler&) = delete;
  ~TPieceScaler();
  void Scale(const TDataList& piece, TPieceItems& items);
  const std::array<TColor, 32>& ColorTable() const { return FColorTable; }

 private:
  class TImpl;
  std::array<TColor, 32> FColorTable;
  std::unique_ptr<TImpl> FImpl;
};

// A run of items drawn apart from the picture: the pixels it painted, within the
// rectangle that holds them all, and what it changed of the canvas, so that laying the
// runs over the picture in item order gives the pixels and the canvas of drawing them one
// after another on the picture itself.
class TItemLayer {
 public:
  TItemLayer() = default;
  // Draws the state's items as DrawDataLayer does on a picture of width x height whose
  // canvas is in state `start` (the pen where the items before leave it).
  static TItemLayer Draw(const TDataLayerState& state, int width, int height, const platform::TCanvasState& start,
                         bool monochrome);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The rectangle of the painted pixels; empty when the run painted none.
  const platform::TRect& Bounds() const { return FBounds; }

  // Lays the painted pixels over a bitmap of the layer's size, and the canvas takes the
  // pen colour, pen position and font that the run left. Raises std::invalid_argument
  // for a bitmap of another size.
  void ComposeOnto(platform::TBitmap& bitmap) const;

  // The layer as bytes, little-endian, and back. FromBytes raises std::invalid_argument
  // naming what is wrong with bytes that no layer gave.
  std::vector<std::uint8_t> Bytes() const;
  static TItemLayer FromBytes(std::span<const std::uint8_t> bytes);

 private:
  int FWidth = 0, FHeight = 0;
  platform::TRect FBounds{0, 0, 0, 0};
  std::vector<std::uint32_t> FPixels;  // the bounds' rows; Untouched where nothing was painted
  bool FPenColor = false, FPenMoved = false, FCharacter = false;
  platform::TColor FPenColorValue = 0;
  platform::TPoint FPenPos{};
  platform::TColor FFontColor = 0;
  int FFontHeight = 0;
  std::uint8_t FFontStyle = 0;
};

}  // namespace rot3d
