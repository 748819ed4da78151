#pragma once
// The header of a PLY file: its format (ascii, binary little- or big-endian) and its
// elements, each with a count and properties, scalars or lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileReader.h"
#include "PointTable.h"

namespace rot3d::data {

// "ply" on a line of its own.
bool IsPlyStart(std::string_view head);

enum class TPlyFormat : std::uint8_t { Ascii, BinaryLittleEndian, BinaryBigEndian };

struct TPlyProperty {
  std::string Name;
  TScalar Type = TScalar::Float32;  // of a list: its items
  bool List = false;
  TScalar CountType = TScalar::UInt8;  // of a list
  std::uint64_t Line = 0;
};

struct TPlyElement {
  std::string Name;
  std::uint64_t Count = 0;
  std::vector<TPlyProperty> Properties;
  std::uint64_t Line = 0;
  bool HasLists() const;
  std::size_t RecordBytes() const;  // of an element of scalars only
};

struct TPlyHeader {
  TPlyFormat Format = TPlyFormat::Ascii;
  std::vector<TPlyElement> Elements;
  std::uint64_t EndLine = 0;     // the line of end_header
  std::uint64_t DataOffset = 0;  // the byte after it
};

// Reads the header and consumes it: the file's next byte is the first of the data.
// Raises EDataError at the header's line and column of a fault.
TPlyHeader ReadPlyHeader(TFileReader& file);

}  // namespace rot3d::data
