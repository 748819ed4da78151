#include <rot3d/components/Rot3DDragSubset.h>

#include <algorithm>
#include <span>

#include <rot3d/platform/ThreadPool.h>

#include "Rot3DItemRun.h"

namespace rot3d {
namespace {

// The item of run `run` (of `length` items) whose mark is kept: a place that a mixing of
// the run's number chooses, so that data laid out with the stride's period (a grid's
// rows) is not cut into stripes as every stride-th item would cut it.
std::size_t KeptOffset(std::size_t run, std::size_t length) {
  std::uint64_t z = static_cast<std::uint64_t>(run) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>((z ^ (z >> 31)) % length);
}

// The runs and how each of their items is judged.
class TRuns {
 public:
  TRuns(const TDataLayerState& state, std::size_t stride)
      : FState(state), FCount(ItemCount(state)), FStride(stride), FRuns((FCount + stride - 1) / stride) {}

  std::size_t Count() const { return FRuns; }

  // Calls keep(k) for each kept item of runs [first, end) in order.
  template <class Keep>
  void ForEachKept(std::size_t first, std::size_t end, Keep keep) const {
    for (std::size_t run = first; run < end; ++run) {
      const std::size_t begin = run * FStride, stop = std::min(FCount, begin + FStride);
      const std::size_t chosen = begin + KeptOffset(run, stop - begin);
      for (std::size_t k = begin; k < stop; ++k) {
        const std::uint8_t flags = FState.ItemFlags[k];
        if (MovesPen(flags, FState.ItemMark[k]) || (k == chosen && (flags & DrawKindMask) == dkMark)) keep(k);
      }
    }
  }

 private:
  const TDataLayerState& FState;
  std::size_t FCount, FStride, FRuns;
};

}  // namespace

std::size_t TDragSubset::Stride(std::size_t items, std::size_t budget) {
  return budget == 0 ? 1 : std::max<std::size_t>(1, (items + budget - 1) / budget);
}

std::optional<TDataLayerState> TDragSubset::Thinned(const TDataLayerState& state, std::size_t budget, int threads) {
  if (!FSelected) Select(state, budget, threads);
  if (!FWorthDrawing) return std::nullopt;
  return FItems.Over(state);
}

// In parts on the pool, each a range of runs: the kept items counted, then copied to
// where the parts before left off, so that the subset is that of one part.
void TDragSubset::Select(const TDataLayerState& state, std::size_t budget, int threads) {
  Release();
  FSelected = true;
  const std::size_t count = ItemCount(state);
  const TRuns runs(state, Stride(count, budget));
  if (threads <= 0) threads = platform::TThreadPool::HardwareThreads();
  const int parts = static_cast<int>(std::clamp<std::size_t>(runs.Count(), 1, static_cast<std::size_t>(threads)));
  const auto partRuns = [&](int part) {
    const auto at = [&](int p) { return runs.Count() * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts); };
    return std::pair(at(part), at(part + 1));
  };
  std::vector<std::size_t> offsets(static_cast<std::size_t>(parts) + 1);
  platform::TThreadPool::Shared().Run(parts, [&](int part) {
    const auto [first, end] = partRuns(part);
    std::size_t kept = 0;
    runs.ForEachKept(first, end, [&](std::size_t) { ++kept; });
    offsets[static_cast<std::size_t>(part) + 1] = kept;
  });
  for (std::size_t p = 1; p < offsets.size(); ++p) offsets[p] += offsets[p - 1];
  const std::size_t kept = offsets.back();
  FWorthDrawing = kept <= count / 2;
  if (!FWorthDrawing) return;

  FItems.Resize(kept, !state.OwnColors.empty());
  platform::TThreadPool::Shared().Run(parts, [&](int part) {
    const auto [first, end] = partRuns(part);
    std::size_t to = offsets[static_cast<std::size_t>(part)];
    runs.ForEachKept(first, end, [&](std::size_t k) { FItems.Put(to++, state, k); });
  });
}

void TDragSubset::Release() { *this = TDragSubset(); }

}  // namespace rot3d
