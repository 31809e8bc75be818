// lha.exe when the world works against it: a full file system, a file size limit, a signal in
// the middle of a file, a symbolic link planted where a file goes. Whatever happens, DIR never
// holds a part-written file or a temporary one, and nothing outside DIR is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DistTestUtil.h"
#include "LzhWriter.h"

namespace {

using disttest::List;
using disttest::ReadFile;
using disttest::RunProgram;
using disttest::RunResult;
using disttest::Scratch;

using disttest::distDir;
using disttest::exOk;
using disttest::exWriteFailed;
using disttest::lhaExe;

bool HasTemporaryFile(const std::string& dir) {
  for (const std::string& name : List(dir)) {
    if (name.rfind(".lha-", 0) == 0) return true;
  }
  return false;
}

// 200 KB that do not repeat in short runs.
std::string BigData() {
  std::string data(200 * 1024, '\0');
  unsigned state = 12345;
  for (char& c : data) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 16);
  }
  return data;
}

// Where the file system fills up: a tmpfs of 64 KiB mounted in the scratch directory when
// this may mount (it is skipped otherwise), or a file size limit of 16 KiB on the archiver.
enum class Limit { SmallFileSystem, FileSizeLimit };

struct FullCase {
  const char* Title;
  Limit How;
};

void PrintTo(const FullCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaFull : public ::testing::TestWithParam<FullCase> {};

TEST_P(LhaFull, WriteErrorFailsAndKeepsTheOldFile) {
  Scratch scratch;
  disttest::WriteFile(scratch.Path("BIG.LZH"), disttest::StoredArchive({{"BIG.DAT", BigData()}}));
  std::string dir = scratch.Path("mnt");
  ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  bool mounted = false;
  if (GetParam().How == Limit::SmallFileSystem) {
    mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs here; the file size limit case stands in";
  }
  disttest::WriteFile(dir + "/BIG.DAT", "old");
  std::function<void()> limit;
  if (GetParam().How == Limit::FileSizeLimit) {
    limit = [] {
      struct rlimit small = {16 * 1024, 16 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &small);
    };
  }
  RunResult r = RunProgram(lhaExe, {"e", "/s1", "/n2", "/m1", "BIG.LZH", dir, "BIG.DAT"},
                           scratch.Path(), {}, limit);
  EXPECT_EQ(r.ExitCode, exWriteFailed);
  EXPECT_EQ(List(dir), (std::vector<std::string>{"BIG.DAT"}));
  EXPECT_EQ(ReadFile(dir + "/BIG.DAT"), "old");
  if (mounted) ::umount(dir.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, LhaFull,
                         ::testing::Values(FullCase{"small file system", Limit::SmallFileSystem},
                                           FullCase{"file size limit", Limit::FileSizeLimit}),
                         disttest::CaseName<FullCase>);

struct SignalCase {
  const char* Title;
  int Signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaSignal : public ::testing::TestWithParam<SignalCase> {};

// The signal comes while a large member is being written: the archiver removes its temporary
// file and ends by that signal.
TEST_P(LhaSignal, RemovesTheTemporaryFile) {
  int sig = GetParam().Signal;
  Scratch scratch;
  ASSERT_TRUE(disttest::WriteSparseArchive(scratch.Path("HUGE.LZH"), "HUGE.DAT", 256u << 20));
  std::string dir = scratch.Path("d");
  pid_t pid = ::fork();
  if (pid == 0) {
    for (int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, SIG_DFL);
    if (::chdir(scratch.Path().c_str()) != 0) ::_exit(126);
    ::execl(lhaExe.c_str(), lhaExe.c_str(), "e", "/s1", "/n2", "/m1", "HUGE.LZH", dir.c_str(),
            "HUGE.DAT", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // Waits for the temporary file to appear, a few milliseconds after the start.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasTemporaryFile(dir) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool seen = HasTemporaryFile(dir);
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
  EXPECT_EQ(List(dir), std::vector<std::string>{});
}

// True while process Pid runs (a zombie, which nobody may reap here, has ended).
bool Runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return stat >> pidText >> name >> state && state != "Z" && state != "X";
}

// The archiver's parent is killed while a large member is being written: the archiver ends
// with it, within a second, and leaves neither its temporary file nor the member behind.
TEST(LhaParentKilled, EndsWithoutTheFile) {
  Scratch scratch;
  ASSERT_TRUE(disttest::WriteSparseArchive(scratch.Path("HUGE.LZH"), "HUGE.DAT", 256u << 20));
  const std::string dir = scratch.Path("d");
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t parent = ::fork();
  if (parent == 0) {
    if (::chdir(scratch.Path().c_str()) != 0) ::_exit(126);
    const pid_t archiver = ::fork();
    if (archiver == 0) {
      for (int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, SIG_DFL);
      ::execl(lhaExe.c_str(), lhaExe.c_str(), "e", "/s1", "/n2", "/m1", "HUGE.LZH", dir.c_str(),
              "HUGE.DAT", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    [[maybe_unused]] ssize_t n = ::write(report[1], &archiver, sizeof archiver);
    for (;;) ::pause();
  }
  ASSERT_GT(parent, 0);
  ::close(report[1]);
  pid_t archiver = 0;
  ASSERT_EQ(::read(report[0], &archiver, sizeof archiver), static_cast<ssize_t>(sizeof archiver));
  ::close(report[0]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasTemporaryFile(dir) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const bool seen = HasTemporaryFile(dir);
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (Runs(archiver) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool ended = !Runs(archiver);
  if (!ended) ::kill(archiver, SIGKILL);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(ended) << "the archiver runs on a second after its parent was killed";
  EXPECT_EQ(List(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, LhaSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGINT", SIGINT}),
                         disttest::CaseName<SignalCase>);

struct LinkCase {
  const char* Title;
  const char* LinkName;  // the link planted in DIR
  const char* Points;    // where it points, relative to the scratch directory
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaLink : public ::testing::TestWithParam<LinkCase> {};

// A symbolic link where the file goes is neither followed nor replaced: the extraction fails.
TEST_P(LhaLink, IsNotFollowed) {
  const LinkCase& c = GetParam();
  Scratch scratch;
  std::string dir = scratch.Path("d");
  ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  disttest::WriteFile(scratch.Path("outside.txt"), "keep");
  std::string link = dir + "/" + c.LinkName;
  ASSERT_EQ(::symlink(scratch.Path(c.Points).c_str(), link.c_str()), 0);
  RunResult r =
      RunProgram(lhaExe, {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", dir, "PELLION.PAS"}, distDir);
  EXPECT_EQ(r.ExitCode, exWriteFailed) << c.Title;
  EXPECT_EQ(ReadFile(scratch.Path("outside.txt")), "keep") << c.Title;
  EXPECT_FALSE(disttest::IsDir(scratch.Path("nowhere")) ||
               ::access(scratch.Path("nowhere").c_str(), F_OK) == 0)
      << c.Title;
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0) << c.Title;
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.Title;
  EXPECT_EQ(List(dir), std::vector<std::string>{c.LinkName}) << c.Title;
}

INSTANTIATE_TEST_SUITE_P(Cases, LhaLink,
                         ::testing::Values(LinkCase{"to a file", "PELLION.PAS", "outside.txt"},
                                           LinkCase{"in other letter case", "pellion.pas",
                                                    "outside.txt"},
                                           LinkCase{"dangling", "PELLION.PAS", "nowhere"}),
                         disttest::CaseName<LinkCase>);

}  // namespace
