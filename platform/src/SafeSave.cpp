#include "platform/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/Errors.h"

namespace platform {
namespace {

std::string DirectoryOf(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The temporary file, removed again unless it has been renamed over the target.
class TTempFile {
 public:
  // Like mkstemp, but with the permissions of a normally created file (0666 less the
  // umask), so that the renamed file does not end up private to its owner.
  explicit TTempFile(const std::string& fileName) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string prefix = DirectoryOf(fileName) + "/." + BaseNameOf(fileName) + ".";
    for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
      FName = prefix + std::to_string(random() % 1000000000) + ".tmp";
      FFd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (FFd < 0 && errno != EEXIST) break;
    }
    if (FFd < 0) throw EFCreateError(fileName);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FRenamed) ::unlink(FName.c_str());
  }

  // Returns 0 or the errno of the first failure.
  int WriteAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(FFd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    if (::fsync(FFd) != 0) return errno;
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

  int RenameTo(const std::string& fileName) {
    if (::rename(FName.c_str(), fileName.c_str()) != 0) return errno;
    FRenamed = true;
    return 0;
  }

 private:
  std::string FName;
  int FFd = -1;
  bool FRenamed = false;
};

// A target we could not have opened for writing: a directory or a write-protected file.
bool CannotReplace(const std::string& fileName) {
  if (fileName.empty() || fileName.back() == '/') return true;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) || ::access(fileName.c_str(), W_OK) != 0;
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  if (CannotReplace(fileName)) throw EFCreateError(fileName);
  TTempFile temp(fileName);
  if (const int error = temp.WriteAll(bytes)) throw EWriteError(fileName, std::strerror(error));
  if (const int error = temp.RenameTo(fileName)) throw EWriteError(fileName, std::strerror(error));
}

}  // namespace platform
