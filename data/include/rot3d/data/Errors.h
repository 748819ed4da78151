#pragma once
// The faults a data file can have, each with the place it was found: a line and column for
// delimited text, a byte offset for a binary array, or just the file for one that cannot
// be read at all.
#include <cstdint>
#include <string>

#include <rot3d/platform/Errors.h>

namespace rot3d::data {

struct TPlace {
  std::string File;
  std::uint64_t Line = 0;    // 1-based; 0 when the place is not a line
  std::uint64_t Column = 0;  // 1-based, in characters of the line
  std::uint64_t Offset = 0;  // the byte offset, when HasOffset
  bool HasOffset = false;

  static TPlace InFile(std::string file) { return {std::move(file)}; }
  static TPlace AtLine(std::string file, std::uint64_t line, std::uint64_t column) {
    return {std::move(file), line, column};
  }
  static TPlace AtByte(std::string file, std::uint64_t offset) { return {std::move(file), 0, 0, offset, true}; }

  // `file:12:5`, `file: byte 128` or `file`.
  std::string ToString() const;
};

// "place: reason", where the reason says what was expected and what was found.
class EDataError : public platform::EInputError {
 public:
  EDataError(TPlace place, std::string reason);
  const TPlace& Place() const { return FPlace; }
  const std::string& Reason() const { return FReason; }

 private:
  TPlace FPlace;
  std::string FReason;
};

// A load stopped through its stop token; nothing it read was kept.
class ELoadCancelled : public platform::Exception {
 public:
  explicit ELoadCancelled(const std::string& file);
};

}  // namespace rot3d::data
