/*
 * Hands out palette colours to class values in the order they first appear, and counts rows as it
 * goes. Each ColorOf call counts one row; Entries and Warning just read what those calls gathered.
 * Once the palette is used up, rows of new values share OtherClassColor and a single counter.
 */
#include "ClassLegend.h"

#include <rot3d/data/ClassColors.h>

namespace rot3d::data {

namespace {

// Swaps the outer two bytes and keeps the middle one: 0x1F77B4 becomes 0xB4771F.
constexpr TColor FromRgb(std::uint32_t rgb) {
  return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

}  // namespace

const std::array<TColor, MaxClasses> ClassPalette = {
    FromRgb(0x1F77B4), FromRgb(0xD62728), FromRgb(0x2CA02C), FromRgb(0xFF7F0E),
    FromRgb(0x9467BD), FromRgb(0x17BECF), FromRgb(0x8C564B), FromRgb(0xE377C2),
    FromRgb(0xBCBD22), FromRgb(0x393B79), FromRgb(0xAD494A), FromRgb(0x637939),
    FromRgb(0x7B4173), FromRgb(0xFF9896), FromRgb(0x98DF8A), FromRgb(0xAEC7E8)};

TColor TClassLegend::ColorOf(std::string_view value) {
  // The bound check covers the empty legend, where FLastHit is 0 but no entry exists.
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
    // Taken before the push, the size is the index the new entry will have.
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
