#pragma once
// How the messages of this library show a piece of the file: in double quotes, on one
// line (control characters escaped), cut short when long.
#include <string>
#include <string_view>

namespace rot3d::data {

std::string Quoted(std::string_view text);

// What a message says it found in a field: the quoted text, or "an empty field".
std::string FoundField(std::string_view text);

}  // namespace rot3d::data
