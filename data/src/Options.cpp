/*
 * Turns the texts of the reading options into a checked TReadOptions, and holds the column and
 * name parsing this needs. TReadOptionTexts::Options drives it: columns go through ColumnOption to
 * TColumn::Parse, named choices through the two tables, and value colours through
 * ValueColorsOption. A text refused along the way ends as std::invalid_argument whose message
 * starts with the option's name. The same tables also turn values back into names, so both
 * directions agree.
 */
#include <rot3d/data/Options.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <rot3d/platform/ColorMap.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ThreadPool.h>

#include "Messages.h"

namespace rot3d::data {

namespace {

// The order of the rows is the order in which DelimiterNames and the error message list the names,
// and the first row is what NameOf falls back to. A new row needs the array's size raised with it.
constexpr std::array<std::pair<TDelimiter, std::string_view>, 5> DelimiterTable = {{
    {TDelimiter::Auto, "auto"},
    {TDelimiter::Comma, "comma"},
    {TDelimiter::Semicolon, "semicolon"},
    {TDelimiter::Tab, "tab"},
    {TDelimiter::Blanks, "blanks"},
}};

constexpr std::array<std::pair<THeader, std::string_view>, 3> HeaderTable = {{
    {THeader::Auto, "auto"},
    {THeader::Present, "yes"},
    {THeader::Absent, "no"},
}};

template <class T, std::size_t N>
std::string_view NameOf(const std::array<std::pair<T, std::string_view>, N>& names, T value) {
  for (const auto& [known, name] : names)
    if (known == value) return name;
  return names.front().second;
}

template <class T, std::size_t N>
std::vector<std::string> AllNames(const std::array<std::pair<T, std::string_view>, N>& names) {
  std::vector<std::string> all;
  for (const auto& [value, name] : names) all.emplace_back(name);
  return all;
}

// The match is exact and minds the case: "Comma" finds nothing.
template <class T, std::size_t N>
std::optional<T> ValueOf(const std::array<std::pair<T, std::string_view>, N>& names, std::string_view name) {
  for (const auto& [value, known] : names)
    if (known == name) return value;
  return std::nullopt;
}

// Empty text means the option was not given. A refusal by TColumn::Parse does not know which
// option it came from, so the option's name is put in front here.
std::optional<TColumn> ColumnOption(std::string_view option, const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    return TColumn::Parse(text);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string(option) + ": " + e.what());
  }
}

// Unlike a column option, empty text is refused here, as neither table has an empty name. The last
// name is split off so that the list can end in "or blanks" or "or no".
template <class T, std::size_t N>
T NamedOption(std::string_view option, const std::array<std::pair<T, std::string_view>, N>& names,
              const std::string& text) {
  if (const auto value = ValueOf(names, text)) return *value;
  std::vector<std::string> all = AllNames(names);
  const std::string last = all.back();
  all.pop_back();
  throw std::invalid_argument(std::string(option) + ": " + platform::JoinNames(all) + " or " + last +
                              " expected, not " + Quoted(text));
}

// "LO,HI": two finite numbers.
std::array<double, 2> ColorRangeOption(const std::string& text) {
  const auto comma = text.find(',');
  const std::string_view all(text);
  // Without a comma the position is npos and lo takes the whole text; hi then stays empty, which
  // refuses a single number such as "5".
  const auto lo = platform::NumberOfText<double>(all.substr(0, comma));
  const auto hi = comma == std::string::npos ? std::nullopt : platform::NumberOfText<double>(all.substr(comma + 1));
  if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi))
    throw std::invalid_argument("--color-range: two numbers LO,HI expected, not \"" + text + "\"");
  return {*lo, *hi};
}

// Without a column to colour by, the map, the range and the log flag are ignored, even when their
// texts are wrong.
std::optional<TValueColors> ValueColorsOption(const TReadOptionTexts& t) {
  if (t.ColorBy.empty()) return std::nullopt;
  TValueColors colors;
  colors.Log = t.LogColor;
  try {
    colors.Map = platform::TColorMap(t.ColorMap).Name();
  } catch (const platform::EColorMapName& e) {
    throw std::invalid_argument(std::string("--colormap: ") + e.what());
  }
  if (t.ColorRange.empty()) return colors;
  colors.Range = ColorRangeOption(t.ColorRange);
  try {
    // The scale is built and dropped at once: its constructor checks the two ends together with
    // the log setting, so a bad range is reported here under its option.
    platform::TColorScale(platform::TColorMap(colors.Map), (*colors.Range)[0], (*colors.Range)[1], colors.Log);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("--color-range: ") + e.what());
  }
  return colors;
}

}  // namespace

int TReadOptions::ReadThreads() const {
  const int machine = platform::TThreadPool::HardwareThreads();
  // On a machine with 8 threads, 0 gives 8, 3 gives 3 and 64 gives 8.
  return Threads <= 0 ? machine : std::min(Threads, machine);
}

TColumn TColumn::AtIndex(std::size_t index) {
  if (index == 0) throw std::invalid_argument("column numbers start at 1");
  TColumn column;
  column.FIndex = index;
  return column;
}

TColumn TColumn::Named(std::string name) {
  TColumn column;
  column.FName = std::move(name);
  return column;
}

TColumn TColumn::Parse(std::string_view text) {
  // all_of holds for an empty text, hence the test for one. The cast is needed because isdigit is
  // undefined for negative char values.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  if (!digits) return Named(std::string(text));
  // Eighteen digits stay below 10^18 and so fit in 64 bits. A longer text could make stoull throw
  // std::out_of_range, which ColumnOption does not catch.
  if (text.size() > 18) throw std::invalid_argument("column number " + std::string(text) + " is too large");
  return AtIndex(std::stoull(std::string(text)));
}

std::string TColumn::Describe() const { return IsIndex() ? std::to_string(FIndex) : Quoted(FName); }

std::string_view DelimiterName(TDelimiter delimiter) { return NameOf(DelimiterTable, delimiter); }
std::optional<TDelimiter> ParseDelimiter(std::string_view name) { return ValueOf(DelimiterTable, name); }
std::string_view HeaderName(THeader header) { return NameOf(HeaderTable, header); }
std::optional<THeader> ParseHeader(std::string_view name) { return ValueOf(HeaderTable, name); }
std::vector<std::string> DelimiterNames() { return AllNames(DelimiterTable); }
std::vector<std::string> HeaderNames() { return AllNames(HeaderTable); }

TReadOptions TReadOptionTexts::Options() const {
  if (!ColorBy.empty() && !Class.empty()) throw std::invalid_argument("--class and --color-by: give one of them, not both");
  TReadOptions options;
  options.X = ColumnOption("--x", X);
  options.Y = ColumnOption("--y", Y);
  options.Z = ColumnOption("--z", Z);
  // Both options fill the same column; ValueColors, set below just when ColorBy is given, tells
  // whether it holds values to colour by or classes.
  options.Class = ColorBy.empty() ? ColumnOption("--class", Class) : ColumnOption("--color-by", ColorBy);
  options.Delimiter = NamedOption("--delimiter", DelimiterTable, Delimiter);
  options.Header = NamedOption("--header", HeaderTable, Header);
  options.HeaderLine = HeaderLine;
  options.KeepIndexColumn = KeepIndexColumn;
  options.Array = Array;
  options.DecimalComma = DecimalComma;
  options.SkipBadRows = SkipBadRows;
  options.AllowEmpty = AllowEmpty;
  options.ValueColors = ValueColorsOption(*this);
  return options;
}

}  // namespace rot3d::data
