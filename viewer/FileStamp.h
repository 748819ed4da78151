#pragma once
// What tells whether a file still holds what was read from it: its size and the time it
// was last written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rot3d::viewer {

struct TFileStamp {
  std::uintmax_t Size = 0;
  std::filesystem::file_time_type Time;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;

  // The stamp of a regular file; none for anything else (a pipe, a device) or a name that
  // cannot be looked at.
  static std::optional<TFileStamp> Of(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    TFileStamp stamp{std::filesystem::file_size(path, error), std::filesystem::last_write_time(path, error)};
    if (error) return std::nullopt;
    return stamp;
  }
};

}  // namespace rot3d::viewer
