#pragma once
// Finding the data point under the mouse pointer. The marks of a chart's item arrays are
// projected as the picture draws them (ProjectPoint, then ClampScreenPoint) and sorted
// into a grid of screen cells, so that a look-up reads the few cells around the pointer
// instead of every point. The index follows the view: a look-up after the angles, the
// magnification, the origin or the size changed indexes the points again first.
#include <rot3d/components/Rot3D.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rot3d {

class TPointPicker {
 public:
  // Look-ups reach at most this many pixels from the pointer.
  static constexpr int MaxRadius = 16;

  // The item (an index into the item arrays) of the mark nearest to (x, y), a pixel of
  // the chart, within `radius` pixels (held to 0..MaxRadius): the smallest distance from
  // the pointer first; among marks at the same distance (several on one pixel, say) the
  // one nearest the viewer (the smallest Depth); among those the later item, which the
  // picture draws over the earlier. Only items drawn as marks count; an item that was
  // not scaled (a non-finite coordinate) is never drawn and never found. A pointer
  // outside the chart finds nothing.
  std::optional<std::size_t> Pick(const TRot3D& chart, int x, int y, int radius);

  // Where an item's mark is drawn, in pixels of the chart: its projection, clamped as
  // the picture clamps it.
  static TPoint ScreenPosition(const TRot3D& chart, std::size_t item);

  // The item arrays changed (a MakeVisible): the next look-up indexes them afresh.
  void Reset() { FKey.reset(); }

 private:
  // What the projected positions depend on, besides the item arrays.
  struct TViewKey {
    std::array<std::int32_t, 9> Matrix{};
    std::int32_t Distance = 0, CentX = 0, CentY = 0, Width = 0, Height = 0;
    std::size_t Items = 0;
    friend bool operator==(const TViewKey&, const TViewKey&) = default;
  };
  static TViewKey KeyOf(const TRot3D& chart);
  void Index(const TRot3D& chart);
  // The cell of a screen position, or -1 outside the grid.
  std::int64_t CellOf(TPoint p) const;

  std::optional<TViewKey> FKey;
  int FColumns = 0, FRows = 0;
  std::vector<std::uint32_t> FCellStart;  // FColumns * FRows + 1 offsets into FItems
  std::vector<std::uint32_t> FItems;      // the indexed items, cell by cell, in item order
};

}  // namespace rot3d
