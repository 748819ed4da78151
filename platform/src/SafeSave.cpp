#include <rot3d/platform/SafeSave.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <rot3d/platform/Errors.h>

namespace rot3d::platform {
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
    // A part of the name keeps the temporary file recognisable and within NAME_MAX.
    const std::string prefix = DirectoryOf(fileName) + "/." + BaseNameOf(fileName).substr(0, 64) + ".";
    for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
      FName = prefix + std::to_string(random() % 1000000000) + ".tmp";
      FFd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (FFd < 0 && errno != EEXIST) break;
    }
    FCreated = FFd >= 0;
  }
  bool Created() const { return FCreated; }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (FCreated && !FRenamed) ::unlink(FName.c_str());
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

  // Returns 0 or the errno of the failure.
  int SetMode(mode_t mode) { return ::fchmod(FFd, mode) == 0 ? 0 : errno; }

  bool RenameTo(const std::string& fileName) {
    FRenamed = ::rename(FName.c_str(), fileName.c_str()) == 0;
    return FRenamed;
  }

 private:
  std::string FName;
  int FFd = -1;
  bool FCreated = false;
  bool FRenamed = false;
};

// A target we could not have opened for writing: a directory or a write-protected file.
bool CannotReplace(const std::string& fileName) {
  if (fileName.empty() || fileName.back() == '/') return true;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) || ::access(fileName.c_str(), W_OK) != 0;
}

// Writing through a symbolic link updates the file it points to; renaming over the link
// would replace the link itself.
std::string ResolvedTarget(const std::string& fileName) {
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  char* resolved = ::realpath(fileName.c_str(), nullptr);
  if (!resolved) return fileName;  // a dangling link: replaced like any other name
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  if (CannotReplace(fileName)) throw EFCreateError(fileName);
  const std::string target = ResolvedTarget(fileName);
  TTempFile temp(target);
  if (!temp.Created()) throw EFCreateError(fileName);
  // An overwritten file keeps its permissions, as it would when truncated and rewritten.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0)
    if (const int error = temp.SetMode(old.st_mode & 07777)) throw EWriteError(fileName, std::strerror(error));
  if (const int error = temp.WriteAll(bytes)) throw EWriteError(fileName, std::strerror(error));
  // The name itself is made only here: a name the file system refuses fails now.
  if (!temp.RenameTo(target)) throw EFCreateError(fileName);
}

}  // namespace rot3d::platform
