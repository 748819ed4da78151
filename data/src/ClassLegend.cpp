/*
 * Gives every point of a load its class colour, or its colour by value, although neither is known
 * until the last row is read. ColorOf therefore hands out provisional colours, which are indexes
 * into FEntries, or stores one number a point when colouring by value. Absorb joins the legend of
 * a later stretch of points to this one, and Recolor then replaces the provisional colours with
 * final ones. So each ColorOf and Absorb call has to come before Recolor. MergedLegend does the
 * same ranking for legends that are already finished.
 */
#include "ClassLegend.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include <rot3d/data/ClassColors.h>
#include <rot3d/platform/ColorText.h>
#include <rot3d/platform/Text.h>

#include "Numbers.h"

namespace rot3d::data {

using platform::ColorOfRgb;

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Natural order: runs of digits compare by their number (leading zeros aside), the rest
// character by character; texts equal so compare as plain text.
bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Passes over leading zeros but keeps a run's last digit, so "007" gives "7" and "000" gives
      // "0"; k ends behind the run.
      const auto run = [](std::string_view s, std::size_t& k) {
        while (k < s.size() && s[k] == '0' && k + 1 < s.size() && IsDigit(s[k + 1])) ++k;
        const std::size_t from = k;
        while (k < s.size() && IsDigit(s[k])) ++k;
        return s.substr(from, k - from);
      };
      const std::string_view x = run(a, i), y = run(b, j);
      // Without leading zeros the longer run is the larger number, so runs of any length compare
      // without conversion or overflow: "9" before "10".
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i, ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // Reached by texts that differ at most in leading zeros, such as "a02" and "a2"; plain order
  // keeps distinct values from tying.
  return a < b;
}

// The entries' order: numbers by value when every value is one, else natural order.
std::vector<std::size_t> SortedOrder(const std::vector<TClassEntry>& entries, bool decimalComma) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<double> numbers(entries.size());
  bool allNumbers = true;
  // NaN counts as no number here, since it has no place in an order by value and would break the
  // sort's comparison.
  for (std::size_t i = 0; i < entries.size(); ++i)
    allNumbers = allNumbers && ParseNumber(entries[i].Value, decimalComma, numbers[i]) == TNumberStatus::Ok &&
                 !std::isnan(numbers[i]);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Equal numbers written differently, such as "1" and "1.0", fall through to natural order.
    if (allNumbers && numbers[a] != numbers[b]) return numbers[a] < numbers[b];
    return NaturalLess(entries[a].Value, entries[b].Value);
  });
  return order;
}

}  // namespace

const std::array<TColor, MaxClasses> ClassPalette = {
    ColorOfRgb(0x1F77B4), ColorOfRgb(0xD62728), ColorOfRgb(0x2CA02C), ColorOfRgb(0xFF7F0E),
    ColorOfRgb(0x9467BD), ColorOfRgb(0x17BECF), ColorOfRgb(0x8C564B), ColorOfRgb(0xE377C2),
    ColorOfRgb(0xBCBD22), ColorOfRgb(0x393B79), ColorOfRgb(0xAD494A), ColorOfRgb(0x637939),
    ColorOfRgb(0x7B4173), ColorOfRgb(0xFF9896), ColorOfRgb(0x98DF8A), ColorOfRgb(0xAEC7E8)};

// Rank 16 gives 0.5, rank 17 gives 1.118034 and so 0.118034, rank 18 gives 0.736068.
TColor ClassColor(std::size_t rank) {
  if (rank < MaxClasses) return ClassPalette[rank];
  static const platform::TColorMap turbo("turbo");
  const double step = 0.5 + 0.618034 * static_cast<double>(rank - MaxClasses);
  return turbo.At(step - std::floor(step));
}

std::vector<TClassEntry> MergedLegend(std::span<const std::vector<TClassEntry>> legends, bool decimalComma) {
  std::vector<TClassEntry> all;
  std::unordered_map<std::string_view, std::size_t> at;
  for (const std::vector<TClassEntry>& legend : legends)
    for (const TClassEntry& entry : legend) {
      // The keys view the strings of the input legends, not those of `all`, whose entries move
      // when it grows.
      const auto [it, added] = at.try_emplace(entry.Value, all.size());
      if (added)
        all.push_back(entry);
      else
        all[it->second].Count += entry.Count;
    }
  const std::vector<std::size_t> order = SortedOrder(all, decimalComma);
  std::vector<TClassEntry> merged;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    merged.push_back(all[order[rank]]);
    // An entry arrives with the colour of its rank in its own legend, which may differ from its
    // rank among all values.
    merged.back().Color = ClassColor(rank);
  }
  return merged;
}

// A map that does not exist, or a given range a logarithmic scale cannot take, is refused
// here, before anything is read.
TClassLegend::TClassLegend(const TReadOptions& options)
    : FValueColors(options.ValueColors), FDecimalComma(options.DecimalComma) {
  if (!FValueColors) return;
  const platform::TColorMap map(FValueColors->Map);
  if (FValueColors->Range) FScale = platform::TColorScale(map, (*FValueColors->Range)[0], (*FValueColors->Range)[1], FValueColors->Log);
}

// In value mode the result is a mere placeholder and the number's position in FValues ties it to
// its point, so calls must come once a point, in point order.
TColor TClassLegend::ColorOf(std::string_view value) {
  if (FValueColors) {
    double number = std::numeric_limits<double>::quiet_NaN();
    if (ParseNumber(value, FDecimalComma, number) != TNumberStatus::Ok) {
      number = std::numeric_limits<double>::quiet_NaN();
      ++FNotNumbers;
    }
    FValues.push_back(number);
    return 0;
  }
  // Rows of one class often follow each other, so the last entry found is tried before the linear
  // scan.
  if (FLastHit < FEntries.size() && FEntries[FLastHit].Value == value) {
    ++FEntries[FLastHit].Count;
    return static_cast<TColor>(FLastHit);
  }
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    if (FEntries[i].Value != value) continue;
    FLastHit = i;
    ++FEntries[i].Count;
    return static_cast<TColor>(i);
  }
  FLastHit = FEntries.size();
  FEntries.push_back({std::string(value), 0, 1});
  return static_cast<TColor>(FLastHit);
}

// `later` must hold the points that follow this legend's, as its numbers are appended. The result
// translates its provisional colours: with a, b here and b, c there it is 1, 2.
std::vector<TColor> TClassLegend::Absorb(TClassLegend&& later) {
  FValues.insert(FValues.end(), later.FValues.begin(), later.FValues.end());
  FNotNumbers += later.FNotNumbers;
  std::vector<TColor> here;
  for (TClassEntry& entry : later.FEntries) {
    const auto known = std::find_if(FEntries.begin(), FEntries.end(),
                                    [&](const TClassEntry& e) { return e.Value == entry.Value; });
    // Taken before the push_back, which may invalidate `known`; for a new value it is the old
    // size, the index the entry is about to get.
    here.push_back(static_cast<TColor>(known - FEntries.begin()));
    if (known == FEntries.end())
      FEntries.push_back(std::move(entry));
    else
      known->Count += entry.Count;
  }
  return here;
}

// FEntries keeps its order because provisional colours index it. With b read before a, FFinal[1]
// gets the first colour and FFinal[0] the second.
void TClassLegend::Sort() {
  const std::vector<std::size_t> order = SortedOrder(FEntries, FDecimalComma);
  FFinal.assign(FEntries.size(), 0);
  FSorted.clear();
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    TClassEntry entry = FEntries[order[rank]];
    entry.Color = FFinal[order[rank]] = ClassColor(rank);
    FSorted.push_back(std::move(entry));
  }
}

void TClassLegend::Recolor(TPointWriter& writer) {
  if (FValueColors) {
    const auto range =
        FValueColors->Range.value_or(platform::TColorScale::RangeOf(FValues.data(), 1, FValues.size(), FValueColors->Log));
    FScale = platform::TColorScale(platform::TColorMap(FValueColors->Map), range[0], range[1], FValueColors->Log);
    std::size_t next = 0;
    // Relies on the writer visiting the points in the order in which their numbers were stored.
    writer.Recolor([&](TColor) { return (*FScale)(FValues[next++]); });
    if (!FValueColors->KeepValues) FValues = {};
    return;
  }
  // Without entries no point carries an index into FFinal, so the colours stay as they are.
  if (FEntries.empty()) return;
  Sort();
  writer.Recolor([&](TColor provisional) { return FFinal[static_cast<std::size_t>(provisional)]; });
}

std::optional<std::string> TClassLegend::Warning() const {
  if (!FNotNumbers) return std::nullopt;
  return platform::CountText(FNotNumbers, "value of the colour column is no number: that point is",
                             "values of the colour column are no numbers: those points are") +
         " drawn light grey";
}

}  // namespace rot3d::data
