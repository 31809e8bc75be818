#pragma once
// Puts the terminal back in order when the program dies of a fatal signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the handler writes a prepared reset
// string (leave the alternate screen, mouse reports off, cursor on), restores the terminal modes
// saved at installation, and lets the signal end the program as it would have without handler.
// When a child job holds the terminal (dos::ForegroundJob), the handler takes the terminal back
// and ends the job with SIGHUP first. Everything the handler does is async-signal-safe.
#include <memory>
#include <string_view>

namespace tv {

class TerminalGuard {
 public:
  // Saves the modes of TtyFd (when it is a terminal) and installs the handlers; the reset
  // string goes to OutFd. Null while another guard is installed.
  [[nodiscard]] static std::unique_ptr<TerminalGuard> Install(int ttyFd, int outFd);

  // Restores the handlers that were there before.
  ~TerminalGuard();

  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Sets the bytes written on a signal (cut to 511).
  void SetResetString(std::string_view reset);

  // While inactive (the program has handed the terminal to a child) the handler writes nothing
  // and only restores the modes.
  void SetActive(bool active);

  // Does what the handler does before the signal ends the program (takes the terminal back
  // from a child job, writes the reset string, restores the modes), for a program that must
  // end at once without its destructors, as when memory is exhausted. Allocates nothing;
  // nothing happens while no guard is installed.
  static void RestoreNow();

 private:
  TerminalGuard() = default;
};

}  // namespace tv
