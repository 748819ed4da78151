// libFuzzer target: the .npy header reader on any bytes, given as a file in memory. It
// either reads a header that describes data the file holds, or raises EDataError; anything
// else is a fault (an ASan or UBSan report, another exception, or the abort below).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rot3d/data/Errors.h>

#include "FileReader.h"
#include "NpyHeader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// One file in memory for the whole run, rewritten for each input.
int MemoryFile() {
  static const int fd = memfd_create("npy", 0);
  Check(fd >= 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = MemoryFile();
  Check(ftruncate(fd, 0) == 0);
  Check(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  rot3d::data::TFileReader file("/proc/self/fd/" + std::to_string(fd));
  try {
    const rot3d::data::TNpyHeader header = rot3d::data::ReadNpyHeader(file);
    Check(header.Columns >= 3 && header.DataOffset <= size);
    Check(header.ItemSize >= 1 && header.ItemSize <= 8);
    Check(header.Rows * header.Columns * header.ItemSize <= size - header.DataOffset);
  } catch (const rot3d::data::EDataError&) {
    // a refused header: what the reader is for
  }
  return 0;
}
