/*
 * Turns option text into column choices, delimiters and header modes, and back into text. Each
 * enum has one table of value and name pairs that serves both directions, so a printed name can be
 * parsed again. A column is a number counted from 1 or a header name, and Parse tells them apart
 * by their characters alone.
 */
#include <rot3d/data/Options.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "Messages.h"

namespace rot3d::data {

namespace {

constexpr std::array<std::pair<TDelimiter, std::string_view>, 5> DelimiterNames = {{
    {TDelimiter::Auto, "auto"},
    {TDelimiter::Comma, "comma"},
    {TDelimiter::Semicolon, "semicolon"},
    {TDelimiter::Tab, "tab"},
    {TDelimiter::Blanks, "blanks"},
}};

constexpr std::array<std::pair<THeader, std::string_view>, 3> HeaderNames = {{
    {THeader::Auto, "auto"},
    {THeader::Present, "yes"},
    {THeader::Absent, "no"},
}};

template <class T, std::size_t N>
std::string_view NameOf(const std::array<std::pair<T, std::string_view>, N>& names, T value) {
  for (const auto& [known, name] : names)
    if (known == value) return name;
  // A value missing from the table gets the first entry's name, "auto" in both tables, so a new
  // enum value needs its own row.
  return names.front().second;
}

template <class T, std::size_t N>
std::optional<T> ValueOf(const std::array<std::pair<T, std::string_view>, N>& names, std::string_view name) {
  for (const auto& [value, known] : names)
    if (known == name) return value;
  return std::nullopt;
}

}  // namespace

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
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  // Empty text and "+3" become names; "12" is column 12, so a header that reads "12" is reached
  // only through Named.
  if (!digits) return Named(std::string(text));
  // Eighteen digits stay below 10^18, which stoull can hold, so it never throws std::out_of_range
  // here; leading zeros count too.
  if (text.size() > 18) throw std::invalid_argument("column number " + std::string(text) + " is too large");
  return AtIndex(std::stoull(std::string(text)));
}

std::string TColumn::Describe() const { return IsIndex() ? std::to_string(FIndex) : Quoted(FName); }

std::string_view DelimiterName(TDelimiter delimiter) { return NameOf(DelimiterNames, delimiter); }
std::optional<TDelimiter> ParseDelimiter(std::string_view name) { return ValueOf(DelimiterNames, name); }
std::string_view HeaderName(THeader header) { return NameOf(HeaderNames, header); }
std::optional<THeader> ParseHeader(std::string_view name) { return ValueOf(HeaderNames, name); }

}  // namespace rot3d::data
