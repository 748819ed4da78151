// MakeVisible: the data list's items scaled into the 16-bit item arrays that every
// picture is drawn from, and their colours into ColorTable entries 16..31.
#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/components/Rot3D.h>
#include <rot3d/components/Rot3DPieces.h>
#include <rot3d/platform/Avx2Clones.h>
#include <rot3d/platform/ThreadPool.h>

namespace rot3d {

using platform::clBlack;

namespace {

// ColorTable entries 0..15 are the StandardColors; entries 16..31 start black and are
// filled by MakeVisible.
constexpr int FirstFreeColor = 16;
constexpr int LastColor = 31;

constexpr double ScaledRange = 1000.0;
constexpr double DegenerateRange = 1e-30;

// A double is finite unless all its exponent bits are set. Tested on the bits, without
// branches, so that a loop over many points can be vectorised.
bool IsFinite(double x, double y, double z) {
  constexpr std::uint32_t Exponent = 0x7FF00000;  // in the upper half of the bits
  const auto finite = [](double v) {
    return (static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v) >> 32) & Exponent) != Exponent;
  };
  return finite(x) & finite(y) & finite(z);
}

// Widens an axis's range by v when it takes part, without a branch.
void Add(TAxisStats& axis, double v, bool takesPart) {
  axis.Min = takesPart && v < axis.Min ? v : axis.Min;
  axis.Max = takesPart && v > axis.Max ? v : axis.Max;
}
void Widen(TAxisStats& axis, double v) {
  if (v < axis.Min) axis.Min = v;
  if (v > axis.Max) axis.Max = v;
}

// Maps one axis into -1000..1000 about its mean. Works on half differences so that a
// range as wide as the whole double range (-1e308..1e308) cannot overflow; halving is
// exact, so for ordinary data the result equals (v - mean) * 1000 / (max - min).
class TAxisScale {
 public:
  TAxisScale(const TAxisStats& stats, double mean) : FHalfMean(mean / 2) {
    const double halfRange = std::fabs(stats.Max / 2 - stats.Min / 2);
    FDegenerate = !(halfRange > DegenerateRange / 2);
    FScale = FDegenerate ? 2.0 : ScaledRange / halfRange;
  }
  explicit TAxisScale(const TAxisMap& map) : FHalfMean(map.HalfMean), FScale(map.Scale), FDegenerate(false) {}
  bool Degenerate() const { return FDegenerate; }
  double Scale() const { return FScale; }
  void SetScale(double scale) { FScale = scale; }
  TAxisMap Map(const TAxisStats& stats) const { return {stats.Min, stats.Max, FHalfMean, FScale}; }
  std::int16_t operator()(double v) const {
    const double scaled = std::clamp((v / 2 - FHalfMean) * FScale, -ScaledRange, ScaledRange);
    return static_cast<std::int16_t>(RoundHalfEven(scaled));
  }

  // operator() for a run of coordinates, into out. A value that is not finite gives some
  // value in -1000..1000.
  void Convert(std::span<const double> values, std::int16_t* out) const {
    if (std::fegetround() == FE_TONEAREST) return ConvertRounding(values, FHalfMean, FScale, out);
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = (*this)(values[i]);
  }

 private:
  // In the default rounding mode adding and taking away 1.5 * 2^52 rounds to the nearest
  // integer, halves to even, for magnitudes below 2^51; larger values stay beyond the
  // range and are held to it all the same, so rounding before holding gives what
  // operator() gives, in a loop the compiler can vectorise. The holding turns NaN into
  // -1000, so that the conversion to an integer is always defined.
  ROT3D_AVX2_CLONES static void ConvertRounding(std::span<const double> values, double halfMean, double scale,
                                                 std::int16_t* out) {
    constexpr double Shift = 6755399441055744.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double scaled = (values[i] / 2 - halfMean) * scale;
      const double rounded = (scaled + Shift) - Shift;
      const double held = std::min(ScaledRange, std::max(-ScaledRange, rounded));
      out[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(held));
    }
  }

  double FHalfMean;
  double FScale;
  bool FDegenerate;
};

// Equal aspect: every axis takes the smallest scale of the axes that have a range, the
// one of the largest range.
void EqualizeScales(std::array<TAxisScale*, 3> scales) {
  double common = 0;
  for (const TAxisScale* s : scales)
    if (!s->Degenerate()) common = common == 0 ? s->Scale() : std::min(common, s->Scale());
  if (common == 0) return;
  for (TAxisScale* s : scales) s->SetScale(common);
}

// One block of the data list as the rescaling passes read it: its items and the second
// ends of its ikLine items.
struct TBlockScan {
  std::size_t First = 0;  // the list index of the block's first item
  TDataList::TBlockView Items;
  std::span<const TDataList::TLineEnd> Lines;
};

// Calls visit(scan) for blocks first..stop-1 of the list in order.
template <class Visit>
void ForEachBlockIn(const TDataList& data, std::size_t first, std::size_t stop, Visit visit) {
  auto lines = data.LineEnds();
  const auto before = std::partition_point(lines.begin(), lines.end(), [&](const TDataList::TLineEnd& line) {
    return line.Index < first * TDataList::BlockSize;
  });
  lines = lines.subspan(static_cast<std::size_t>(before - lines.begin()));
  for (std::size_t b = first; b < stop; ++b) {
    TBlockScan scan{b * TDataList::BlockSize, data.Block(b), {}};
    const std::size_t end = scan.First + scan.Items.X.size();
    std::size_t blockLines = 0;
    while (blockLines < lines.size() && lines[blockLines].Index < end) ++blockLines;
    scan.Lines = lines.first(blockLines);
    lines = lines.subspan(blockLines);
    visit(std::as_const(scan));
  }
}

// Calls visit(scan) for each block of the list in order.
template <class Visit>
void ForEachBlock(const TDataList& data, Visit visit) {
  ForEachBlockIn(data, 0, data.BlockCount(), visit);
}

// The runs a pass over the list is split into with `threads` threads (0: the machine's),
// as the data layer splits a picture: a list too short for two runs is one.
int PartsOf(const TDataList& data, int threads) { return TDataLayer::PartsFor(data.Size(), 0, threads); }

// Calls visit(part, scan) for each block of the list, the blocks split into `parts` runs
// of consecutive blocks that run at the same time; each run visits its blocks in order.
template <class Visit>
void ForEachBlockOnThreads(const TDataList& data, int parts, Visit visit) {
  const std::size_t blocks = data.BlockCount();
  const std::size_t perPart = (blocks + static_cast<std::size_t>(parts) - 1) / static_cast<std::size_t>(parts);
  const auto run = [&](int part) {
    const std::size_t first = std::min(blocks, static_cast<std::size_t>(part) * perPart);
    ForEachBlockIn(data, first, std::min(blocks, first + perPart), [&](const TBlockScan& scan) { visit(part, scan); });
  };
  if (parts == 1)
    run(0);
  else
    platform::TThreadPool::Shared().Run(parts, run);
}

constexpr std::array<std::uint8_t, 5> DrawKinds = {0, dkMark, dkLineTo, 0, dkMoveTo};  // by TItemKind

// The ColorTable index of each item's colour, asked for in item order: the first entry
// 0..L that holds the colour, else the colour is stored as entry L + 1 while there is
// room, else the index is 31. Once given, a colour's index never changes within one
// rescaling (entries 0..L are never rewritten), so recent answers are kept.
class TColorIndex {
 public:
  explicit TColorIndex(std::array<TColor, 32>& table) : FTable(table) {}

  int operator()(TColor color) {
    TSlot& slot = FSlots[(static_cast<std::uint32_t>(color) * 0x9E3779B1u) >> 27];
    if (slot.Color != color) slot = {color, Find(color)};
    return slot.Index;
  }

 private:
  struct TSlot {  // every slot starts with a true answer: black is entry 0
    TColor Color = clBlack;
    int Index = 0;
  };

  int Find(TColor color) {
    const auto end = FTable.begin() + FLast + 1;
    const auto found = std::find(FTable.begin(), end, color);
    if (found != end) return static_cast<int>(found - FTable.begin());
    if (FLast < LastColor) FTable[++FLast] = color;
    return FLast;
  }

  std::array<TColor, 32>& FTable;
  int FLast = FirstFreeColor - 1;
  std::array<TSlot, 32> FSlots{};
};

// Pass one: the statistics of each axis over the scalable items, and their number.
struct TListStats {
  TAxisStats X, Y, Z;
  std::size_t Scalable = 0;
};

// Sets scalable[i] to 1 for each item that takes part in scaling (finite coordinates, and
// for a line a finite second end as well), else 0, and widens the statistics' ranges by
// them. The runs of blocks are widened apart and then in list order; the order of
// widening does not matter: equal values differ at most in the sign of a zero, which
// changes no scaled coordinate.
void AddRanges(const TDataList& data, std::span<std::uint8_t> scalable, std::array<TAxisStats, 3>& axes,
               int threads) {
  const int parts = PartsOf(data, threads);
  std::vector<std::array<TAxisStats, 3>> ranges(static_cast<std::size_t>(parts));
  ForEachBlockOnThreads(data, parts, [&](int part, const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    std::uint8_t* const takesPart = scalable.data() + scan.First;
    for (std::size_t i = 0; i < items.X.size(); ++i) takesPart[i] = IsFinite(items.X[i], items.Y[i], items.Z[i]);
    for (const auto& line : scan.Lines) takesPart[line.Index - scan.First] &= IsFinite(line.X2, line.Y2, line.Z2);

    std::array<TAxisStats, 3> block = ranges[static_cast<std::size_t>(part)];  // kept in registers
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      const bool takes = takesPart[i];
      Add(block[0], items.X[i], takes);
      Add(block[1], items.Y[i], takes);
      Add(block[2], items.Z[i], takes);
    }
    for (const auto& line : scan.Lines) {
      if (!takesPart[line.Index - scan.First]) continue;
      Widen(block[0], line.X2);
      Widen(block[1], line.Y2);
      Widen(block[2], line.Z2);
    }
    ranges[static_cast<std::size_t>(part)] = block;
  });
  for (const auto& range : ranges)
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (range[axis].Min < axes[axis].Min) axes[axis].Min = range[axis].Min;
      if (range[axis].Max > axes[axis].Max) axes[axis].Max = range[axis].Max;
    }
}

// Adds the scalable items to the statistics: their ranges on up to `threads` threads, and
// their sums on the caller's thread in list order, so that every count of threads gives
// the same doubles.
void AddStatistics(const TDataList& data, std::span<std::uint8_t> scalable, TListStats& stats, int threads) {
  std::array<TAxisStats, 3> axes = {stats.X, stats.Y, stats.Z};
  AddRanges(data, scalable, axes, threads);
  TListStats sums = stats;  // a local copy the compiler keeps in registers
  ForEachBlock(data, [&](const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    const std::uint8_t* const takesPart = scalable.data() + scan.First;
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      const bool part = takesPart[i];
      sums.Scalable += part;
      sums.X.Sum += part ? items.X[i] : 0.0;  // adding +0 leaves a sum that starts at +0 as it is
      sums.Y.Sum += part ? items.Y[i] : 0.0;
      sums.Z.Sum += part ? items.Z[i] : 0.0;
    }
  });
  stats = {{axes[0].Min, axes[0].Max, sums.X.Sum}, {axes[1].Min, axes[1].Max, sums.Y.Sum},
           {axes[2].Min, axes[2].Max, sums.Z.Sum}, sums.Scalable};
}

using TAxisValues = std::span<const double> TDataList::TBlockView::*;
constexpr std::array<TAxisValues, 3> AxisValues = {&TDataList::TBlockView::X, &TDataList::TBlockView::Y,
                                                   &TDataList::TBlockView::Z};

// The mean of one coordinate over `count` scalable items, unless the plain sum overflows:
// then the terms are divided by the count first (AddMeanTerms), which keeps every partial
// sum within the range.
bool PlainMeanFits(const TAxisStats& stats, std::size_t count) {
  return count == 0 || std::isfinite(stats.Sum / static_cast<double>(count));
}
double PlainMean(const TAxisStats& stats, std::size_t count) {
  return count == 0 ? 0 : stats.Sum / static_cast<double>(count);
}
void AddMeanTerms(const TDataList& data, std::span<const std::uint8_t> scalable, std::size_t count, TAxisValues axis,
                  double& mean) {
  ForEachBlock(data, [&](const TBlockScan& scan) {
    const std::span<const double> values = scan.Items.*axis;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (scalable[scan.First + i]) mean += values[i] / static_cast<double>(count);
  });
}

// The maps of the three axes for statistics and means. A mean is held to its axis's range
// (rounding may carry it just beyond); an axis without items keeps its mean of 0.
std::array<TAxisMap, 3> MapsOf(const std::array<TAxisStats, 3>& stats, const std::array<double, 3>& means,
                              TAspect aspect) {
  const auto scale = [&](std::size_t axis) {
    const TAxisStats& s = stats[axis];
    return TAxisScale(s, s.Min <= s.Max ? std::clamp(means[axis], s.Min, s.Max) : means[axis]);
  };
  std::array<TAxisScale, 3> scales = {scale(0), scale(1), scale(2)};
  if (aspect == TAspect::asEqual) EqualizeScales({&scales[0], &scales[1], &scales[2]});
  return {scales[0].Map(stats[0]), scales[1].Map(stats[1]), scales[2].Map(stats[2])};
}

// The item arrays that pass two writes, one item for each of the list's.
struct TItemOutput {
  std::int16_t *X, *Y, *Z;
  std::uint8_t *Flags, *Mark;  // Flags holds pass one's scalable marks on the way in
};

// Pass two: conversion, block by block: the coordinates and marks on up to `threads`
// threads, the colours on the caller's thread in item order, as TColorIndex asks. An item
// that cannot be scaled stays at the origin with no draw kind and no colour, so it is kept
// but never drawn. Returns whether an item has its own colour.
bool ConvertItems(const TDataList& data, const std::array<TAxisMap, 3>& maps, TColorIndex& colorIndex,
                  TItemOutput out, int threads) {
  const TAxisScale scaleX(maps[0]), scaleY(maps[1]), scaleZ(maps[2]);
  // The rounding mode is each thread's own: a caller's other mode keeps the work on its thread.
  const int parts = std::fegetround() == FE_TONEAREST ? PartsOf(data, threads) : 1;
  ForEachBlockOnThreads(data, parts, [&](int, const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    std::int16_t* const x = out.X + scan.First;
    std::int16_t* const y = out.Y + scan.First;
    std::int16_t* const z = out.Z + scan.First;
    const std::uint8_t* const flags = out.Flags + scan.First;
    std::uint8_t* const marks = out.Mark + scan.First;
    scaleX.Convert(items.X, x);
    scaleY.Convert(items.Y, y);
    scaleZ.Convert(items.Z, z);
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      if (!flags[i]) x[i] = y[i] = z[i] = 0;
      marks[i] = flags[i] && (items.Kind[i] & ItemKindMask) == ikMark ? items.Mark[i] : std::uint8_t{0};
    }
  });
  bool ownColors = false;
  ForEachBlock(data, [&](const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    std::uint8_t* const flags = out.Flags + scan.First;
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      if (!flags[i]) continue;
      const bool own = items.Kind[i] & ikOwnColor;
      ownColors |= own;
      flags[i] = static_cast<std::uint8_t>((own ? OwnColorFlag : colorIndex(items.Color[i])) |
                                           DrawKinds[items.Kind[i] & ItemKindMask]);
    }
  });
  return ownColors;
}

// The list's colour columns, held for the pictures, when an item has its own colour.
void HoldOwnColors(const TDataList& data, std::vector<std::shared_ptr<const TDataList::TColorColumn>>& columns,
                   std::vector<const TColor*>& colors) {
  static_assert(TDataList::BlockSize == OwnColorBlock);
  for (std::size_t b = 0; b < data.BlockCount(); ++b) {
    columns.push_back(data.SharedColors(b));
    colors.push_back(columns.back()->data());
  }
}

}  // namespace

void TRot3D::MakeVisible() {
  RefuseItemsOnly("MakeVisible");
  PrepareItemArrays();
  TListStats stats;
  AddStatistics(FData, FItemFlags, stats, ThreadCount());
  const std::array<TAxisStats, 3> axes = {stats.X, stats.Y, stats.Z};
  std::array<double, 3> means{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (PlainMeanFits(axes[axis], stats.Scalable))
      means[axis] = PlainMean(axes[axis], stats.Scalable);
    else
      AddMeanTerms(FData, FItemFlags, stats.Scalable, AxisValues[axis], means[axis]);
  }
  ConvertItemArrays(MapsOf(axes, means, FAspect));
}

void TRot3D::MakeVisible(const std::array<TAxisMap, 3>& maps) {
  RefuseItemsOnly("MakeVisible");
  PrepareItemArrays();
  TListStats ignored;
  AddStatistics(FData, FItemFlags, ignored, ThreadCount());
  ConvertItemArrays(maps);
}

// The items' own colours stay with FOwnColorColumns, which share the list's colour columns.
void TRot3D::MakeItemsOnly() {
  MakeVisible();
  FData = TDataList();
  FItemsOnly = true;
}

// Item arrays of the list's length.
void TRot3D::PrepareItemArrays() {
  const std::size_t n = FData.Size();
  FOwnColorColumns.clear();
  FOwnColors.clear();
  FDragSubset.Release();
  if (FItemX.size() != n) {
    // The old arrays go first: should an allocation fail, the chart is left with empty
    // arrays rather than arrays of different lengths.
    FItemCount = 0;
    for (auto* coordinates : {&FItemX, &FItemY, &FItemZ}) *coordinates = std::vector<std::int16_t>();
    for (auto* bytes : {&FItemFlags, &FItemMark}) *bytes = std::vector<std::uint8_t>();
    for (auto* coordinates : {&FItemX, &FItemY, &FItemZ}) *coordinates = std::vector<std::int16_t>(n);
    for (auto* bytes : {&FItemFlags, &FItemMark}) *bytes = std::vector<std::uint8_t>(n);
  }
  FItemCount = n;
}

void TRot3D::ConvertItemArrays(const std::array<TAxisMap, 3>& maps) {
  FAxisMaps = maps;
  CalcBoxCorners();
  TColorIndex colorIndex(FColorTable);
  TItemOutput out{FItemX.data(), FItemY.data(), FItemZ.data(), FItemFlags.data(), FItemMark.data()};
  if (ConvertItems(FData, maps, colorIndex, out, ThreadCount())) HoldOwnColors(FData, FOwnColorColumns, FOwnColors);
}

// ---- A list in pieces ----

void TDataExtent::Add(const TDataList& piece) {
  FScratch.resize(piece.Size());
  TListStats stats{FAxes[0], FAxes[1], FAxes[2], FScalable};
  AddStatistics(piece, FScratch, stats, 1);
  FAxes = {stats.X, stats.Y, stats.Z};
  FScalable = stats.Scalable;
}

bool TDataExtent::NeedsMeanPass() const {
  return !FMeansPassed && std::any_of(FAxes.begin(), FAxes.end(),
                                      [&](const TAxisStats& axis) { return !PlainMeanFits(axis, FScalable); });
}

void TDataExtent::AddToMeans(const TDataList& piece) {
  FScratch.resize(piece.Size());
  TListStats ignored;
  AddStatistics(piece, FScratch, ignored, 1);
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (!PlainMeanFits(FAxes[axis], FScalable)) AddMeanTerms(piece, FScratch, FScalable, AxisValues[axis], FMeans[axis]);
  FMeansPassed = true;
}

std::array<TAxisMap, 3> TDataExtent::AxisMaps(TAspect aspect) const {
  std::array<double, 3> means{};
  for (std::size_t axis = 0; axis < 3; ++axis)
    means[axis] = PlainMeanFits(FAxes[axis], FScalable) ? PlainMean(FAxes[axis], FScalable) : FMeans[axis];
  return MapsOf(FAxes, means, aspect);
}

TDataExtent TDataExtent::OfRanges(const std::array<std::array<double, 2>, 3>& ranges) {
  TDataExtent extent;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const auto [low, high] = ranges[axis];
    if (!(std::isfinite(low) && std::isfinite(high) && low <= high))
      throw std::invalid_argument("extent: a range from a low to a high finite value expected for " +
                                  std::string(1, static_cast<char>('x' + axis)));
    extent.FAxes[axis] = {low, high, low / 2 + high / 2};
  }
  extent.FScalable = 1;  // the sums are the middles
  return extent;
}

std::array<double, TDataExtent::ValueCount> TDataExtent::Values() const {
  std::array<double, ValueCount> values{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    values[4 * axis] = FAxes[axis].Min;
    values[4 * axis + 1] = FAxes[axis].Max;
    values[4 * axis + 2] = FAxes[axis].Sum;
    values[4 * axis + 3] = FMeans[axis];
  }
  values[12] = static_cast<double>(FScalable);
  values[13] = FMeansPassed ? 1 : 0;
  return values;
}

TDataExtent TDataExtent::FromValues(std::span<const double, ValueCount> values) {
  TDataExtent extent;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    extent.FAxes[axis] = {values[4 * axis], values[4 * axis + 1], values[4 * axis + 2]};
    extent.FMeans[axis] = values[4 * axis + 3];
  }
  if (!(values[12] >= 0 && values[12] <= 9.007199254740992e15) || values[12] != std::floor(values[12]))
    throw std::invalid_argument("extent: the count of items is not a whole number of 0 or more");
  extent.FScalable = static_cast<std::size_t>(values[12]);
  extent.FMeansPassed = values[13] != 0;
  return extent;
}

class TPieceScaler::TImpl {
 public:
  TImpl(const std::array<TAxisMap, 3>& maps, std::array<TColor, 32>& table) : Maps(maps), ColorIndex(table) {}
  std::array<TAxisMap, 3> Maps;
  TColorIndex ColorIndex;
};

TPieceScaler::TPieceScaler(const std::array<TAxisMap, 3>& maps, const std::array<TColor, 32>& colorTable)
    : FColorTable(colorTable), FImpl(std::make_unique<TImpl>(maps, FColorTable)) {}

TPieceScaler::~TPieceScaler() = default;

void TPieceScaler::Scale(const TDataList& piece, TPieceItems& items) {
  const std::size_t n = piece.Size();
  for (auto* coordinates : {&items.X, &items.Y, &items.Z}) coordinates->resize(n);
  for (auto* bytes : {&items.Flags, &items.Mark}) bytes->resize(n);
  items.OwnColorColumns.clear();
  items.OwnColors.clear();
  TListStats ignored;
  AddStatistics(piece, items.Flags, ignored, 1);
  TItemOutput out{items.X.data(), items.Y.data(), items.Z.data(), items.Flags.data(), items.Mark.data()};
  if (ConvertItems(piece, FImpl->Maps, FImpl->ColorIndex, out, 1))
    HoldOwnColors(piece, items.OwnColorColumns, items.OwnColors);
}

TDataLayerState TPieceItems::State(TDataLayerState view, const std::array<TColor, 32>& colorTable) const {
  view.ItemX = X;
  view.ItemY = Y;
  view.ItemZ = Z;
  view.ItemFlags = Flags;
  view.ItemMark = Mark;
  view.ColorTable = colorTable;
  view.OwnColors = OwnColors;
  return view;
}

}  // namespace rot3d
