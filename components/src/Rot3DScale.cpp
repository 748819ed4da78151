// MakeVisible: the data list's items scaled into the 16-bit item arrays that every
// picture is drawn from, and their colours into ColorTable entries 16..31.
#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Avx2Clones.h>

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

// Minimum, maximum and sum of one axis over the scalable items.
struct TAxisStats {
  double Min = 1.7e308;
  double Max = -1.7e308;
  double Sum = 0;

  // Adds v when it takes part, without a branch. Adding +0 in its place leaves the sum as
  // it is: a sum that starts at +0 can never become -0.
  void Add(double v, bool takesPart) {
    Sum += takesPart ? v : 0.0;
    Min = takesPart && v < Min ? v : Min;
    Max = takesPart && v > Max ? v : Max;
  }
  void Widen(double v) {
    if (v < Min) Min = v;
    if (v > Max) Max = v;
  }
};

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

// Calls visit(scan) for each block of the list in order.
template <class Visit>
void ForEachBlock(const TDataList& data, Visit visit) {
  auto lines = data.LineEnds();
  for (std::size_t b = 0; b < data.BlockCount(); ++b) {
    TBlockScan scan{b * TDataList::BlockSize, data.Block(b), {}};
    const std::size_t end = scan.First + scan.Items.X.size();
    std::size_t blockLines = 0;
    while (blockLines < lines.size() && lines[blockLines].Index < end) ++blockLines;
    scan.Lines = lines.first(blockLines);
    lines = lines.subspan(blockLines);
    visit(std::as_const(scan));
  }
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

// Gathers the statistics and sets scalable[i] to 1 for each item that takes part in
// scaling (finite coordinates, and for a line a finite second end as well), else 0.
TListStats Statistics(const TDataList& data, std::span<std::uint8_t> scalable) {
  TListStats stats;
  ForEachBlock(data, [&](const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    std::uint8_t* const takesPart = scalable.data() + scan.First;
    for (std::size_t i = 0; i < items.X.size(); ++i) takesPart[i] = IsFinite(items.X[i], items.Y[i], items.Z[i]);
    for (const auto& line : scan.Lines) takesPart[line.Index - scan.First] &= IsFinite(line.X2, line.Y2, line.Z2);

    TListStats block = stats;  // a local copy the compiler keeps in registers
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      const bool part = takesPart[i];
      block.Scalable += part;
      block.X.Add(items.X[i], part);
      block.Y.Add(items.Y[i], part);
      block.Z.Add(items.Z[i], part);
    }
    stats = block;
    // The order of widening does not matter: equal values differ at most in the sign of
    // a zero, which changes no scaled coordinate.
    for (const auto& line : scan.Lines) {
      if (!takesPart[line.Index - scan.First]) continue;
      stats.X.Widen(line.X2);
      stats.Y.Widen(line.Y2);
      stats.Z.Widen(line.Z2);
    }
  });
  return stats;
}

// The mean of one coordinate over the scalable items. When the plain sum overflows, the
// terms are divided by the count first, which keeps every partial sum within the range.
double Mean(const TDataList& data, std::span<const std::uint8_t> scalable, const TAxisStats& stats, std::size_t count,
            std::span<const double> TDataList::TBlockView::*axis) {
  if (count == 0) return 0;
  double mean = stats.Sum / static_cast<double>(count);
  if (!std::isfinite(mean)) {
    mean = 0;
    ForEachBlock(data, [&](const TBlockScan& scan) {
      const std::span<const double> values = scan.Items.*axis;
      for (std::size_t i = 0; i < values.size(); ++i)
        if (scalable[scan.First + i]) mean += values[i] / static_cast<double>(count);
    });
  }
  return std::clamp(mean, stats.Min, stats.Max);
}

}  // namespace

void TRot3D::MakeVisible() {
  const std::size_t n = FData.Size();
  FOwnColorColumns.clear();
  FOwnColors.clear();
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

  // Pass one: statistics; until pass two ItemFlags tells which items take part.
  const TListStats stats = Statistics(FData, FItemFlags);
  const auto scale = [&](const TAxisStats& axis, std::span<const double> TDataList::TBlockView::*values) {
    return TAxisScale(axis, Mean(FData, FItemFlags, axis, stats.Scalable, values));
  };
  TAxisScale scaleX = scale(stats.X, &TDataList::TBlockView::X);
  TAxisScale scaleY = scale(stats.Y, &TDataList::TBlockView::Y);
  TAxisScale scaleZ = scale(stats.Z, &TDataList::TBlockView::Z);
  if (FAspect == TAspect::asEqual) EqualizeScales({&scaleX, &scaleY, &scaleZ});
  FAxisMaps = {scaleX.Map(stats.X), scaleY.Map(stats.Y), scaleZ.Map(stats.Z)};
  CalcBoxCorners();

  // Pass two: conversion, block by block. An item that cannot be scaled stays at the
  // origin with no draw kind and no colour, so it is kept but never drawn.
  TColorIndex colorIndex(FColorTable);
  bool ownColors = false;
  ForEachBlock(FData, [&](const TBlockScan& scan) {
    const TDataList::TBlockView& items = scan.Items;
    std::int16_t* const x = FItemX.data() + scan.First;
    std::int16_t* const y = FItemY.data() + scan.First;
    std::int16_t* const z = FItemZ.data() + scan.First;
    std::uint8_t* const flags = FItemFlags.data() + scan.First;
    std::uint8_t* const marks = FItemMark.data() + scan.First;
    scaleX.Convert(items.X, x);
    scaleY.Convert(items.Y, y);
    scaleZ.Convert(items.Z, z);
    for (std::size_t i = 0; i < items.X.size(); ++i) {
      const std::uint8_t kind = items.Kind[i] & ItemKindMask;
      if (!flags[i]) {
        x[i] = y[i] = z[i] = 0;
        marks[i] = 0;
        continue;
      }
      const bool own = items.Kind[i] & ikOwnColor;
      ownColors |= own;
      flags[i] = static_cast<std::uint8_t>((own ? OwnColorFlag : colorIndex(items.Color[i])) | DrawKinds[kind]);
      marks[i] = kind == ikMark ? items.Mark[i] : std::uint8_t{0};
    }
  });
  if (!ownColors) return;
  static_assert(TDataList::BlockSize == OwnColorBlock);
  for (std::size_t b = 0; b < FData.BlockCount(); ++b) {
    FOwnColorColumns.push_back(FData.SharedColors(b));
    FOwnColors.push_back(FOwnColorColumns.back()->data());
  }
}

}  // namespace rot3d
