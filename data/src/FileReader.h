#pragma once
// A file opened for reading in large blocks: sequential reads for the parsers, reads at an
// offset for the columns of a Fortran-order array. Every failure is an EDataError naming
// the file and the system's reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rot3d::data {

class TFileReader {
 public:
  explicit TFileReader(std::string path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  const std::string& Path() const { return FPath; }
  // The size of a regular file; 0 for a pipe or device, whose size is not known.
  std::uint64_t Size() const { return FSize; }
  std::uint64_t BytesRead() const { return FBytesRead; }

  // The first bytes of the file (fewer only when the file is shorter), without consuming
  // them: the next Read starts with them. Only before the first Read.
  std::string_view Peek(std::size_t count);
  // Fills dest as far as the file allows; fewer than count bytes only at the end.
  std::size_t Read(char* dest, std::size_t count);
  // Reads count bytes at offset, or raises an error naming that offset.
  void ReadAt(std::uint64_t offset, char* dest, std::size_t count);

 private:
  // Reads from the file itself; offset is where dest[0] lies in the file.
  std::size_t ReadFromFile(char* dest, std::size_t count, std::uint64_t offset);

  std::string FPath;
  int FFd = -1;
  std::uint64_t FSize = 0;
  std::uint64_t FBytesRead = 0;
  std::string FPeeked;  // read by Peek, not yet by Read
};

}  // namespace rot3d::data
