#pragma once
// What the tests hear from other programs (an independent reader, ffprobe, localedef):
// a shell command's output, and the path of a script of the source tree that they run.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rot3d::testing {

// The command's standard output and standard error, as they came; "popen failed" when no
// shell could be started.
inline std::string CommandOutput(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return "popen failed";
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

// A file of the source tree by its path from the top, as ctest gives the top in
// ROT3D_SOURCE_DIR (else from the current directory).
inline std::string SourcePath(const std::string& path) {
  const char* sourceDir = std::getenv("ROT3D_SOURCE_DIR");
  return std::string(sourceDir ? sourceDir : ".") + "/" + path;
}

}  // namespace rot3d::testing
