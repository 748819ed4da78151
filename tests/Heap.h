#pragma once
// What the heap holds, for the tests and benchmarks that count bytes.
#include <malloc.h>

#include <cstddef>

namespace rot3d::testing {

// Bytes handed out by malloc, from the arena and as separate mappings for large blocks.
inline std::size_t HeapInUse() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace rot3d::testing
