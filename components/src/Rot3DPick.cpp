/*
 * Finds the mark under or near a pointer position without projecting every item on each query.
 * Pick rebuilds a grid of screen cells through Index when the chart's view key differs from the
 * stored one, then ranks by exact distance the marks in the cells that its search square touches.
 * Index and Pick both place items with ScreenPosition, so a mark's cell and its measured distance
 * agree.
 */
#include <rot3d/components/Rot3DPick.h>

#include <algorithm>
#include <limits>

namespace rot3d {
namespace {

// Square cells of this many pixels; the grid covers the chart's area and MaxRadius
// pixels around it, where a mark can still lie within reach of a pointer on the chart.
constexpr int CellSize = 8;
constexpr int Margin = TPointPicker::MaxRadius;

// What decides between two candidates: smaller is better.
struct TRank {
  std::int64_t Distance2;
  std::int32_t Depth;
  std::size_t Later;  // the complement of the item, so that a later item ranks first
  // Compares in declaration order, so the order of the fields is the rule: distance first, then
  // the smaller depth, then the later item (~9 is less than ~5).
  friend auto operator<=>(const TRank&, const TRank&) = default;
};

// The flags byte also carries the colour index, hence the mask.
bool IsMark(std::uint8_t flags) { return (flags & DrawKindMask) == dkMark; }

}  // namespace

TPoint TPointPicker::ScreenPosition(const TRot3D& chart, std::size_t item) {
  TPoint p = chart.ProjectPoint(chart.ItemX()[item], chart.ItemY()[item], chart.ItemZ()[item]);
  TRot3D::ClampScreenPoint(p.X, p.Y);
  return p;
}

TPointPicker::TViewKey TPointPicker::KeyOf(const TRot3D& chart) {
  return {chart.RotMatrix(), chart.ViewDistance(), chart.CentX(),    chart.CentY(),
          chart.Width(),     chart.Height(),       chart.ItemCount()};
}

std::int64_t TPointPicker::CellOf(TPoint p) const {
  const std::int64_t column = (std::int64_t{p.X} + Margin) / CellSize;
  const std::int64_t row = (std::int64_t{p.Y} + Margin) / CellSize;
  // Division truncates towards zero, so a point one pixel beyond the left margin would give -1 / 8
  // = 0 and land in column 0; the lower bounds are therefore tested on the coordinates.
  if (p.X < -Margin || p.Y < -Margin || column >= FColumns || row >= FRows) return -1;
  return row * FColumns + column;
}

// A counting sort of the marks by cell: one projection per item, then the items of each
// cell in item order.
void TPointPicker::Index(const TRot3D& chart) {
  const TViewKey key = KeyOf(chart);
  FColumns = (std::max(key.Width, 0) + 2 * Margin) / CellSize + 1;
  FRows = (std::max(key.Height, 0) + 2 * Margin) / CellSize + 1;
  const std::size_t cells = static_cast<std::size_t>(FColumns) * static_cast<std::size_t>(FRows);
  // Item numbers are stored in 32 bits, so items beyond that range are left out.
  const std::size_t count = std::min<std::size_t>(key.Items, std::numeric_limits<std::uint32_t>::max());

  constexpr std::uint32_t Outside = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> cellOfItem(count, Outside);
  FCellStart.assign(cells + 1, 0);
  const std::vector<std::uint8_t>& flags = chart.ItemFlags();
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsMark(flags[i])) continue;
    const std::int64_t cell = CellOf(ScreenPosition(chart, i));
    if (cell < 0) continue;
    cellOfItem[i] = static_cast<std::uint32_t>(cell);
    // Counted one place up, so that the running sum leaves each cell's start at its own index and
    // its end at the next: counts 2, 0, 3 become 0, 2, 2, 5.
    ++FCellStart[cell + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) FCellStart[c + 1] += FCellStart[c];

  FItems.assign(FCellStart[cells], 0);
  // A copy to advance while filling, as Pick still needs the starts.
  std::vector<std::uint32_t> next(FCellStart.begin(), FCellStart.end() - 1);
  for (std::size_t i = 0; i < count; ++i)
    if (cellOfItem[i] != Outside) FItems[next[cellOfItem[i]]++] = static_cast<std::uint32_t>(i);
  FKey = key;
}

std::optional<std::size_t> TPointPicker::Pick(const TRot3D& chart, int x, int y, int radius) {
  if (x < 0 || y < 0 || x >= chart.Width() || y >= chart.Height()) return std::nullopt;
  if (!FKey || *FKey != KeyOf(chart)) Index(chart);
  // The grid reaches just MaxRadius pixels beyond the chart, so a larger radius could not be
  // searched fully.
  radius = std::clamp(radius, 0, MaxRadius);
  const std::int64_t r2 = std::int64_t{radius} * radius;

  const auto columnOf = [](std::int64_t v) { return (v + Margin) / CellSize; };
  const std::int64_t left = std::max<std::int64_t>(0, columnOf(std::max<std::int64_t>(x - radius, -Margin)));
  const std::int64_t top = std::max<std::int64_t>(0, columnOf(std::max<std::int64_t>(y - radius, -Margin)));
  const std::int64_t right = std::min<std::int64_t>(FColumns - 1, columnOf(std::int64_t{x} + radius));
  const std::int64_t bottom = std::min<std::int64_t>(FRows - 1, columnOf(std::int64_t{y} + radius));

  std::optional<TRank> best;
  std::size_t found = 0;
  for (std::int64_t row = top; row <= bottom; ++row) {
    for (std::int64_t column = left; column <= right; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row * FColumns + column);
      for (std::uint32_t k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) {
        const std::size_t item = FItems[k];
        const TPoint p = ScreenPosition(chart, item);
        const std::int64_t dx = p.X - std::int64_t{x}, dy = p.Y - std::int64_t{y};
        const TRank rank{dx * dx + dy * dy, chart.Depth(chart.ItemX()[item], chart.ItemY()[item], chart.ItemZ()[item]),
                         ~item};
        // The radius is inclusive: with radius 5, a mark at offset (3, 4) has 25 > 25 false and
        // stays a candidate.
        if (rank.Distance2 > r2 || (best && !(rank < *best))) continue;
        best = rank;
        found = item;
      }
    }
  }
  if (!best) return std::nullopt;
  return found;
}

}  // namespace rot3d
