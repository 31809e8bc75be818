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

// The program and its arguments, and the pipe on which the child reports a failed exec; all
// of it is built before the fork.
struct ChildStart {
  std::string file;
  std::vector<std::string> args;
  std::vector<char*> argv;  // points into args
  int report[2] = {-1, -1};
  int null = -1;  // the null device, for a detached child
};

// How the child runs.
struct JobMode {
  bool onTerminal = false;  // it gets the caller's terminal (ChildIo::Terminal)
  bool jobControl = false;  // it becomes the terminal's foreground job
  bool ownJob = false;      // it has a process group of its own
};

// The signal dispositions and masks of the caller, from before Exec changed them.
struct CallerSignals {
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  sigset_t oldMask;   // as the caller had it
  sigset_t ttouMask;  // the same with SIGTTOU blocked
};

constexpr int Tty = STDIN_FILENO;

// Fills Start for running Program with CommandTail; deOk, or the DOS code of what could not be
// made.
int PrepareChild(std::string_view program, std::string_view commandTail, ChildIo io,
                 ChildStart& start) {
  start.file = FindProgram(program);
  start.args = SplitQuotedTail(commandTail);
  start.args.insert(start.args.begin(), std::string(program));
  // The child is a host program: its arguments go in the host's coding.
  for (std::string& a : start.args) {
    std::string host;
    if (!ToHostName(a, host)) return deFileNotFound;
    a = std::move(host);
  }
  for (std::string& a : start.args) start.argv.push_back(a.data());
  start.argv.push_back(nullptr);

  if (::pipe2(start.report, O_CLOEXEC) != 0) return deNotEnoughMemory;
  if (io == ChildIo::Detached) {
    start.null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (start.null < 0) {
      ::close(start.report[0]);
      ::close(start.report[1]);
      return deTooManyOpenFiles;
    }
  }
  return deOk;
}

// A child on the terminal is the user's for the time it runs: the keys that end programs are
// for it, not for its caller. SIGTTOU stays blocked while the terminal changes hands.
CallerSignals HoldSignals(bool onTerminal) {
  CallerSignals saved;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (onTerminal) {
    ::sigaction(SIGINT, &ignore, &saved.oldInt);
    ::sigaction(SIGQUIT, &ignore, &saved.oldQuit);
  }
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &saved.oldMask);
  ::sigprocmask(SIG_SETMASK, nullptr, &saved.ttouMask);
  return saved;
}

// Gives the caller back the signals HoldSignals found.
void RestoreSignals(const CallerSignals& saved, bool onTerminal) {
  ::sigprocmask(SIG_SETMASK, &saved.oldMask, nullptr);
  if (onTerminal) {
    ::sigaction(SIGINT, &saved.oldInt, nullptr);
    ::sigaction(SIGQUIT, &saved.oldQuit, nullptr);
  }
}

// A child on the terminal becomes its foreground job when the caller is that job now; a
// detached child runs as a job of its own in the background.
JobMode ChooseJobMode(ChildIo io) {
  JobMode mode;
  mode.onTerminal = io == ChildIo::Terminal;
  mode.jobControl = mode.onTerminal && ::isatty(Tty) && ::tcgetpgrp(Tty) == ::getpgrp();
  mode.ownJob = mode.jobControl || !mode.onTerminal;
  return mode;
}

// The child's side of the fork: its job, the signals as a new program expects them, the null
// device as its standard files when detached, then the program. A failed exec is reported on
// the pipe.
[[noreturn]] void RunChild(const ChildStart& start, const JobMode& mode, const CallerSignals& saved,
                           pid_t parent) {
  // A detached child ends with its caller, however the caller ends (SIGKILL included): the
  // system ends it when the caller goes. A caller that went before this was set is seen as a
  // new parent.
  if (!mode.onTerminal) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
  }
  if (mode.ownJob) {
    // Both sides do this, so that it is done whichever runs first.
    ::setpgid(0, 0);
    if (mode.jobControl) GiveTerminal(Tty, ::getpid());
  }
  if (mode.onTerminal) {
    ::sigaction(SIGINT, &saved.oldInt, nullptr);
    ::sigaction(SIGQUIT, &saved.oldQuit, nullptr);
  }
  // The caller's handlers are not the child's business, not even before the exec: a signal
  // that comes now takes its default course.
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) ::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::close(start.report[0]);
  if (start.null >= 0) {
    // dup2 clears close-on-exec on the copies (and the device itself may be one of them).
    for (int fd = 0; fd <= 2; ++fd) ::dup2(start.null, fd);
    if (start.null <= 2) ::fcntl(start.null, F_SETFD, 0);
  }
  // execv, not execvp: execvp would hand a file that is not a program to the shell.
  ::execv(start.file.c_str(), start.argv.data());
  int err = errno;
  ssize_t ignored = ::write(start.report[1], &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// The caller's side once the child exists: the child's job is made and noted, so that a
// handler that ends the program knows it, and it gets the terminal when it is the foreground
// job.
void AdoptChild(pid_t child, const JobMode& mode) {
  if (mode.ownJob) ::setpgid(child, child);
  if (mode.jobControl) {
    GiveTerminal(Tty, child);
    foregroundJob = child;
  } else if (!mode.onTerminal) {
    backgroundJob = child;
  }
}

// Whether the child's exec failed, with its errno in Err: the child writes it on the pipe,
// which closes unwritten when the program starts.
bool ReadExecFailure(int report, int& err) {
  ssize_t n;
  do {
    n = ::read(report, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err);
}

// Waits until the child has ended and gives its wait status. Nobody else can resume a stopped
// child: it goes on, in the foreground.
int WaitForChild(pid_t child, const JobMode& mode) {
  int status = 0;
  for (;;) {
    pid_t r = mode.jobControl ? WaitWatchingTerminal(child, Tty, status)
                              : ::waitpid(child, &status, WUNTRACED);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || !WIFSTOPPED(status)) break;
    if (mode.jobControl) GiveTerminal(Tty, child);
    ::kill(-child, SIGCONT);
    ::kill(child, SIGCONT);
  }
  return status;
}

// The child's job is over: the caller takes the terminal back.
void ReleaseChild(const JobMode& mode) {
  backgroundJob = 0;
  if (mode.jobControl) {
    GiveTerminal(Tty, ::getpgrp());
    foregroundJob = 0;
  }
}

// Notes the exit code of a child that ran (DosExitCode).
void NoteExit(int status) {
  if (WIFEXITED(status)) {
    lastExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    lastExitCode = 0x100 + WTERMSIG(status);
  }
}

}  // namespace

int Exec(std::string_view program, std::string_view commandTail, ChildIo io) {
  ChildStart start;
  if (const int failed = PrepareChild(program, commandTail, io, start); failed != deOk) {
    return failed;
  }
  const bool onTerminal = io == ChildIo::Terminal;
  const CallerSignals saved = HoldSignals(onTerminal);
  const JobMode mode = ChooseJobMode(io);

  // No signal comes between the fork and the child's job being noted, so a handler that ends
  // the program always knows the child.
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, nullptr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) RunChild(start, mode, saved, parent);
  const int forkError = errno;

  int result = deOk;
  ::close(start.report[1]);
  if (start.null >= 0) ::close(start.null);
  if (child < 0) {
    ::sigprocmask(SIG_SETMASK, &saved.ttouMask, nullptr);
    result = StartError(forkError);
  } else {
    AdoptChild(child, mode);
    ::sigprocmask(SIG_SETMASK, &saved.ttouMask, nullptr);
    int err = 0;
    const bool execFailed = ReadExecFailure(start.report[0], err);
    const int status = WaitForChild(child, mode);
    ReleaseChild(mode);
    if (execFailed) {
      result = StartError(err);
    } else {
      NoteExit(status);
    }
  }
  ::close(start.report[0]);
  RestoreSignals(saved, onTerminal);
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
