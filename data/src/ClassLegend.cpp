#include "ClassLegend.h"

#include <rot3d/data/ClassColors.h>
#include <rot3d/platform/ColorText.h>

namespace rot3d::data {

using platform::ColorOfRgb;

const std::array<TColor, MaxClasses> ClassPalette = {
    ColorOfRgb(0x1F77B4), ColorOfRgb(0xD62728), ColorOfRgb(0x2CA02C), ColorOfRgb(0xFF7F0E),
    ColorOfRgb(0x9467BD), ColorOfRgb(0x17BECF), ColorOfRgb(0x8C564B), ColorOfRgb(0xE377C2),
    ColorOfRgb(0xBCBD22), ColorOfRgb(0x393B79), ColorOfRgb(0xAD494A), ColorOfRgb(0x637939),
    ColorOfRgb(0x7B4173), ColorOfRgb(0xFF9896), ColorOfRgb(0x98DF8A), ColorOfRgb(0xAEC7E8)};

TColor TClassLegend::ColorOf(std::string_view value) {
  if (FLastHit < FEntries.size() && FEntries[FLastHit].Value == value) {
    ++FEntries[FLastHit].Count;
    return FEntries[FLastHit].Color;
  }
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    if (FEntries[i].Value != value) continue;
    FLastHit = i;
    ++FEntries[i].Count;
    return FEntries[i].Color;
  }
  if (FEntries.size() < MaxClasses) {
    FLastHit = FEntries.size();
    FEntries.push_back({std::string(value), ClassPalette[FEntries.size()], 1, false});
    return FEntries.back().Color;
  }
  ++FOtherRows;
  return OtherClassColor;
}

std::vector<TClassEntry> TClassLegend::Entries() const {
  std::vector<TClassEntry> entries = FEntries;
  if (FOtherRows) entries.push_back({"", OtherClassColor, FOtherRows, true});
  return entries;
}

std::optional<std::string> TClassLegend::Warning() const {
  if (!FOtherRows) return std::nullopt;
  return "the class column has more than " + std::to_string(MaxClasses) + " distinct values: " +
         std::to_string(FOtherRows) + " rows of the values after the " + std::to_string(MaxClasses) +
         "th share one grey";
}

}  // namespace rot3d::data
