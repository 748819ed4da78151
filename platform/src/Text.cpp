/*
 * Converts text between Windows-1252 and UTF-8, finds the candidate closest to a given name, and
 * shapes text and numbers for display. Both conversions go through code points: ANSI bytes are
 * looked up in a table and then encoded, while UTF-8 is decoded sequence by sequence and looked up
 * in the same table backwards. The name search rests on an edit distance that ignores case. The
 * functions keep no state between calls and need no order.
 */
#include <rot3d/platform/Text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace rot3d::platform {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five undefined bytes there
// stand for themselves.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// U+20AC takes the last branch: 0xE0 | 0x02, 0x80 | 0x02 and 0x80 | 0x2C give the bytes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Every character of the code page lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The inverse of AnsiToUnicode: a match's index in the table plus 0x80 is the byte, so U+20AC at
// index 0 gives 0x80. A character outside the code page becomes '?'.
char UnicodeToAnsi(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < HighControlRange.size(); ++i)
    if (HighControlRange[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes one well-formed UTF-8 sequence at the start of `s` (no overlong forms, no
// surrogates, nothing above U+10FFFF). Returns its length, 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view s, char32_t& c) {
  // Reads the first byte unchecked, so `s` must not be empty. On failure `c` may hold a partial
  // value.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values beyond
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // The lead byte alone does not exclude every overlong form: E0 80 80 decodes to 0, below the
  // minimum 0x800 for three bytes.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

char32_t AnsiToUnicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return HighControlRange[c - 0x80];
  return c;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(out, AnsiToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8(utf8, c);
    if (length == 0) {  // a stray byte, taken as Latin-1
      c = static_cast<unsigned char>(utf8[0]);
      // Consuming one byte keeps the loop moving and lets decoding resume at the very next byte.
      length = 1;
    }
    out += UnicodeToAnsi(c);
    utf8.remove_prefix(length);
  }
  return out;
}

namespace {

// The cast matters: std::tolower is undefined for negative values other than EOF, which a signed
// char above 0x7F would give.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits from a to b: insertions, deletions, substitutions and swaps of neighbours.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * width);
  // at(i, j) is the distance between the first i bytes of a and the first j bytes of b.
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      // A swap counts as one edit: "ab" to "ba" costs at(0, 0) + 1 = 1, where two substitutions
      // would cost 2.
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  return at(a.size(), b.size());
}

}  // namespace

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  // One edit is allowed for every three bytes, within 1 to 3: a name of 2 bytes allows 1, of 7
  // allows 2, of 12 allows 3.
  const std::size_t allowed = std::clamp<std::size_t>(name.size() / 3, 1, 3);
  std::string nearest;
  // Starting one above the limit rejects anything farther away, and the result is then empty. The
  // strict comparison below keeps the earlier candidate on a tie.
  std::size_t best = allowed + 1;
  for (const std::string& candidate : candidates) {
    // An edit changes the length by one at most, so a candidate whose length differs by more
    // is too far: passed over, a long name costs no table of its length times each candidate's.
    const std::size_t gap = std::max(name.size(), candidate.size()) - std::min(name.size(), candidate.size());
    if (gap > allowed) continue;
    if (const std::size_t distance = EditDistance(name, candidate); distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string EscapeControls(std::string_view text) {
  std::string line;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      static constexpr char Hex[] = "0123456789ABCDEF";
      // The byte 0x1B becomes \x1B. Bytes from 0x80 up and backslashes pass unchanged, so UTF-8
      // stays readable.
      line += {'\\', 'x', Hex[u >> 4], Hex[u & 0xF]};
    } else {
      line += c;
    }
  }
  return line;
}

std::size_t ShownLength(std::string_view text) {
  if (text.size() <= MaxShownBytes) return text.size();
  const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  // text[shown] is in range because the text is longer than the limit. Stepping back over
  // continuation bytes puts the cut before a character instead of inside it.
  std::size_t shown = MaxShownBytes;
  while (shown > 0 && isContinuation(text[shown])) --shown;
  return shown;
}

std::string Abridged(std::string_view text) {
  const std::size_t shown = ShownLength(text);
  return std::string(text.substr(0, shown)) + (shown < text.size() ? "..." : "");
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

std::string ShortestText(double value) {
  char text[32];
  // Without a precision, to_chars writes the shortest digits that read back as the same double, at
  // most 24 characters, so the buffer suffices. It adds no terminator, hence the end pointer.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string RangeText(std::int64_t min, std::int64_t max) { return std::to_string(min) + ".." + std::to_string(max); }

std::string CountText(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace rot3d::platform
