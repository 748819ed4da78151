#pragma once
// Text is kept as in the classic desktop: single bytes of the ANSI code page
// (Windows-1252). These convert between it and Unicode.
#include <string>
#include <string_view>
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

}  // namespace rot3d::platform
