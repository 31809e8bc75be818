#include "dos/Exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/Args.h"
#include "dos/DosError.h"
#include "dos/Path.h"

namespace dos {
namespace {

int lastExitCode = 0;
volatile sig_atomic_t foregroundJob = 0;

// Makes Group the foreground job of Tty. SIGTTOU is blocked by the caller, so a process
// that is not in the foreground may do it.
void GiveTerminal(int tty, pid_t group) {
  while (::tcsetpgrp(tty, group) != 0 && errno == EINTR) {
  }
}

int StartError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return deFileNotFound;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return deNotEnoughMemory;
    case ENOEXEC:
      return deInvalidFormat;
    default:
      return deAccessDenied;
  }
}

bool IsFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file to run for Program: the path as given, a name without a directory being taken
// from the current directory (letter case does not matter). PATH is not searched, as DOS does
// not search it: a program missing here must fail with "file not found" rather than start a
// namesake from elsewhere.
std::string FindProgram(std::string_view program) {
  return HostPath(program);
}

}  // namespace

int Exec(std::string_view program, std::string_view commandTail, ChildIo io) {
  std::string file = FindProgram(program);
  std::vector<std::string> args = SplitQuotedTail(commandTail);
  args.insert(args.begin(), std::string(program));
  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return deNotEnoughMemory;
  int null = -1;
  if (io == ChildIo::Detached) {
    null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
      ::close(report[0]);
      ::close(report[1]);
      return deTooManyOpenFiles;
    }
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  // SIGTTOU stays blocked while the terminal changes hands.
  sigset_t ttou, oldMask;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &oldMask);
  const int tty = STDIN_FILENO;
  const bool jobControl =
      io == ChildIo::Terminal && ::isatty(tty) && ::tcgetpgrp(tty) == ::getpgrp();

  pid_t child = ::fork();
  if (child == 0) {
    if (jobControl) {
      // Both sides do this, so that it is done whichever runs first.
      ::setpgid(0, 0);
      GiveTerminal(tty, ::getpid());
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close(report[0]);
    if (null >= 0) {
      // dup2 clears close-on-exec on the copies (and the device itself may be one of them).
      for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
      if (null <= 2) ::fcntl(null, F_SETFD, 0);
    }
    // execv, not execvp: execvp would hand a file that is not a program to the shell.
    ::execv(file.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }

  int result = deOk;
  ::close(report[1]);
  if (null >= 0) ::close(null);
  if (child < 0) {
    result = StartError(errno);
  } else {
    if (jobControl) {
      ::setpgid(child, child);
      GiveTerminal(tty, child);
      foregroundJob = child;
    }
    int err = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    for (;;) {
      pid_t r = ::waitpid(child, &status, WUNTRACED);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 || !WIFSTOPPED(status)) break;
      // Nobody else can resume a stopped child: it goes on, in the foreground.
      if (jobControl) GiveTerminal(tty, child);
      ::kill(-child, SIGCONT);
      ::kill(child, SIGCONT);
    }
    if (jobControl) {
      GiveTerminal(tty, ::getpgrp());
      foregroundJob = 0;
    }
    if (n == static_cast<ssize_t>(sizeof err)) {
      result = StartError(err);
    } else if (WIFEXITED(status)) {
      lastExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      lastExitCode = 0x100 + WTERMSIG(status);
    }
  }
  ::close(report[0]);
  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

int ForegroundJob() {
  return foregroundJob;
}

int DosExitCode() {
  return lastExitCode;
}

std::string ShellProgram() {
  const char* shell = std::getenv("SHELL");
  if (!shell || !shell[0]) return "/bin/sh";
  std::string_view name = shell;
  if (name.find('/') != std::string_view::npos) return shell;
  // A bare name is looked for along PATH here, since Exec takes it from the current directory.
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t i = 0; i <= dirs.size();) {
    std::size_t end = std::min(dirs.find(':', i), dirs.size());
    std::string dir(dirs.substr(i, end - i));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
    if (IsFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    i = end + 1;
  }
  return "/bin/sh";
}

}  // namespace dos
