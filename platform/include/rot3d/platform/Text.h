#pragma once
// Text is kept as in the classic desktop: single bytes of the ANSI code page
// (Windows-1252). These convert between it and Unicode.
#include <string>
#include <string_view>

namespace rot3d::platform {

// The Unicode character a code-page byte stands for (undefined bytes map to themselves).
char32_t AnsiToUnicode(unsigned char c);
std::string AnsiToUtf8(std::string_view ansi);
// Characters the code page lacks become '?'; malformed UTF-8 bytes are taken as Latin-1.
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace rot3d::platform
