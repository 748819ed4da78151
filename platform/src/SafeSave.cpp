#include <rot3d/platform/SafeSave.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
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

// The hidden temporary files of a target are named ".<name>.<digits>.tmp" beside it: a
// part of the target's name keeps them recognisable and within NAME_MAX.
std::string HiddenPrefix(const std::string& target) {
  std::string prefix = ".";  // built piece by piece: GCC 12 takes "." + name for an overlapping copy
  prefix += BaseNameOf(target).substr(0, 64);
  prefix += '.';
  return prefix;
}

bool IsHiddenName(std::string_view name, std::string_view prefix) {
  constexpr std::string_view suffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() == prefix.size() + suffix.size())
    return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Calls create with fresh hidden names beside the target until one is not taken yet;
// returns whether create succeeded.
template <class Create>
bool CreateHiddenName(const std::string& target, std::string& name, Create create) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string prefix = DirectoryOf(target) + "/" + HiddenPrefix(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random() % 1000000000) + ".tmp";
    if (create(name.c_str())) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

// Every staged file is locked (flock) while its save runs, so that a hidden one nobody
// holds locked is the complete copy of a save killed before its rename.
void Lock(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

// Removes the hidden temporary files of the target that killed saves left behind. A save
// that is still running keeps its own: it holds the lock.
void RemoveStaleTemporaries(const std::string& target) {
  DIR* dir = ::opendir(DirectoryOf(target).c_str());
  if (!dir) return;
  const std::string prefix = HiddenPrefix(target);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenName(entry->d_name, prefix)) continue;
    const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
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
    if (FFd >= 0) Lock(FFd);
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

  // Gives an unnamed file a name, through /proc or, without it, by the privilege to link
  // any open file; false with errno set (EEXIST: the name is taken) when it cannot. A
  // name that is taken stays as it was.
  bool Link(const char* name) const {
    const std::string self = "/proc/self/fd/" + std::to_string(FFd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ||
           (errno != EEXIST && ::linkat(FFd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0);
  }

  // An unnamed file takes the target's name: the whole save when there is no file of
  // that name yet. Returns whether it has it.
  bool LinkAs(const std::string& target) {
    FRenamed = Link(target.c_str());
    return FRenamed;
  }

  // Gives an unnamed file a hidden name beside the target; returns whether it has a name.
  bool Name(const std::string& target) {
    if (!FName.empty()) return true;
    return CreateHiddenName(target, FName, [this](const char* name) { return Link(name); });
  }

  // Returns 0 or the errno of the failure. The lock goes with the file.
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

// The target looked at once more just before the rename: a FIFO, socket, device or
// directory that took its name during the save is refused as it would have been at the
// start. (One that appears in the microseconds between this look and the rename is still
// replaced: no system call renames only over a plain file.)
bool BecameSpecial(const std::string& target) {
  struct stat st {};
  return ::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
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

void Close(TStagedFile& file, const std::string& fileName) {
  if (const int error = file.Close()) throw EWriteError(fileName, std::strerror(error));
}

// The named, complete file takes the target's place. It stays open, and so locked, until
// it has.
void Publish(TStagedFile& file, const std::string& target, const std::string& fileName) {
  // A name the file system refuses fails only here.
  if (BecameSpecial(target) || !file.RenameTo(target)) throw EFCreateError(fileName);
  Close(file, fileName);
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::span<const std::uint8_t> bytes, TTempFile temp) {
  SaveFileSafely(fileName, [bytes](const TByteSink& sink) { sink(bytes); }, temp);
}

void SaveFileSafely(const std::string& fileName, const TContentWriter& write, TTempFile temp) {
  if (CannotReplace(fileName)) throw EFCreateError(fileName);
  const std::string target = ResolvedTarget(fileName);
  RemoveStaleTemporaries(target);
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
  // A new file is named at once and is never seen under another name; a file to replace
  // needs the hidden name and the rename, and a save killed between them leaves the
  // hidden file for the next save of the target to remove.
  if (unnamed.LinkAs(target)) return Close(unnamed, fileName);
  if (unnamed.Name(target)) return Publish(unnamed, target, fileName);
  // Nothing here can name an unnamed file (no /proc, no privilege): its contents go to a
  // named one, so that the writer runs only once.
  saveNamed([&](const TByteSink& sink) {
    if (const int error = unnamed.ReadBack(sink)) throw EWriteError(fileName, std::strerror(error));
  });
}

}  // namespace rot3d::platform
