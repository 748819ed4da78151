#include "Messages.h"

#include <rot3d/platform/Text.h>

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
  std::string escaped;
  for (const char c : text.substr(0, shown)) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return '"' + platform::EscapeControls(escaped) + '"' + (shown < text.size() ? "..." : "");
}

std::string FoundField(std::string_view text) { return text.empty() ? "an empty field" : Quoted(text); }

}  // namespace rot3d::data
