#pragma once
// Gives each distinct value of a class column its colour, in order of first appearance,
// and counts the rows of each.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rot3d/data/Report.h>

namespace rot3d::data {

class TClassLegend {
 public:
  TColor ColorOf(std::string_view value);
  // The entries, and the Other entry last when some value had no colour of its own.
  std::vector<TClassEntry> Entries() const;
  // Set when values had to share OtherClassColor.
  std::optional<std::string> Warning() const;

 private:
  std::vector<TClassEntry> FEntries;
  std::size_t FLastHit = 0;  // rows of one class often come together
  std::uint64_t FOtherRows = 0;
};

}  // namespace rot3d::data
