#pragma once
// A picture file as an independent reader (PIL, from /usr/bin/python3) sees it.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rot3d::testing {

// "FORMAT width height mode", then one line a row, top row first, of RRGGBB values.
inline std::string ReadWithPil(const std::string& file) {
  const char* sourceDir = std::getenv("ROT3D_SOURCE_DIR");
  const std::string script = std::string(sourceDir ? sourceDir : ".") + "/tests/platform/read_image.py";
  const std::string command = "/usr/bin/python3 '" + script + "' '" + file + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

}  // namespace rot3d::testing
