#include <rot3d/platform/ColorMap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ColorMapTables.h"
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

// Written so that NaN, failing both comparisons, gives 0.
int TColorMap::IndexOf(double t) {
  const double scaled = t * Entries;
  if (!(scaled >= 0)) return 0;
  return scaled < Entries - 1 ? static_cast<int>(scaled) : Entries - 1;
}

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

std::array<double, 2> TColorScale::RangeOf(const double* values, std::ptrdiff_t stride, std::size_t count, bool log) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = values[static_cast<std::ptrdiff_t>(i) * stride];
    if (!std::isfinite(v) || (log && !(v > 0))) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (low > high) return {log ? 1.0 : 0.0, log ? 10.0 : 1.0};
  return {low, high};
}

}  // namespace rot3d::platform
