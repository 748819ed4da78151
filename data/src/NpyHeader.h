#pragma once
// The header of a NumPy .npy file (format versions 1 to 3): the element type, the order
// and the shape of a two-dimensional array, and where its data starts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileReader.h"

namespace rot3d::data {

inline constexpr std::string_view NpyMagic = "\x93NUMPY";

enum class TElementKind : std::uint8_t { Float, Signed, Unsigned };

struct TNpyHeader {
  int Major = 0, Minor = 0;
  std::string Descr;  // as the file writes it, "<f8" say
  TElementKind Kind = TElementKind::Float;
  std::size_t ItemSize = 0;  // 1, 2, 4 or 8 (4 or 8 for floats)
  bool Swap = false;         // the bytes are in the other order than this machine's
  bool FortranOrder = false;
  std::uint64_t Rows = 0, Columns = 0;
  std::uint64_t ShapeOffset = 0;  // where the shape is written, for messages about columns
  std::uint64_t DataOffset = 0;
};

// Reads and checks the header: an array of shape (rows, columns) with 3 to 2^20
// columns, of floats of 4 or 8 bytes or integers of 1 to 8, signed or not, in either byte order, whose data
// the file holds in full. Raises EDataError at the offending byte.
TNpyHeader ReadNpyHeader(TFileReader& file);

}  // namespace rot3d::data
