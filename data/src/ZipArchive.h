#pragma once
// The members of a zip archive, as NumPy's savez and savez_compressed write them: read from
// the central directory (zip64 included), each stored or deflated.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileReader.h"

namespace rot3d::data {

inline constexpr std::string_view ZipMagic = "PK\x03\x04";

struct TZipMember {
  std::string Name;
  bool Deflated = false;
  std::uint64_t DataOffset = 0;  // where its stored or deflated bytes start in the file
  std::uint64_t CompressedSize = 0, Size = 0;
};

// Raises EDataError at the offending byte for an archive that is not whole or uses what
// this reader does not read (encryption, other compression methods, several disks).
std::vector<TZipMember> ReadZipDirectory(TFileReader& file);

// Makes the member the content that `file` reads.
void UseMember(TFileReader& file, const TZipMember& member);

}  // namespace rot3d::data
