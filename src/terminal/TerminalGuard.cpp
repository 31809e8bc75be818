#include "terminal/TerminalGuard.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/Exec.h"
#include "dos/PendingFile.h"

namespace terminal {

namespace {

// Taken whatever was there before: the signals a user or the system sends to end a program,
// and the faults.
constexpr std::array<int, 9> AlwaysTaken = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                            SIGBUS, SIGFPE,  SIGILL, SIGABRT};
// Taken only while they would end the program unhandled: a signal ignored or handled by
// someone else (a profiler's SIGPROF, a SIGPIPE ignored by the parent) stays so.
constexpr std::array<int, 12> TakenWhenDefault = {SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2,
                                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
                                                  SIGTRAP,   SIGIO,   SIGPWR,  SIGSTKFLT};

// How long a child without the terminal may take to end after SIGTERM.
constexpr int ChildGraceMs = 2000;

// The handler can use only what is prepared here.
struct GuardState {
  bool installed = false;
  int ttyFd = -1;
  int outFd = -1;
  bool haveModes = false;
  termios modes{};
  char reset[512] = {};
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> changed{};
  stack_t previousStack{};
  bool haveStack = false;
};

GuardState g;
volatile sig_atomic_t gActive = 1;
volatile sig_atomic_t gResetLength = 0;
volatile sig_atomic_t gStopRequested = 0;
volatile sig_atomic_t gContinued = 0;

// A stack of its own, so that the handler runs even after a stack overflow.
alignas(16) char gStack[64 * 1024];

void SleepMs(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Ends the job of a child that runs without the terminal and waits for the child: it has the
// grace time to clean up after SIGTERM, and is killed after that.
void EndBackgroundJob(pid_t job) {
  kill(-job, SIGTERM);
  kill(-job, SIGCONT);
  for (int waited = 0; waited < ChildGraceMs; waited += 10) {
    // Not a child of this program (any more): nothing to wait for.
    if (waitpid(job, nullptr, WNOHANG) != 0) return;
    SleepMs(10);
  }
  kill(-job, SIGKILL);
  while (waitpid(job, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void Restore() {
  const int saved = errno;
  const int background = dos::BackgroundJob();
  if (background > 0) EndBackgroundJob(background);
  // A file half copied under a temporary name would stay behind, hidden.
  dos::RemovePendingFile();
  // A child holding the terminal (the DOS shell) loses it, and its job ends as it would when
  // the terminal closed. SIGTTOU is blocked here, so the terminal can be taken back from
  // the background.
  const int job = dos::ForegroundJob();
  if (job > 0) {
    tcsetpgrp(g.ttyFd, getpgrp());
    kill(-job, SIGHUP);
    kill(-job, SIGCONT);
  }
  if (gActive) {
    const char* p = g.reset;
    std::size_t left = static_cast<std::size_t>(gResetLength);
    while (left > 0) {
      const ssize_t n = write(g.outFd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (g.haveModes) tcsetattr(g.ttyFd, TCSADRAIN, &g.modes);
  errno = saved;
}

void OnFatalSignal(int sig) {
  Restore();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void OnStop(int) {
  gStopRequested = 1;
}

void OnContinue(int) {
  gContinued = 1;
}

void Take(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Nothing interrupts the handler: it may have to wait for a child.
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(sig, &action, &g.previous[static_cast<std::size_t>(sig)]) == 0) {
    g.changed[static_cast<std::size_t>(sig)] = true;
  }
}

bool IsDefault(int sig) {
  struct sigaction now {};
  return sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
         now.sa_handler == SIG_DFL;
}

// The parent of Pid, from the system's process table; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  char name[32];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* f = std::fopen(name, "r");
  if (!f) return 0;
  char line[512];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return 0;
  // "pid (name) state ppid ...": the name may hold anything, so the fields follow its last ')'.
  const char* close = std::strrchr(line, ')');
  int parent = 0;
  char state = 0;
  if (!close || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}

}  // namespace

std::unique_ptr<TerminalGuard> TerminalGuard::Install(int ttyFd, int outFd) {
  if (g.installed) return nullptr;
  g.installed = true;
  g.ttyFd = ttyFd;
  g.outFd = outFd;
  g.haveModes = isatty(ttyFd) && tcgetattr(ttyFd, &g.modes) == 0;
  gResetLength = 0;
  gActive = 1;
  gStopRequested = 0;
  gContinued = 0;

  stack_t stack{};
  stack.ss_sp = gStack;
  stack.ss_size = sizeof gStack;
  g.haveStack = sigaltstack(&stack, &g.previousStack) == 0;

  for (int sig : AlwaysTaken) Take(sig, OnFatalSignal, SA_ONSTACK);
  for (int sig : TakenWhenDefault) {
    if (IsDefault(sig)) Take(sig, OnFatalSignal, SA_ONSTACK);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    if (IsDefault(sig)) Take(sig, OnFatalSignal, SA_ONSTACK);
  }
  Take(SIGXFSZ, SIG_IGN, 0);
  // No SA_RESTART: a wait for input ends, so that the stop is not put off until the next key.
  Take(SIGTSTP, OnStop, 0);
  Take(SIGCONT, OnContinue, 0);
  return std::unique_ptr<TerminalGuard>(new TerminalGuard);
}

TerminalGuard::~TerminalGuard() {
  for (std::size_t sig = 0; sig < g.changed.size(); ++sig) {
    if (g.changed[sig]) sigaction(static_cast<int>(sig), &g.previous[sig], nullptr);
  }
  if (g.haveStack) sigaltstack(&g.previousStack, nullptr);
  g = GuardState{};
}

void TerminalGuard::SetResetString(std::string_view reset) {
  gResetLength = 0;
  const std::size_t n = reset.size() < sizeof g.reset ? reset.size() : sizeof g.reset - 1;
  std::memcpy(g.reset, reset.data(), n);
  gResetLength = static_cast<sig_atomic_t>(n);
}

void TerminalGuard::RestoreNow() {
  if (!g.installed) return;
  // SIGTTOU is blocked as it is in the handler, so that a program in the background can
  // restore the modes.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  Restore();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalGuard::SetActive(bool active) {
  gActive = active ? 1 : 0;
}

bool TerminalGuard::TakeStopRequest() {
  if (!gStopRequested) return false;
  gStopRequested = 0;
  return true;
}

bool TerminalGuard::TakeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

bool TerminalGuard::CanStop() {
  // The job (process group) can be continued when one of its processes has its parent in
  // another job of the same session: the shell that started it. The program's own line of
  // parents is followed while they belong to the job.
  const pid_t job = getpgrp();
  const pid_t session = getsid(0);
  pid_t parent = getppid();
  for (int depth = 0; depth < 64 && parent > 1; ++depth) {
    if (getsid(parent) != session) return false;
    if (getpgid(parent) != job) return true;
    parent = ParentOf(parent);
  }
  return false;
}

void TerminalGuard::StopJob() {
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &old);
  // The whole job stops, as it does for the suspend key; this returns after the continue.
  kill(0, SIGTSTP);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  gStopRequested = 0;
}

}  // namespace terminal
