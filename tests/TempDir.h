/*
 * Gives tests a directory for their files and helpers that read and write whole files. A TempDir
 * owns its directory, so it must outlive every use of the paths it hands out.
 */
#pragma once
// A fresh directory under the system's temporary directory, removed with its content.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace rot3d::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rot3d-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so it needs writable text, and FPath is taken
    // only afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    FPath = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(FPath, ignored);
  }
  // A copy would remove the same directory a second time, while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return (FPath / name).string(); }
  const std::filesystem::path& Path() const { return FPath; }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path FPath;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // function returns.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace rot3d::testing
