/*
 * Cuts a piece of the file to its shown length first, then escapes it and adds the quotes, so that
 * neither escapes nor quotes count towards the cut.
 */
#include "Messages.h"

#include <rot3d/platform/Text.h>

namespace rot3d::data {

std::string Quoted(std::string_view text) {
  const std::size_t shown = platform::ShownLength(text);
  std::string escaped;
  for (const char c : text.substr(0, shown)) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return '"' + platform::EscapeControls(escaped) + '"' + (shown < text.size() ? "..." : "");
}

std::string FoundField(std::string_view text) { return text.empty() ? "an empty field" : Quoted(text); }

}  // namespace rot3d::data
