// The picture's save interfered with at its last steps, through strace's fault injection
// on the built command: killed at the fsync, the link or the rename, and a FIFO that
// takes the picture's name while the file is being synced. strace comes with
// scripts/setup.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ParamName.h"
#include "RenderFixture.h"

extern char** environ;

namespace rot3d::render {
namespace {

using testing::ReadBytes;

// The syscalls glibc may rename with.
const std::string Renames = "rename,renameat,renameat2";

// Starts strace with `options` on the command drawing dir/scene.json into dir/out.png,
// its log in dir/../strace.log; returns strace's pid.
pid_t StartTraced(const TempDir& dir, const std::string& log, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"strace", "-f", "-o", log};
#ifdef ROT3D_SANITIZED
  // LeakSanitizer cannot run under a tracer, and would end the command with status 1.
  const char* asan = std::getenv("ASAN_OPTIONS");
  args.insert(args.end(), {"-E", std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"});
#endif
  args.insert(args.end(), options.begin(), options.end());
  for (const std::string& arg : {std::string(ROT3D_RENDER_COMMAND), dir / "scene.json", dir / "out.png"})
    args.push_back(arg);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0) << "strace cannot be started: run scripts/setup";
  return error == 0 ? pid : -1;
}

// How the traced command ended: its exit status, or 128 + the signal that ended it.
int Ended(pid_t strace) {
  int status = 0;
  if (strace < 0 || ::waitpid(strace, &status, 0) != strace) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class KilledSave : public RenderTest {
 protected:
  void SetUp() override { WriteText(dir / "scene.json", SceneWith(R"(, "properties": [["ViewAngleX", 30]])")); }
  int Traced(const std::vector<std::string>& options) { return Ended(StartTraced(dir, Log(), options)); }
  std::string Log() const { return (dir.Path().parent_path() / (dir.Path().filename().string() + ".strace")).string(); }
  void TearDown() override { std::remove(Log().c_str()); }
  // The picture as an undisturbed run writes it.
  std::vector<std::uint8_t> Picture() {
    TempDir clean;
    WriteText(clean / "scene.json", ReadText(dir / "scene.json"));
    EXPECT_EQ(Run({clean / "scene.json", clean / "out.png"}), ExitOk) << err.str();
    return ReadBytes(clean / "out.png");
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

struct KillCase {
  const char* Name;
  bool Replaces;  // out.png is there before the save
  std::string Syscalls, Injection;
  int Status;  // 137 when the injection killed it
};

// strace injects only into the syscalls it traces.
std::vector<std::string> Inject(const std::string& syscalls, const std::string& injection) {
  return {"-e", "trace=" + syscalls, "-e", "inject=" + syscalls + ":" + injection};
}

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.Name; }

class KilledAtAStep : public KilledSave, public ::testing::WithParamInterface<KillCase> {};

// Killed anywhere but between the hidden name and the rename, a save leaves the old
// picture or none, and nothing else; a new picture never goes through a rename at all.
TEST_P(KilledAtAStep, LeavesTheOldPictureAndNothingElse) {
  const KillCase& c = GetParam();
  if (c.Replaces) WriteText(dir / "out.png", "old picture");
  EXPECT_EQ(Traced(Inject(c.Syscalls, c.Injection)), c.Status);
  if (c.Status == 0) {
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.png", "scene.json"}));
    EXPECT_EQ(ReadBytes(dir / "out.png"), Picture());
  } else if (c.Replaces) {
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.png", "scene.json"}));
    EXPECT_EQ(ReadText(dir / "out.png"), "old picture");
  } else {
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"scene.json"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strace, KilledAtAStep,
    ::testing::Values(KillCase{"NewAtFsync", false, "fsync", "signal=SIGKILL", 137},
                      KillCase{"NewAtLink", false, "linkat", "signal=SIGKILL", 137},
                      KillCase{"NewNeverRenamed", false, Renames, "signal=SIGKILL", 0},
                      KillCase{"ReplacingAtFsync", true, "fsync", "signal=SIGKILL", 137},
                      KillCase{"ReplacingAtTheLinkToItsName", true, "linkat", "signal=SIGKILL", 137},
                      KillCase{"ReplacingAtTheLinkToTheHiddenName", true, "linkat", "signal=SIGKILL:when=2", 137}),
    rot3d::testing::CaseName);

// The one window left: killed between the hidden name and the rename over the old
// picture. The hidden file is the complete new picture, and the next save removes it.
TEST_F(KilledSave, AtTheRenameLeavesAHiddenCopyThatTheNextSaveRemoves) {
  WriteText(dir / "out.png", "old picture");
  EXPECT_EQ(Traced(Inject(Renames, "signal=SIGKILL")), 137);
  const std::vector<std::string> names = dir.Names();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(names[0].starts_with(".out.png.") && names[0].ends_with(".tmp")) << names[0];
  EXPECT_EQ(ReadBytes(dir / names[0]), Picture());
  EXPECT_EQ(ReadText(dir / "out.png"), "old picture");

  EXPECT_EQ(Run({dir / "scene.json", dir / "out.png"}), ExitOk) << err.str();
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.png", "scene.json"}));
  EXPECT_EQ(ReadBytes(dir / "out.png"), Picture());
}

// The command stops after its fsync; the test puts a FIFO where the picture goes and lets
// it go on.
TEST_F(KilledSave, AFifoThatTakesThePicturesNameDuringTheSaveIsLeftAlone) {
  for (const bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "replacing a picture" : "a new picture");
    if (replaces) WriteText(dir / "out.png", "old picture");
    const pid_t strace = StartTraced(dir, Log(), Inject("fsync", "signal=SIGSTOP"));
    ASSERT_GE(strace, 0);
    pid_t stopped = 0;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         !stopped && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
      std::istringstream log(ReadText(Log()));
      for (std::string line; std::getline(log, line);)
        if (line.ends_with("--- stopped by SIGSTOP ---")) stopped = std::stoi(line);
    }
    ASSERT_GT(stopped, 0) << "the command never stopped at its fsync";
    std::remove((dir / "out.png").c_str());
    ASSERT_EQ(::mkfifo((dir / "out.png").c_str(), 0644), 0);
    ::kill(stopped, SIGCONT);
    EXPECT_EQ(Ended(strace), ExitBadInput);
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "out.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.png", "scene.json"}));
    std::remove((dir / "out.png").c_str());
  }
}

}  // namespace
}  // namespace rot3d::render
