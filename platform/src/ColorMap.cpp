#include <rot3d/platform/ColorMap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ColorMapTables.h"
#include <rot3d/platform/Avx2Clones.h>
#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

namespace rot3d::platform {
namespace {

constexpr std::pair<std::string_view, const TColorMapTable*> Maps[] = {
    {"viridis", &ViridisTable}, {"plasma", &PlasmaTable}, {"inferno", &InfernoTable},
    {"magma", &MagmaTable},     {"cividis", &CividisTable}, {"turbo", &TurboTable},
    {"greys", &GreysTable},     {"coolwarm", &CoolwarmTable}, {"rdbu", &RdbuTable},
};

constexpr std::string_view Reversed = "_r";

constexpr int LastEntry = TColorMap::Entries - 1;
// A scale's table holds the map's entries and after them its Bad colour.
constexpr int BadEntry = TColorMap::Entries;
// Values a scale colours at a time, through buffers on the stack.
constexpr std::size_t ChunkValues = 512;

// A position scaled to 0..Entries along the map, held to 0..LastEntry and truncated to
// the entry it falls in; NaN takes `nan`. Comparisons alone, which NaN fails, so that the
// loops over it are vectorised.
int HeldEntry(double scaled, int nan) {
  const double held = scaled > 0 ? (scaled < LastEntry ? scaled : LastEntry) : scaled == scaled ? 0 : nan;
  return static_cast<int>(held);
}

// The entries of count positions (value - origin) * scale, NaN BadEntry, into entries.
ROT3D_AVX2_CLONES void LinearEntries(const double* values, std::ptrdiff_t stride, std::size_t count, double origin,
                                     double scale, std::int32_t* entries) {
  for (std::size_t i = 0; i < count; ++i) {
    const double value = values[static_cast<std::ptrdiff_t>(i) * stride];
    entries[i] = HeldEntry((value - origin) * scale * TColorMap::Entries, BadEntry);
  }
}

// A scale whose range is one value: entry 0, NaN BadEntry.
void PlacedEntries(const double* values, std::ptrdiff_t stride, std::size_t count, std::int32_t* entries) {
  for (std::size_t i = 0; i < count; ++i) {
    const double value = values[static_cast<std::ptrdiff_t>(i) * stride];
    entries[i] = value == value ? 0 : BadEntry;
  }
}

// log10 of the values above 0, NaN for the others.
void Logarithms(const double* values, std::ptrdiff_t stride, std::size_t count, double* logs) {
  for (std::size_t i = 0; i < count; ++i) {
    const double value = values[static_cast<std::ptrdiff_t>(i) * stride];
    logs[i] = value > 0 ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
  }
}

// The lowest and highest of the values, NaN passed over (it fails both comparisons), in
// independent lanes that the compiler turns into vector minima and maxima.
ROT3D_AVX2_CLONES std::array<double, 2> Extremes(const double* values, std::ptrdiff_t stride, std::size_t count) {
  constexpr std::size_t Lanes = 8;
  std::array<double, Lanes> low, high;
  low.fill(HUGE_VAL);
  high.fill(-HUGE_VAL);
  std::size_t i = 0;
  for (; i + Lanes <= count; i += Lanes)
    for (std::size_t j = 0; j < Lanes; ++j) {
      const double value = values[static_cast<std::ptrdiff_t>(i + j) * stride];
      low[j] = value < low[j] ? value : low[j];
      high[j] = value > high[j] ? value : high[j];
    }
  for (std::size_t j = 0; i < count; ++i, ++j) {
    const double value = values[static_cast<std::ptrdiff_t>(i) * stride];
    low[j] = value < low[j] ? value : low[j];
    high[j] = value > high[j] ? value : high[j];
  }
  return {*std::min_element(low.begin(), low.end()), *std::max_element(high.begin(), high.end())};
}

// The range of the values that count, one at a time.
std::array<double, 2> CountedExtremes(const double* values, std::ptrdiff_t stride, std::size_t count, bool log) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = values[static_cast<std::ptrdiff_t>(i) * stride];
    if (!std::isfinite(v) || (log && !(v > 0))) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  return {low, high};
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

const TColorMapTable* TableNamed(std::string_view name) {
  for (const auto& [mapName, table] : Maps)
    if (name == mapName) return table;
  return nullptr;
}

}  // namespace

TColorMap::TColorMap(std::string_view name) : FName(Lower(name)) {
  std::string_view base = FName;
  const bool reversed = base.ends_with(Reversed);
  if (reversed) base.remove_suffix(Reversed.size());
  const TColorMapTable* table = TableNamed(base);
  if (!table) {
    std::vector<std::string> names = Names();
    for (const std::string& n : Names()) names.push_back(n + std::string(Reversed));
    const std::string nearest = NearestName(FName, names);
    std::string message = "unknown colour map \"";
    message += EscapeControls(name.substr(0, 64));
    message += nearest.empty() ? "\"; the maps are " + JoinNames(Names()) + ", each also with _r"
                               : "\"; did you mean " + nearest + "?";
    throw EColorMapName(message);
  }
  std::transform(table->begin(), table->end(), FColors.begin(), ColorOfRgb);
  if (reversed) std::reverse(FColors.begin(), FColors.end());
}

std::vector<std::string> TColorMap::Names() {
  std::vector<std::string> names;
  for (const auto& map : Maps) names.emplace_back(map.first);
  return names;
}

int TColorMap::IndexOf(double t) { return HeldEntry(t * Entries, 0); }

TColorScale::TColorScale(TColorMap map, double low, double high, bool log, TColor bad)
    : FMap(std::move(map)), FLow(std::min(low, high)), FHigh(std::max(low, high)), FLog(log), FBad(bad) {
  if (!std::isfinite(FLow) || !std::isfinite(FHigh))
    throw std::invalid_argument("colour range: " + ShortestText(low) + ".." + ShortestText(high) + " is not finite");
  if (log && !(FLow > 0))
    throw std::invalid_argument("colour range: a logarithmic scale needs values above 0, not " + ShortestText(FLow) +
                                ".." + ShortestText(FHigh));
  const double lo = log ? std::log10(FLow) : FLow;
  const double hi = log ? std::log10(FHigh) : FHigh;
  FOrigin = lo;
  // A range of one value, or one too narrow to divide by, puts everything at 0.
  const double width = hi - lo;
  FScale = width > 0 && std::isfinite(1 / width) ? 1 / width : 0;
}

double TColorScale::Position(double value) const {
  if (FLog) {
    if (!(value > 0)) return std::numeric_limits<double>::quiet_NaN();
    value = std::log10(value);
  }
  const double t = (value - FOrigin) * FScale;
  return FScale == 0 && value == value ? 0 : t;
}

void TColorScale::Colors(const double* values, std::ptrdiff_t stride, std::size_t count, TColor* colors) const {
  std::array<TColor, TColorMap::Entries + 1> table;
  std::copy(FMap.Table().begin(), FMap.Table().end(), table.begin());
  table[BadEntry] = FBad;
  std::array<double, ChunkValues> logs;
  std::array<std::int32_t, ChunkValues> entries;
  for (std::size_t first = 0; first < count; first += ChunkValues) {
    const std::size_t n = std::min(ChunkValues, count - first);
    const double* from = values + static_cast<std::ptrdiff_t>(first) * stride;
    std::ptrdiff_t step = stride;
    if (FLog) {
      Logarithms(from, stride, n, logs.data());
      from = logs.data(), step = 1;
    }
    if (FScale == 0) {
      PlacedEntries(from, step, n, entries.data());
    } else {
      LinearEntries(from, step, n, FOrigin, FScale, entries.data());
    }
    for (std::size_t i = 0; i < n; ++i) colors[first + i] = table[static_cast<std::size_t>(entries[i])];
  }
}

// The extremes of all values first: when both are finite (and above 0 for log), every
// value counts that lies between them, and the rare rest is counted one at a time.
std::array<double, 2> TColorScale::RangeOf(const double* values, std::ptrdiff_t stride, std::size_t count, bool log) {
  std::array<double, 2> range = Extremes(values, stride, count);
  const auto& [low, high] = range;
  if (!std::isfinite(low) || !std::isfinite(high) || (log && !(low > 0)))
    range = CountedExtremes(values, stride, count, log);
  if (low > high) return {log ? 1.0 : 0.0, log ? 10.0 : 1.0};
  return {low + 0.0, high + 0.0};  // -0 + 0 is +0
}

}  // namespace rot3d::platform
