// Saving whole files: both kinds of temporary file give the same results, special files
// are refused untouched, and a save killed midway leaves the old file (and, with an
// unnamed temporary file, nothing else).
#include <rot3d/platform/SafeSave.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "../TempDir.h"
#include "../ThrownMessage.h"
#include <rot3d/platform/Errors.h>

namespace rot3d::platform {
namespace {

namespace fs = std::filesystem;
using rot3d::testing::MessageOf;
using rot3d::testing::ReadBytes;
using rot3d::testing::TempDir;
using rot3d::testing::WriteText;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class SafeSave : public ::testing::TestWithParam<TTempFile> {
 protected:
  void Save(const std::string& name, const std::string& text) { SaveFileSafely(name, Bytes(text), GetParam()); }
  TempDir dir;
};

TEST_P(SafeSave, NewFileGetsTheBytesAndTheUsualMode) {
  Save(dir / "chart.bmp", "new picture");
  EXPECT_EQ(ReadBytes(dir / "chart.bmp"), Bytes("new picture"));
  EXPECT_EQ(ModeOf(dir / "chart.bmp"), 0666 & ~Umask());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});
}

TEST_P(SafeSave, ReplacedFileKeepsItsMode) {
  WriteText(dir / "chart.bmp", "an older and longer picture");
  ASSERT_EQ(::chmod((dir / "chart.bmp").c_str(), 0640), 0);
  Save(dir / "chart.bmp", "new");
  EXPECT_EQ(ReadBytes(dir / "chart.bmp"), Bytes("new"));
  EXPECT_EQ(ModeOf(dir / "chart.bmp"), 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.bmp"});
}

TEST_P(SafeSave, SymbolicLinkStaysAndItsFileIsReplaced) {
  fs::create_directory(dir.Path() / "real");
  WriteText(dir / "real/chart.bmp", "old");
  fs::create_symlink(dir.Path() / "real/chart.bmp", dir.Path() / "link.bmp");
  Save(dir / "link.bmp", "new");
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.bmp"));
  EXPECT_EQ(ReadBytes(dir / "real/chart.bmp"), Bytes("new"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.bmp", "real"}));
}

TEST_P(SafeSave, NameTheFileSystemRefusesLeavesNothing) {
  const std::string name = dir / std::string(300, 'x');
  EXPECT_EQ(MessageOf<EFCreateError>([&] { Save(name, "new"); }), "Cannot create file " + name);
  EXPECT_TRUE(dir.Names().empty());
}

// Contents handed on piece by piece: the pieces in order, and a writer that raises
// midway leaves the old file and nothing else.
TEST_P(SafeSave, WriterPiecesMakeTheFile) {
  WriteText(dir / "scene.json", "old scene");
  SaveFileSafely(
      dir / "scene.json",
      [](const TByteSink& sink) {
        for (const char* piece : {"{\"items\": ", "", "[1, 2]", "}\n"}) sink(Bytes(piece));
      },
      GetParam());
  EXPECT_EQ(ReadBytes(dir / "scene.json"), Bytes("{\"items\": [1, 2]}\n"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"scene.json"});
}

TEST_P(SafeSave, WriterThatRaisesLeavesTheOldFileAndNothingElse) {
  WriteText(dir / "scene.json", "old scene");
  const auto halfway = [](const TByteSink& sink) {
    sink(Bytes(std::string(3 << 20, 'x')));
    throw std::length_error("out of items");
  };
  EXPECT_EQ(MessageOf<std::length_error>([&] { SaveFileSafely(dir / "scene.json", halfway, GetParam()); }),
            "out of items");
  EXPECT_EQ(ReadBytes(dir / "scene.json"), Bytes("old scene"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"scene.json"});
}

std::string TempFileName(const ::testing::TestParamInfo<TTempFile>& info) {
  return info.param == TTempFile::Named ? "Named" : "Unnamed";
}

INSTANTIATE_TEST_SUITE_P(TempFiles, SafeSave, ::testing::Values(TTempFile::UnnamedWherePossible, TTempFile::Named),
                         TempFileName);

// ---- Special files ---------------------------------------------------------------------------

void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

struct TFileIdentity {
  dev_t Device;
  ino_t Inode;
  mode_t Mode;
  friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return TFileIdentity{st.st_dev, st.st_ino, st.st_mode};
}

TEST(SafeSaveSpecialFiles, AreRefusedAndLeftAsTheyWere) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  MakeSocket(dir / "socket");
  fs::create_symlink(dir / "fifo", dir.Path() / "link-to-fifo");
  fs::create_symlink("/dev/null", dir.Path() / "link-to-null");
  const std::vector<std::string> names = dir.Names();
  // A link to the system's null device last: a fault with the others stops the test
  // before it could replace the device.
  for (const char* name : {"fifo", "socket", "link-to-fifo", "link-to-null"}) {
    SCOPED_TRACE(name);
    const std::string target = fs::canonical(dir / name).string();
    const auto before = IdentityOf(target);
    ASSERT_TRUE(before);
    for (TTempFile temp : {TTempFile::UnnamedWherePossible, TTempFile::Named}) {
      EXPECT_EQ(MessageOf<EFCreateError>([&] { SaveFileSafely(dir / name, Bytes("picture"), temp); }),
                "Cannot create file " + dir / name);
      ASSERT_EQ(IdentityOf(target), before);
      ASSERT_EQ(dir.Names(), names);
    }
  }
}

// A FIFO put in the target's place while the contents are written (here by the writer
// itself) is found at the final step and left alone.
TEST(SafeSaveSpecialFiles, OneThatAppearsDuringTheSaveIsRefusedToo) {
  TempDir dir;
  for (TTempFile temp : {TTempFile::UnnamedWherePossible, TTempFile::Named}) {
    for (const bool replaces : {false, true}) {
      SCOPED_TRACE(replaces ? "replacing a file" : "a new file");
      if (replaces) WriteText(dir / "chart.png", "old picture");
      const auto write = [&](const TByteSink& sink) {
        sink(Bytes("new "));
        fs::remove(dir / "chart.png");
        ASSERT_EQ(::mkfifo((dir / "chart.png").c_str(), 0666), 0);
        sink(Bytes("picture"));
      };
      EXPECT_EQ(MessageOf<EFCreateError>([&] { SaveFileSafely(dir / "chart.png", write, temp); }),
                "Cannot create file " + dir / "chart.png");
      EXPECT_TRUE(fs::is_fifo(dir / "chart.png"));
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.png"});
      fs::remove(dir / "chart.png");
    }
  }
}

// ---- Temporary files left behind -------------------------------------------------------------

// The hidden files of killed saves of the same target go at the next save; a save still
// running holds its file locked, and other targets' files and names of other forms stay.
TEST(SafeSaveLeftovers, StaleHiddenFilesOfTheTargetAreRemovedByItsNextSave) {
  TempDir dir;
  const std::vector<std::string> kept = {".chart.png.2.tmp", ".chart.png.x1.tmp", ".chart.png..tmp", ".other.png.3.tmp",
                                         "chart.png.4.tmp"};
  for (const std::string& name : kept) WriteText(dir / name, "someone's");
  WriteText(dir / ".chart.png.1.tmp", "left by a killed save");
  WriteText(dir / ".chart.png.123456789.tmp", "left by another");
  const int running = ::open((dir / ".chart.png.2.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
  for (TTempFile temp : {TTempFile::UnnamedWherePossible, TTempFile::Named}) {
    SaveFileSafely(dir / "chart.png", Bytes("picture"), temp);
    std::vector<std::string> names = kept;
    names.push_back("chart.png");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
    EXPECT_EQ(ReadBytes(dir / ".chart.png.2.tmp"), Bytes("someone's"));
  }
  ::close(running);
}

// ---- A killed save ---------------------------------------------------------------------------

// The file a process has open in the directory, as /proc shows it: a name in the
// directory, or for an unnamed file "#inode (deleted)".
std::string OpenFileIn(pid_t pid, const fs::path& dir) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const fs::path target = fs::read_symlink(fd.path(), error);
    if (!error && target.parent_path() == dir) return target.filename().string();
  }
  return {};
}

struct TKilledSave {
  std::string OpenFile;  // the temporary file, as the child had it open
  std::vector<std::string> NamesDuringTheSave;
  std::vector<std::string> NamesAfterTheKill;
};

// Saves a large picture in a child process, stops it while its temporary file is open
// and kills it; nullopt when the save was over before it could be caught.
std::optional<TKilledSave> KillDuringTheSave(const TempDir& dir, const std::vector<std::uint8_t>& bytes,
                                             TTempFile temp) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      SaveFileSafely(dir / "chart.bmp", bytes, temp);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  while (OpenFileIn(child, dir.Path()).empty())
    if (::waitpid(child, &status, WNOHANG) == child) return std::nullopt;
  ::kill(child, SIGSTOP);
  if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return std::nullopt;
  TKilledSave killed{OpenFileIn(child, dir.Path()), dir.Names(), {}};
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  killed.NamesAfterTheKill = dir.Names();
  if (killed.OpenFile.empty()) return std::nullopt;  // stopped just after the save
  return killed;
}

bool IsUnnamed(const std::string& openFile) { return openFile.ends_with(" (deleted)"); }

TEST(SafeSaveKilled, UnnamedTemporaryFileLeavesOnlyTheOldFile) {
  TempDir dir;
  WriteText(dir / "chart.bmp", "old picture");
  const std::vector<std::uint8_t> bytes(32 << 20, 0x5A);
  int caught = 0;
  for (int attempt = 0; attempt < 20 && caught < 3; ++attempt) {
    const auto killed = KillDuringTheSave(dir, bytes, TTempFile::UnnamedWherePossible);
    // A save caught in the moment between naming its file and renaming it says nothing.
    if (killed && IsUnnamed(killed->OpenFile)) {
      ++caught;
      EXPECT_EQ(killed->NamesDuringTheSave, std::vector<std::string>{"chart.bmp"});
      EXPECT_EQ(killed->NamesAfterTheKill, std::vector<std::string>{"chart.bmp"});
      EXPECT_EQ(ReadBytes(dir / "chart.bmp"), Bytes("old picture"));
    }
    for (const std::string& name : dir.Names()) fs::remove(dir.Path() / name);
    WriteText(dir / "chart.bmp", "old picture");
  }
  EXPECT_GT(caught, 0) << "no save was caught with an unnamed temporary file";
}

// The fallback for file systems without unnamed files: a killed save leaves its hidden
// temporary file, but never a broken picture.
TEST(SafeSaveKilled, NamedTemporaryFileLeavesTheOldFileWhole) {
  TempDir dir;
  WriteText(dir / "chart.bmp", "old picture");
  const std::vector<std::uint8_t> bytes(32 << 20, 0x5A);
  std::optional<TKilledSave> killed;
  for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
    killed = KillDuringTheSave(dir, bytes, TTempFile::Named);
    if (!killed) WriteText(dir / "chart.bmp", "old picture");
  }
  ASSERT_TRUE(killed) << "every save was over before it could be killed";
  EXPECT_TRUE(killed->OpenFile.starts_with(".chart.bmp.")) << killed->OpenFile;
  EXPECT_EQ(killed->NamesDuringTheSave, (std::vector<std::string>{killed->OpenFile, "chart.bmp"}));
  EXPECT_EQ(ReadBytes(dir / "chart.bmp"), Bytes("old picture"));
}

}  // namespace
}  // namespace rot3d::platform
