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
  if (!digits) return Named(std::string(text));
  if (text.size() > 18) throw std::invalid_argument("column number " + std::string(text) + " is too large");
  return AtIndex(std::stoull(std::string(text)));
}

std::string TColumn::Describe() const { return IsIndex() ? std::to_string(FIndex) : Quoted(FName); }

std::string_view DelimiterName(TDelimiter delimiter) {
  for (const auto& [value, name] : DelimiterNames)
    if (value == delimiter) return name;
  return "auto";
}

std::optional<TDelimiter> ParseDelimiter(std::string_view name) {
  for (const auto& [value, known] : DelimiterNames)
    if (known == name) return value;
  return std::nullopt;
}

}  // namespace rot3d::data
