#include <rot3d/platform/SafeSave.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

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

// Calls create with fresh hidden names beside the target until one is not taken yet;
// returns whether create succeeded. A part of the target's name keeps the hidden file
// recognisable and within NAME_MAX.
template <class Create>
bool CreateHiddenName(const std::string& target, std::string& name, Create create) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string prefix = DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, 64) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random() % 1000000000) + ".tmp";
    if (create(name.c_str())) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

// Errors of an O_TMPFILE open that mean only that the file system (or the kernel) has no
// unnamed files.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The new contents until they take the target's name. Files are created like any other
// (0666 less the umask), so that the saved file does not end up private to its owner.
// A named one is removed again unless it has been renamed over the target.
class TStagedFile {
 public:
  TStagedFile(TTempFile kind, const std::string& target) {
    // An unnamed file is opened for reading too, so that its contents can go to a named
    // file should it turn out that it cannot be named.
    if (kind == TTempFile::UnnamedWherePossible)
      FFd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    else
      CreateHiddenName(target, FName, [this](const char* name) {
        FFd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return FFd >= 0;
      });
    FOpenError = FFd < 0 ? errno : 0;
  }
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;
  ~TStagedFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FName.empty() && !FRenamed) ::unlink(FName.c_str());
  }

  bool Opened() const { return FFd >= 0; }
  int OpenError() const { return FOpenError; }

  // Appends the bytes; returns 0 or the errno of the first failure.
  int Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(FFd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
  }

  // Returns 0 or the errno of the failure; what was written is on the disk after it.
  int Sync() { return ::fsync(FFd) == 0 ? 0 : errno; }

  // Hands what was written, from the start, to the sink; returns 0 or the errno of the
  // failure.
  int ReadBack(const TByteSink& sink) const {
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(FFd, buffer.data(), buffer.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      sink({buffer.data(), static_cast<std::size_t>(n)});
      at += n;
    }
  }

  // Returns 0 or the errno of the failure.
  int SetMode(mode_t mode) { return ::fchmod(FFd, mode) == 0 ? 0 : errno; }

  // Gives an unnamed file a hidden name beside the target, through /proc or, without
  // it, by the privilege to link any open file; returns whether it has a name.
  bool Name(const std::string& target) {
    if (!FName.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(FFd);
    return CreateHiddenName(target, FName, [&](const char* name) {
      return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ||
             (errno != EEXIST && ::linkat(FFd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0);
    });
  }

  // Returns 0 or the errno of the failure.
  int Close() {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

  bool RenameTo(const std::string& target) {
    FRenamed = ::rename(FName.c_str(), target.c_str()) == 0;
    return FRenamed;
  }

 private:
  std::string FName;  // empty while unnamed
  int FFd = -1;
  int FOpenError = 0;
  bool FRenamed = false;
};

// A target we could not have opened for writing as a plain file: a directory, a FIFO, a
// socket, a device or a write-protected file.
bool CannotReplace(const std::string& fileName) {
  if (fileName.empty() || fileName.back() == '/') return true;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode) || ::access(fileName.c_str(), W_OK) != 0;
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

// Writes the contents, with the mode of the file they replace: an overwritten file keeps
// its permissions, as it would when truncated and rewritten.
void Fill(TStagedFile& file, const std::string& target, const std::string& fileName, const TContentWriter& write) {
  const auto check = [&](int error) {
    if (error) throw EWriteError(fileName, std::strerror(error));
  };
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) check(file.SetMode(old.st_mode & 07777));
  write([&](std::span<const std::uint8_t> bytes) { check(file.Write(bytes)); });
  check(file.Sync());
}

// The named, complete file takes the target's place.
void Publish(TStagedFile& file, const std::string& target, const std::string& fileName) {
  if (const int error = file.Close()) throw EWriteError(fileName, std::strerror(error));
  // A name the file system refuses fails only here.
  if (!file.RenameTo(target)) throw EFCreateError(fileName);
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::span<const std::uint8_t> bytes, TTempFile temp) {
  SaveFileSafely(fileName, [bytes](const TByteSink& sink) { sink(bytes); }, temp);
}

void SaveFileSafely(const std::string& fileName, const TContentWriter& write, TTempFile temp) {
  if (CannotReplace(fileName)) throw EFCreateError(fileName);
  const std::string target = ResolvedTarget(fileName);
  const auto saveNamed = [&](const TContentWriter& contents) {
    TStagedFile named(TTempFile::Named, target);
    if (!named.Opened()) throw EFCreateError(fileName);
    Fill(named, target, fileName, contents);
    Publish(named, target, fileName);
  };
  if (temp == TTempFile::Named) return saveNamed(write);
  TStagedFile unnamed(TTempFile::UnnamedWherePossible, target);
  if (!unnamed.Opened()) {
    if (!NoUnnamedFiles(unnamed.OpenError())) throw EFCreateError(fileName);
    return saveNamed(write);
  }
  Fill(unnamed, target, fileName, write);
  if (unnamed.Name(target)) return Publish(unnamed, target, fileName);
  // Nothing here can name an unnamed file (no /proc, no privilege): its contents go to a
  // named one, so that the writer runs only once.
  saveNamed([&](const TByteSink& sink) {
    if (const int error = unnamed.ReadBack(sink)) throw EWriteError(fileName, std::strerror(error));
  });
}

}  // namespace rot3d::platform
