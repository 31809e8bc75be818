#include "terminal/TerminalGuard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "dos/Exec.h"
#include "dos/File.h"

namespace terminal {
namespace {

// A pseudo terminal to stand in for the user's terminal.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  int master = -1;
  int slave = -1;
};

std::string ReadAll(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// Runs Body in a child that has a guard on Pty, and returns how the child ended and what the
// guard wrote.
struct Outcome {
  int status = 0;
  std::string written;
};

template <typename F>
Outcome RunGuarded(Pty& pty, bool active, F body) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    auto guard = TerminalGuard::Install(pty.slave, pipeFds[1]);
    if (!guard) _exit(90);
    guard->SetResetString("RESET");
    guard->SetActive(active);
    body();
    _exit(0);
  }
  close(pipeFds[1]);
  Outcome o;
  o.written = ReadAll(pipeFds[0]);
  close(pipeFds[0]);
  waitpid(pid, &o.status, 0);
  return o;
}

void MakeRaw(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

class TerminalGuardTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminalGuardTest, FatalSignalRestoresTheTerminalAndEndsTheProgram) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  const int sig = GetParam();
  const Outcome o = RunGuarded(pty, true, [&] {
    MakeRaw(pty.slave);
    if (sig == SIGSEGV) {
      // A real fault, not only the signal: a write to a page that allows none.
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile int*>(page) = 1;
    }
    raise(sig);
  });
  ASSERT_TRUE(WIFSIGNALED(o.status)) << "status " << o.status;
  EXPECT_EQ(WTERMSIG(o.status), sig);
  EXPECT_EQ(o.written, "RESET");
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalGuardTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(sigabbrev_np(p.param));
                         });

TEST(TerminalGuard, InactiveGuardOnlyRestoresModes) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before{};
  tcgetattr(pty.slave, &before);
  const Outcome o = RunGuarded(pty, false, [&] {
    MakeRaw(pty.slave);
    raise(SIGTERM);
  });
  EXPECT_TRUE(WIFSIGNALED(o.status));
  EXPECT_EQ(o.written, "");
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// A file-size limit makes writes fail (EFBIG) instead of ending the program with the
// terminal left raw.
TEST(TerminalGuard, FileSizeLimitIsAWriteError) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const std::string file = ::testing::TempDir() + "guard-fsize.out";
  const Outcome o = RunGuarded(pty, true, [&] {
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(91);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) _exit(92);
    if (write(fd, "12345678", 8) != 4) _exit(93);  // up to the limit
    if (write(fd, "9", 1) != -1 || errno != EFBIG) _exit(94);
    close(fd);
  });
  std::filesystem::remove(file);
  ASSERT_TRUE(WIFEXITED(o.status)) << "status " << o.status;
  EXPECT_EQ(WEXITSTATUS(o.status), 0);
}

// A child that runs without the terminal is ended before the program, and waited for: its
// clean-up (slow here) is over when the program has ended.
TEST(TerminalGuard, FatalSignalEndsTheDetachedChildFirst) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "guard-child.sh";
  const std::string ended = dir + "guard-child.ended";
  std::filesystem::remove(ended);
  {
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "trap 'sleep 0.3; echo ended >\"" << ended << "\"; exit 0' TERM\n"
        << "kill -TERM $PPID\n"
        << "for i in $(seq 100); do sleep 0.05; done\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const Outcome o =
      RunGuarded(pty, true, [&] { (void)dos::Exec(script, "", dos::ChildIo::Detached); });
  ASSERT_TRUE(WIFSIGNALED(o.status)) << "status " << o.status;
  EXPECT_EQ(WTERMSIG(o.status), SIGTERM);
  EXPECT_EQ(o.written, "RESET");
  EXPECT_TRUE(std::filesystem::exists(ended)) << "the child's clean-up was cut short";
  std::filesystem::remove(script);
  std::filesystem::remove(ended);
}

// How a program with a copy under way ends: by a fatal signal, or at once for lack of memory
// (RestoreNow, then _exit).
struct CutShort {
  const char* title;
  int signal;  // 0: RestoreNow
};

void PrintTo(const CutShort& c, std::ostream* os) {
  *os << c.title;
}

class GuardCutShortTest : public ::testing::TestWithParam<CutShort> {};

// A file being copied through a temporary name beside its target leaves nothing behind, the
// temporary file least of all, when the program ends in the middle of the copy.
TEST_P(GuardCutShortTest, RemovesTheFileInTheMaking) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string pattern = ::testing::TempDir() + "guard-copy-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  const int sig = GetParam().signal;
  const Outcome o = RunGuarded(pty, true, [&] {
    std::string temp;
    auto copy = dos::File::CreateBeside(dir + "/vendinfo.diz", temp);
    std::size_t written = 0;
    if (!copy || copy->Write("half", 4, written) != 0 || !std::filesystem::exists(temp)) _exit(91);
    if (sig == 0) {
      TerminalGuard::RestoreNow();
      _exit(1);
    }
    raise(sig);
  });
  const bool empty = std::filesystem::is_empty(dir);
  std::filesystem::remove_all(dir);
  if (sig == 0) {
    ASSERT_TRUE(WIFEXITED(o.status)) << "status " << o.status;
    EXPECT_EQ(WEXITSTATUS(o.status), 1);
  } else {
    ASSERT_TRUE(WIFSIGNALED(o.status)) << "status " << o.status;
    EXPECT_EQ(WTERMSIG(o.status), sig);
  }
  EXPECT_EQ(o.written, "RESET");
  EXPECT_TRUE(empty) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Ends, GuardCutShortTest,
                         ::testing::Values(CutShort{"SIGTERM", SIGTERM}, CutShort{"SIGHUP", SIGHUP},
                                           CutShort{"SIGINT", SIGINT}, CutShort{"RestoreNow", 0}),
                         [](const ::testing::TestParamInfo<CutShort>& p) {
                           return std::string(p.param.title);
                         });

// A stop is only noted, for the driver to follow when it has given the terminal back.
TEST(TerminalGuard, StopAndContinueAreNotedOnce) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const Outcome o = RunGuarded(pty, true, [&] {
    if (TerminalGuard::TakeStopRequest() || TerminalGuard::TakeContinued()) _exit(91);
    raise(SIGTSTP);
    raise(SIGCONT);
    if (!TerminalGuard::TakeStopRequest() || !TerminalGuard::TakeContinued()) _exit(92);
    if (TerminalGuard::TakeStopRequest() || TerminalGuard::TakeContinued()) _exit(93);
  });
  ASSERT_TRUE(WIFEXITED(o.status)) << "status " << o.status;
  EXPECT_EQ(WEXITSTATUS(o.status), 0);
  EXPECT_EQ(o.written, "");
}

TEST(TerminalGuard, OneAtATimeAndHandlersComeBack) {
  struct sigaction old {};
  sigaction(SIGTERM, nullptr, &old);
  {
    auto guard = TerminalGuard::Install(-1, -1);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(TerminalGuard::Install(-1, -1));
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, old.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, old.sa_handler);
  for (int sig : {SIGXFSZ, SIGTSTP, SIGUSR1}) {
    sigaction(sig, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << sigabbrev_np(sig);
  }
  EXPECT_TRUE(TerminalGuard::Install(-1, -1));
}

}  // namespace
}  // namespace terminal
