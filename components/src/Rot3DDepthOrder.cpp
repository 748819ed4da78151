#include <rot3d/components/Rot3DDataLayer.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <utility>

#include <rot3d/platform/ThreadPool.h>

#include "Rot3DItemRun.h"

namespace rot3d {

namespace {

// Items a part of the arranging gets at the least.
constexpr std::size_t MinPartItems = 1 << 16;
constexpr int DigitBits = 12;
constexpr std::size_t Buckets = std::size_t{1} << DigitBits;
constexpr std::uint32_t NoItem = std::numeric_limits<std::uint32_t>::max();

int PartsFor(std::size_t items, int threads) {
  if (threads <= 0) threads = platform::TThreadPool::HardwareThreads();
  return static_cast<int>(std::clamp<std::size_t>(items / MinPartItems, 1, static_cast<std::size_t>(threads)));
}

// Part `part` of `parts` of n entries: [first, end).
std::pair<std::size_t, std::size_t> PartOf(std::size_t n, int part, int parts) {
  const auto at = [&](int k) { return n * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts); };
  return {at(part), at(part + 1)};
}

void RunParts(int parts, const std::function<void(int)>& part) { platform::TThreadPool::Shared().Run(parts, part); }

// The depth of an item's point.
std::int64_t Depth(const TDataLayerState& s, std::size_t k) {
  const auto& m = s.RotMatrix;
  return std::int64_t{m[6]} * s.ItemX[k] + std::int64_t{m[7]} * s.ItemY[k] + std::int64_t{m[8]} * s.ItemZ[k];
}

}  // namespace

void TDepthOrder::Release() { *this = TDepthOrder(); }

TDataLayerState TDepthOrder::Arrange(const TDataLayerState& state, int threads) {
  const int parts = PartsFor(ItemCount(state), threads);
  Units(state, parts);
  Sort(parts);
  Unpack(state, parts);
  return FItems.Over(state);
}

// Where each line starts: at the point of the last item before it that moves the pen.
void TDepthOrder::LineStarts(const TDataLayerState& state) {
  const std::size_t n = ItemCount(state);
  FLineStart.clear();
  const auto flags = state.ItemFlags.first(n);
  if (std::none_of(flags.begin(), flags.end(), [](std::uint8_t f) { return (f & DrawKindMask) == dkLineTo; })) return;
  FLineStart.assign(n, NoItem);
  std::uint32_t pen = NoItem;
  for (std::size_t k = 0; k < n; ++k) {
    if ((flags[k] & DrawKindMask) == dkLineTo) FLineStart[k] = pen;
    if (MovesPen(flags[k], state.ItemMark[k])) pen = static_cast<std::uint32_t>(k);
  }
}

// Each part counts its units and their largest depth key, then writes its units where
// the counts of the parts before it end; a unit's key is its distance in depth (doubled)
// below the farthest, so that the farthest comes first and every key is small.
void TDepthOrder::Units(const TDataLayerState& state, int parts) {
  LineStarts(state);
  const std::size_t n = ItemCount(state);
  const auto isUnit = [&](std::size_t k) {
    const std::uint8_t kind = state.ItemFlags[k] & DrawKindMask;
    return kind == dkMark || (kind == dkLineTo && FLineStart[k] != NoItem);
  };
  const auto doubleDepth = [&](std::size_t k) {
    return (state.ItemFlags[k] & DrawKindMask) == dkMark ? 2 * Depth(state, k) : Depth(state, FLineStart[k]) + Depth(state, k);
  };
  struct TPartCount {
    std::size_t Units = 0;
    std::int64_t Farthest = std::numeric_limits<std::int64_t>::min();
  };
  std::vector<TPartCount> counts(static_cast<std::size_t>(parts));
  RunParts(parts, [&](int part) {
    TPartCount& count = counts[static_cast<std::size_t>(part)];
    const auto [first, end] = PartOf(n, part, parts);
    for (std::size_t k = first; k < end; ++k)
      if (isUnit(k)) ++count.Units, count.Farthest = std::max(count.Farthest, doubleDepth(k));
  });
  std::size_t total = 0;
  std::int64_t farthest = 0;
  for (TPartCount& count : counts) {
    if (count.Units) farthest = total ? std::max(farthest, count.Farthest) : count.Farthest;
    total += std::exchange(count.Units, total);
  }
  FUnits.resize(total);
  RunParts(parts, [&](int part) {
    std::size_t at = counts[static_cast<std::size_t>(part)].Units;
    const auto [first, end] = PartOf(n, part, parts);
    for (std::size_t k = first; k < end; ++k) {
      if (!isUnit(k)) continue;
      FUnits[at++] = {static_cast<std::uint32_t>(farthest - doubleDepth(k)), static_cast<std::uint32_t>(k),
                      state.ItemX[k], state.ItemY[k], state.ItemZ[k], state.ItemFlags[k], state.ItemMark[k]};
    }
  });
}

// A stable radix sort on the keys, DigitBits at a time from the lowest: each pass counts
// the digits of every part, then each part moves its units, in their order, to the places
// its counts give, so that the result is that of one thread.
void TDepthOrder::Sort(int parts) {
  std::uint32_t largest = 0;
  for (const TUnit& u : FUnits) largest = std::max(largest, u.Key);
  FScratch.resize(FUnits.size());
  std::vector<std::array<std::size_t, Buckets>> counts(static_cast<std::size_t>(parts));
  for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += DigitBits) {
    const auto digit = [shift](const TUnit& u) { return (u.Key >> shift) & (Buckets - 1); };
    RunParts(parts, [&](int part) {
      auto& count = counts[static_cast<std::size_t>(part)];
      count.fill(0);
      const auto [first, end] = PartOf(FUnits.size(), part, parts);
      for (std::size_t i = first; i < end; ++i) ++count[digit(FUnits[i])];
    });
    std::size_t place = 0;
    for (std::size_t b = 0; b < Buckets; ++b)
      for (auto& count : counts) place += std::exchange(count[b], place);
    RunParts(parts, [&](int part) {
      auto& next = counts[static_cast<std::size_t>(part)];
      const auto [first, end] = PartOf(FUnits.size(), part, parts);
      for (std::size_t i = first; i < end; ++i) FScratch[next[digit(FUnits[i])]++] = FUnits[i];
    });
    FUnits.swap(FScratch);
  }
}

// The sorted units into item arrays: a line takes two items, the move to its start first.
void TDepthOrder::Unpack(const TDataLayerState& state, int parts) {
  std::vector<std::size_t> offsets(static_cast<std::size_t>(parts) + 1);
  if (FLineStart.empty()) {
    for (int part = 0; part <= parts; ++part) offsets[static_cast<std::size_t>(part)] = PartOf(FUnits.size(), part, parts).first;
  } else {
    for (int part = 0; part < parts; ++part) {
      const auto [first, end] = PartOf(FUnits.size(), part, parts);
      std::size_t items = 0;
      for (std::size_t u = first; u < end; ++u) items += (FUnits[u].Flags & DrawKindMask) == dkLineTo ? 2 : 1;
      offsets[static_cast<std::size_t>(part) + 1] = offsets[static_cast<std::size_t>(part)] + items;
    }
  }
  const std::size_t items = offsets.back();
  const bool ownColors = !state.OwnColors.empty();
  FItems.Resize(items, ownColors);

  RunParts(parts, [&](int part) {
    std::size_t to = offsets[static_cast<std::size_t>(part)];
    const auto put = [&](std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t flags, std::uint8_t mark) {
      FItems.X[to] = x, FItems.Y[to] = y, FItems.Z[to] = z, FItems.Flags[to] = flags, FItems.Marks[to] = mark;
      ++to;
    };
    const auto [first, end] = PartOf(FUnits.size(), part, parts);
    for (std::size_t u = first; u < end; ++u) {
      const TUnit& unit = FUnits[u];
      if ((unit.Flags & DrawKindMask) == dkLineTo) {
        const std::uint32_t from = FLineStart[unit.Item];
        put(state.ItemX[from], state.ItemY[from], state.ItemZ[from], dkMoveTo, 0);
      }
      if (ownColors && (unit.Flags & OwnColorFlag))
        FItems.Colors[to] = state.OwnColors[unit.Item / OwnColorBlock][unit.Item % OwnColorBlock];
      put(unit.X, unit.Y, unit.Z, unit.Flags, unit.Mark);
    }
  });
}

}  // namespace rot3d
