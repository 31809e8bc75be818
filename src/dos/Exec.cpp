#include "dos/Exec.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/Args.h"
#include "dos/DosError.h"
#include "dos/HostNames.h"
#include "dos/Path.h"

namespace dos {
namespace {

int lastExitCode = 0;
volatile sig_atomic_t foregroundJob = 0;
volatile sig_atomic_t backgroundJob = 0;

// How often a wait for a child that holds the terminal looks whether the child has stopped
// (its end and a hang-up wake the wait at once).
constexpr int StopCheckMs = 100;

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

// Waits until Child has ended or stopped, as waitpid does, while watching Tty: when it hangs
// up, the child's job and this program get SIGHUP. The child's end and the hang-up end the
// wait at once; a stop is seen within StopCheckMs.
pid_t WaitWatchingTerminal(pid_t child, int tty, int& status) {
  const int exited = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  bool watching = true;
  pid_t r = 0;
  while (r == 0) {
    pollfd fds[2] = {{tty, 0, 0}, {exited, POLLIN, 0}};
    const int n = ::poll(fds, exited >= 0 ? 2 : 1, StopCheckMs);
    if (watching && n > 0 && (fds[0].revents & (POLLHUP | POLLERR)) != 0) {
      ::kill(-child, SIGHUP);
      ::kill(-child, SIGCONT);
      // Ends the program, unless it ignores the hang-up; then the terminal is no longer
      // watched.
      ::raise(SIGHUP);
      watching = false;
    }
    r = ::waitpid(child, &status, watching ? WUNTRACED | WNOHANG : WUNTRACED);
    if (r < 0 && errno == EINTR) r = 0;
  }
  if (exited >= 0) ::close(exited);
  return r;
}

}  // namespace

int Exec(std::string_view program, std::string_view commandTail, ChildIo io) {
  std::string file = FindProgram(program);
  std::vector<std::string> args = SplitQuotedTail(commandTail);
  args.insert(args.begin(), std::string(program));
  // The child is a host program: its arguments go in the host's coding.
  for (std::string& a : args) {
    std::string host;
    if (!ToHostName(a, host)) return deFileNotFound;
    a = std::move(host);
  }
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

  // A child on the terminal is the user's for the time it runs: the keys that end programs
  // are for it, not for its caller.
  const bool onTerminal = io == ChildIo::Terminal;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  if (onTerminal) {
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
  }

  // SIGTTOU stays blocked while the terminal changes hands.
  sigset_t ttou, oldMask;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &oldMask);
  sigset_t ttouMask;
  ::sigprocmask(SIG_SETMASK, nullptr, &ttouMask);
  const int tty = STDIN_FILENO;
  const bool jobControl = onTerminal && ::isatty(tty) && ::tcgetpgrp(tty) == ::getpgrp();
  const bool ownJob = jobControl || !onTerminal;

  // No signal comes between the fork and the child's job being noted, so a handler that ends
  // the program always knows the child.
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, nullptr);
  const pid_t parent = ::getpid();
  pid_t child = ::fork();
  if (child == 0) {
    // A detached child ends with its caller, however the caller ends (SIGKILL included): the
    // system ends it when the caller goes. A caller that went before this was set is seen as
    // a new parent.
    if (!onTerminal) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
    }
    if (ownJob) {
      // Both sides do this, so that it is done whichever runs first.
      ::setpgid(0, 0);
      if (jobControl) GiveTerminal(tty, ::getpid());
    }
    if (onTerminal) {
      ::sigaction(SIGINT, &oldInt, nullptr);
      ::sigaction(SIGQUIT, &oldQuit, nullptr);
    }
    // The caller's handlers are not the child's business, not even before the exec: a
    // signal that comes now takes its default course.
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction now {};
      if (::sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
      if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) ::signal(sig, SIG_DFL);
    }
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
    const int err = errno;
    ::sigprocmask(SIG_SETMASK, &ttouMask, nullptr);
    result = StartError(err);
  } else {
    if (ownJob) ::setpgid(child, child);
    if (jobControl) {
      GiveTerminal(tty, child);
      foregroundJob = child;
    } else if (!onTerminal) {
      backgroundJob = child;
    }
    ::sigprocmask(SIG_SETMASK, &ttouMask, nullptr);
    int err = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    for (;;) {
      pid_t r = jobControl ? WaitWatchingTerminal(child, tty, status)
                           : ::waitpid(child, &status, WUNTRACED);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 || !WIFSTOPPED(status)) break;
      // Nobody else can resume a stopped child: it goes on, in the foreground.
      if (jobControl) GiveTerminal(tty, child);
      ::kill(-child, SIGCONT);
      ::kill(child, SIGCONT);
    }
    backgroundJob = 0;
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
  if (onTerminal) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  return result;
}

int ForegroundJob() {
  return foregroundJob;
}

int BackgroundJob() {
  return backgroundJob;
}

int DosExitCode() {
  return lastExitCode;
}

std::string ShellProgram() {
  const char* shell = std::getenv("SHELL");
  std::string dosName;
  if (!shell || !shell[0] || !FromHostName(shell, dosName)) return "/bin/sh";
  std::string_view name = shell;
  if (name.find('/') != std::string_view::npos) return dosName;
  // A bare name is looked for along PATH here, since Exec takes it from the current directory.
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t i = 0; i <= dirs.size();) {
    std::size_t end = std::min(dirs.find(':', i), dirs.size());
    std::string dir(dirs.substr(i, end - i));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
    if (IsFile(candidate) && ::access(candidate.c_str(), X_OK) == 0 &&
        FromHostName(candidate, dosName))
      return dosName;
    i = end + 1;
  }
  return "/bin/sh";
}

}  // namespace dos
