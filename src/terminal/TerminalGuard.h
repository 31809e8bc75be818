#pragma once
// Puts the terminal back in order when the program dies of a fatal signal: the handler writes a
// prepared reset string (leave the alternate screen, mouse reports off, cursor on), restores the
// terminal modes saved at installation, and lets the signal end the program as it would have
// without handler. Every signal that ends a program by default is covered (those ignored or
// handled by someone else when the guard comes are left alone, except SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and the faults, which are always taken); SIGXFSZ is ignored, so that a file-size
// limit is a write error (EFBIG) instead of the end.
//
// A child job that holds the terminal (dos::ForegroundJob) loses it first and its job ends with
// SIGHUP; a child that runs without the terminal (dos::BackgroundJob) is ended with SIGTERM
// (SIGKILL when it is still there two seconds later) and waited for, so that nothing the program
// started goes on writing after it. A temporary file the program was writing
// (dos::SetPendingFile, as dos::File::CreateBeside makes one) is removed. Everything the
// handler does is async-signal-safe.
//
// Stop (SIGTSTP) and continue (SIGCONT) are only noted: the driver gives the terminal back and
// stops the program at its next look for input (StopJob), and takes the terminal again after a
// continue.
#include <memory>
#include <string_view>

namespace terminal {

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

  // Does what the handler does before the signal ends the program (ends the child jobs,
  // removes the file in the making, writes the reset string, restores the modes), for a program
  // that must end at once without its destructors, as when memory is exhausted. Allocates nothing;
  // nothing happens while no guard is installed.
  static void RestoreNow();

  // True once after a stop signal (SIGTSTP) came.
  [[nodiscard]] static bool TakeStopRequest();
  // True once after a continue signal (SIGCONT) came: whoever had the terminal meanwhile may
  // have changed it.
  [[nodiscard]] static bool TakeContinued();

  // Whether a stop would stop the program: a job-control shell, which can continue it, started
  // its job (a stop of a job no such shell watches is discarded by the system).
  [[nodiscard]] static bool CanStop();
  // Stops the program's job as the terminal's suspend key does, and returns once it has been
  // continued. The caller has given the terminal back before.
  static void StopJob();

 private:
  TerminalGuard() = default;
};

}  // namespace terminal
