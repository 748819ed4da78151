#include "Messages.h"

#include <cstdio>

namespace rot3d::data {

namespace {

constexpr std::size_t MaxShown = 40;  // bytes of the text a message shows

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Quoted(std::string_view text) {
  std::size_t shown = text.size();
  if (shown > MaxShown) {
    shown = MaxShown;
    while (shown > 0 && IsContinuationByte(text[shown])) --shown;  // never cut a character in two
  }
  std::string out = "\"";
  for (char c : text.substr(0, shown)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  out += '"';
  if (shown < text.size()) out += "...";
  return out;
}

std::string FoundField(std::string_view text) { return text.empty() ? "an empty field" : Quoted(text); }

}  // namespace rot3d::data
