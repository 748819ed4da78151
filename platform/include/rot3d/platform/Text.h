#pragma once
// Text is kept as in the classic desktop: single bytes of the ANSI code page
// (Windows-1252), converted here to and from Unicode; and what messages and listings
// share: names suggested and joined, control characters escaped, numbers read and shown.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace rot3d::platform {

// The Unicode character a code-page byte stands for (undefined bytes map to themselves).
char32_t AnsiToUnicode(unsigned char c);
std::string AnsiToUtf8(std::string_view ansi);
// Characters the code page lacks become '?'; malformed UTF-8 bytes are taken as Latin-1.
std::string Utf8ToAnsi(std::string_view utf8);

// The candidate that `name` most likely misspells: the nearest in edits (case ignored, a
// swap of two neighbours counting as one edit), when it is at most a third of the name's
// length away (one edit at least, three at most); the first of equally near ones. Empty
// when none is that near.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// The text as one line of a message: line breaks, tabs and the other control characters
// as the escapes \n, \r, \t and \xNN (DEL is \x7F); every other byte as it is.
std::string EscapeControls(std::string_view text);

// At most MaxShownBytes bytes of a value that a message quotes, never a character cut in
// two, and "..." after a cut: a message names what it refused without repeating a file's
// or a caller's whole text.
inline constexpr std::size_t MaxShownBytes = 40;
std::string Abridged(std::string_view text);
// How many bytes of `text` Abridged keeps.
std::size_t ShownLength(std::string_view text);

// The names separated by commas, as messages and listings show a choice: "bbNone, bbFrame, bbFaces".
std::string JoinNames(const std::vector<std::string>& names);

// The shortest text that reads back as `value`: "2000", "0.1", "1e+300".
std::string ShortestText(double value);

// An integer range as every message and listing shows it: "-32768..32767".
std::string RangeText(std::int64_t min, std::int64_t max);

// A count and what it counts, as messages say it: "1 point", "2 points", "0 points".
std::string CountText(std::uint64_t count, std::string_view one, std::string_view many);

// The number that the whole of `text` spells, read as std::from_chars reads it (no blanks,
// no '+', integers in `base`); nullopt for an empty text or one that is more or other.
template <class T>
std::optional<T> NumberOfText(std::string_view text, int base = 10) {
  T value{};
  const char* end = text.data() + text.size();
  std::from_chars_result read;
  if constexpr (std::is_floating_point_v<T>)
    read = std::from_chars(text.data(), end, value);
  else
    read = std::from_chars(text.data(), end, value, base);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

}  // namespace rot3d::platform
