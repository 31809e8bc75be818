#include "terminal/TerminalGuard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "dos/Exec.h"

namespace tv {

namespace {

constexpr std::array<int, 9> Signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                        SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// The handler can use only what is prepared here.
struct GuardState {
  bool installed = false;
  int ttyFd = -1;
  int outFd = -1;
  bool haveModes = false;
  termios modes{};
  char reset[512] = {};
  std::size_t resetLength = 0;
  std::array<struct sigaction, Signals.size()> previous{};
  stack_t previousStack{};
  bool haveStack = false;
};

GuardState g;
volatile sig_atomic_t gActive = 1;
volatile sig_atomic_t gResetLength = 0;

// A stack of its own, so that the handler runs even after a stack overflow.
alignas(16) char gStack[64 * 1024];

void Restore() {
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
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (g.haveModes) tcsetattr(g.ttyFd, TCSADRAIN, &g.modes);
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

}  // namespace

std::unique_ptr<TerminalGuard> TerminalGuard::Install(int ttyFd, int outFd) {
  if (g.installed) return nullptr;
  g.installed = true;
  g.ttyFd = ttyFd;
  g.outFd = outFd;
  g.haveModes = isatty(ttyFd) && tcgetattr(ttyFd, &g.modes) == 0;
  gResetLength = 0;
  gActive = 1;

  stack_t stack{};
  stack.ss_sp = gStack;
  stack.ss_size = sizeof gStack;
  g.haveStack = sigaltstack(&stack, &g.previousStack) == 0;

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : Signals) sigaddset(&action.sa_mask, sig);
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_ONSTACK;
  for (std::size_t i = 0; i < Signals.size(); ++i) {
    sigaction(Signals[i], &action, &g.previous[i]);
  }
  return std::unique_ptr<TerminalGuard>(new TerminalGuard);
}

TerminalGuard::~TerminalGuard() {
  for (std::size_t i = 0; i < Signals.size(); ++i) {
    sigaction(Signals[i], &g.previous[i], nullptr);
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

}  // namespace tv
