/*
 * Turns the columns the options ask for into 1-based column numbers, with 0 in an axis slot
 * meaning not chosen yet. ChooseColumns resolves the explicit choices first through TChooser,
 * noting them in a list of taken columns (a colour column of numbers aside), and only then fills
 * unset axes from the numeric columns left. That order matters: a default picked early could take
 * a column that a later option names. Failed lookups end in an EDataError at the source's place,
 * worded with the list helpers here.
 */
#include "ColumnChoice.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "Messages.h"

namespace rot3d::data {

namespace {

// Compares byte by byte; strings of different lengths are unequal. The casts are needed because
// tolower is undefined for a negative char, which bytes above 0x7F are where char is signed.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string NameList(const std::vector<std::string>& names) {
  // Keeps the error for a very wide header readable: 25 names give the first 20 and then an
  // ellipsis.
  constexpr std::size_t MaxListed = 20;
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < MaxListed; ++i) list += (i ? ", " : "") + Quoted(names[i]);
  if (names.size() > MaxListed) list += ", ...";
  return list;
}

std::string NumberList(const std::vector<std::size_t>& numbers) {
  std::string list;
  for (std::size_t i = 0; i < numbers.size(); ++i) list += (i ? ", " : "") + std::to_string(numbers[i]);
  return list;
}

class TChooser {
 public:
  explicit TChooser(const TColumnSource& source) : FSource(source) {}

  std::size_t Explicit(const char* role, const TColumn& column) const {
    return column.IsIndex() ? ByIndex(role, column.Index()) : ByName(role, column.Name());
  }

  // The next numeric column that no option took.
  std::size_t Default(const char* role, std::vector<std::size_t>& taken) const {
    // Gathers the numeric columns passed on the way, taken or not, so that a failure can tell a
    // file without numbers from one whose numeric columns are all in use.
    std::vector<std::size_t> numeric;
    for (std::size_t c = 1; c <= FSource.NumericColumns.size(); ++c) {
      if (!FSource.NumericColumns[c - 1]) continue;
      numeric.push_back(c);
      if (std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
      taken.push_back(c);
      return c;
    }
    Fail(std::string("expected a numeric column for ") + role + ", found none left" +
         (numeric.empty() ? " (no column holds numbers)" : " (the numeric columns are " + NumberList(numeric) + ")"));
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const { throw EDataError(FSource.Place, reason); }

  std::size_t ByIndex(const char* role, std::size_t index) const {
    // With Width 0 the rows tell how many columns there are, so the number passes unchecked here.
    if (FSource.Width != 0 && index > FSource.Width)
      Fail(std::string("expected a column from 1 to ") + std::to_string(FSource.Width) + " for " + role + ", found " +
           std::to_string(index));
    return index;
  }

  std::size_t ByName(const char* role, const std::string& name) const {
    if (!FSource.Named)
      Fail(std::string("expected a column number for ") + role + ", found the name " + Quoted(name) +
           " (an array's columns have no names)");
    if (FSource.Names.empty())
      Fail(std::string("expected a column number for ") + role + ", found the name " + Quoted(name) +
           " and no header row to look it up in");
    // An exact match wins before case is ignored: with a header of `x` and `X`, asking for `X`
    // gives column 2 rather than an ambiguity.
    if (auto exact = Find(name, [&](const std::string& n) { return n == name; }, role)) return *exact;
    if (auto loose = Find(name, [&](const std::string& n) { return SameIgnoringCase(n, name); }, role)) return *loose;
    Fail(std::string("expected one of the header's names for ") + role + " (" + NameList(FSource.Names) +
         "), found " + Quoted(name));
  }

  template <class Match>
  std::optional<std::size_t> Find(const std::string& name, Match match, const char* role) const {
    std::vector<std::size_t> hits;
    for (std::size_t c = 0; c < FSource.Names.size(); ++c)
      if (match(FSource.Names[c])) hits.push_back(c + 1);
    // With `Height` and `HEIGHT` as the first two names, asking for `height` hits columns 1 and 2,
    // and nothing here could tell which is meant.
    if (hits.size() > 1)
      Fail(std::string("expected one column named ") + Quoted(name) + " for " + role + ", found columns " +
           NumberList(hits) + "; choose it by number");
    if (hits.empty()) return std::nullopt;
    return hits.front();
  }

  // Held by reference, so the source must outlive the chooser; ChooseColumns keeps the chooser
  // within one call.
  const TColumnSource& FSource;
};

}  // namespace

// With numeric columns 1, 2, 4 and 5 and only x given, as column 2, taken starts as {2}; y then
// gets 1 and z gets 4.
TColumnChoice ChooseColumns(const TReadOptions& options, const TColumnSource& source) {
  const TChooser chooser(source);
  TColumnChoice choice;
  std::vector<std::size_t> taken;
  auto pick = [&](std::size_t& slot, const char* role, const std::optional<TColumn>& column) {
    if (!column) return;
    slot = chooser.Explicit(role, *column);
    taken.push_back(slot);
  };
  pick(choice.X, "x", options.X);
  pick(choice.Y, "y", options.Y);
  pick(choice.Z, "z", options.Z);
  pick(choice.Mark, "the mark", options.Mark);
  // A colour column of numbers may be an axis as well (colour by height, say); a class
  // column is not.
  if (options.ValueColors && options.Class) {
    // Not added to taken, so an unset axis may still default to this column.
    choice.Class = chooser.Explicit("the colour", *options.Class);
  } else {
    pick(choice.Class, "the class", options.Class);
  }
  if (!choice.X) choice.X = chooser.Default("x", taken);
  if (!choice.Y) choice.Y = chooser.Default("y", taken);
  if (!choice.Z) choice.Z = chooser.Default("z", taken);
  return choice;
}

std::string DescribeColumn(const char* role, std::size_t column, const std::vector<std::string>& names) {
  std::string text = std::string(role) + " (column " + std::to_string(column);
  // A missing header, a column past the header's end or an empty name leaves the number alone.
  if (column <= names.size() && !names[column - 1].empty()) text += ", " + Quoted(names[column - 1]);
  return text + ")";
}

}  // namespace rot3d::data
