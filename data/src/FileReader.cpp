/*
 * Reads one file through a descriptor that the constructor opens and the destructor closes. Read
 * moves the descriptor's position and first hands out what Peek buffered; ReadAt uses pread, which
 * leaves that position alone. Both add to FBytesRead and repeat short or interrupted reads until
 * the count is reached.
 */
#include "FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <rot3d/data/Errors.h>

namespace rot3d::data {

namespace {

[[noreturn]] void Fail(TPlace place, const char* action) {
  throw EDataError(std::move(place), std::string("cannot ") + action + ": " + std::strerror(errno));
}

}  // namespace

TFileReader::TFileReader(std::string path) : FPath(std::move(path)) {
  FFd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) Fail(TPlace::InFile(FPath), "open the file");
  struct stat info {};
  if (::fstat(FFd, &info) != 0) {
    // close may change errno, which Fail turns into the message. The descriptor is closed by hand
    // because the destructor does not run when the constructor throws.
    const int error = errno;
    ::close(FFd);
    errno = error;
    Fail(TPlace::InFile(FPath), "read the file");
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(FFd);
    throw EDataError(TPlace::InFile(FPath), "expected a file, found a directory");
  }
  if (S_ISREG(info.st_mode)) FSize = static_cast<std::uint64_t>(info.st_size);
  ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileReader::~TFileReader() { ::close(FFd); }

std::string_view TFileReader::Peek(std::size_t count) {
  FPeeked.resize(count);
  // Shrinks to what was read, so a short file leaves no padding for Read to hand out.
  FPeeked.resize(ReadFromFile(FPeeked.data(), count, 0));
  return FPeeked;
}

std::size_t TFileReader::Read(char* dest, std::size_t count) {
  const std::size_t peeked = std::min(count, FPeeked.size());
  std::copy_n(FPeeked.data(), peeked, dest);
  FPeeked.erase(0, peeked);
  // FBytesRead does not count peeked bytes until they are consumed, so they are added to find
  // where the rest lies in the file.
  const std::size_t done = peeked + ReadFromFile(dest + peeked, count - peeked, FBytesRead + peeked);
  FBytesRead += done;
  return done;
}

std::size_t TFileReader::ReadFromFile(char* dest, std::size_t count, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(FFd, dest + done, count - done);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any data was read; trying again loses nothing.
      if (errno == EINTR) continue;
      Fail(TPlace::AtByte(FPath, offset + done), "read the file");
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void TFileReader::ReadAt(std::uint64_t offset, char* dest, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(FFd, dest + done, count - done, static_cast<off_t>(offset + done));
    if (n == 0) throw EDataError(TPlace::AtByte(FPath, offset + done), "expected more data, found the end of the file");
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(TPlace::AtByte(FPath, offset + done), "read the file");
    }
    done += static_cast<std::size_t>(n);
  }
  FBytesRead += done;
}

}  // namespace rot3d::data
