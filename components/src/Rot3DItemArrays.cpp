/*
 * Holds a layer's items in arrays of its own: Resize must come first, since Put writes by index
 * without growing them, and Over gives a state whose items are these.
 */
#include <rot3d/components/Rot3DDataLayer.h>

namespace rot3d {

void TItemArrays::Resize(std::size_t count, bool ownColors) {
  for (auto* coordinates : {&X, &Y, &Z}) coordinates->resize(count);
  for (auto* bytes : {&Flags, &Marks}) bytes->resize(count);
  Colors.assign(ownColors ? count : 0, platform::clBlack);
  ColorBlocks.clear();
  // Taken after the assign, which may move Colors; a later Resize leaves states from Over with
  // stale colour pointers.
  for (std::size_t b = 0; b < Colors.size(); b += OwnColorBlock) ColorBlocks.push_back(Colors.data() + b);
}

void TItemArrays::Put(std::size_t to, const TDataLayerState& state, std::size_t k) {
  X[to] = state.ItemX[k], Y[to] = state.ItemY[k], Z[to] = state.ItemZ[k];
  Flags[to] = state.ItemFlags[k], Marks[to] = state.ItemMark[k];
  if (!Colors.empty() && (state.ItemFlags[k] & OwnColorFlag))
    Colors[to] = state.OwnColors[k / OwnColorBlock][k % OwnColorBlock];
}

TDataLayerState TItemArrays::Over(TDataLayerState state) const {
  state.ItemX = X;
  state.ItemY = Y;
  state.ItemZ = Z;
  state.ItemFlags = Flags;
  state.ItemMark = Marks;
  state.OwnColors = ColorBlocks;
  return state;
}

}  // namespace rot3d
