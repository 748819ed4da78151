#pragma once
// The items a chart draws while the view is dragged under a point budget
// (TRot3D::DragPointBudget): an evenly spread subset of the marks, the same on every run
// and at every thread count, with every line kept whole.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <rot3d/components/Rot3DDataLayer.h>

namespace rot3d {

class TDragSubset {
 public:
  // The stride of the subset of `items` items under `budget`: ceil(items / budget), at
  // least 1 (every item).
  static std::size_t Stride(std::size_t items, std::size_t budget);

  // `state` with its items replaced by the subset, chosen at the first call after a
  // Release and kept until the next (its projection is always `state`'s). The items are
  // cut into runs of Stride(items, budget) consecutive ones; of the pixel and glyph marks
  // of a run only one item, the same for a run on every call, is kept, and then only
  // when it is such a mark. Moves, lines and character marks (which place the pen that a
  // later line starts from) are all kept, items that draw nothing left out, and the
  // order is the list's. Nothing, and the caller draws every item, when the subset would
  // keep more than half of them. The spans point into this object.
  std::optional<TDataLayerState> Thinned(const TDataLayerState& state, std::size_t budget, int threads);

  // Forgets the subset and gives back its memory.
  void Release();

 private:
  void Select(const TDataLayerState& state, std::size_t budget, int threads);

  bool FSelected = false;
  bool FWorthDrawing = false;  // the subset keeps at most half the items
  TItemArrays FItems;
};

}  // namespace rot3d
