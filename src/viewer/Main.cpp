// Velomar: the help check, the application's run and the goodbye text.
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/Args.h"
#include "dos/Heap.h"
#include "dos/StdIo.h"
#include "terminal/Driver.h"
#include "terminal/NcursesDriver.h"
#include "terminal/TerminalGuard.h"
#include "viewer/CommandLine.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerTexts.h"

using namespace viewer;

namespace {

// What new does when the host has no memory left even after the reserve went: the terminal is
// put back, the start-up failure text said, and the program ends (no destructor can be trusted
// to run without memory).
[[noreturn]] void HostMemoryExhausted() {
  tv::TerminalGuard::RestoreNow();
  (void)dos::WriteStdout(StartupFailureText);
  std::_Exit(1);
}

// Held back from the host while the program runs: what the program's own small data may take
// once the host runs short, so that it stays usable (LowMemory() then refuses new windows).
constexpr std::size_t HostReserveSize = 128 * 1024;

// True while the terminal may be taken. A library that gives up on its own in that time ends
// the program through exit (ncurses does so when memory runs out while it reads the terminal
// description); the terminal is then put back and the failure text said all the same.
bool screenTaken = false;

void OnLibraryExit() {
  if (!screenTaken) return;
  tv::TerminalGuard::RestoreNow();
  (void)dos::WriteStdout(StartupFailureText);
}

int StartupFailure() {
  screenTaken = false;
  tv::SetDriver(nullptr);
  (void)dos::WriteStdout(StartupFailureText);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything allocates, the command line included: from here on a host that runs
  // short ends the program with the failure text, never with an abort.
  if (!dos::HoldHostReserve(HostReserveSize, HostMemoryExhausted)) return StartupFailure();
  std::atexit(OnLibraryExit);

  dos::SetCommandLine(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i <= dos::ParamCount(); ++i) args.push_back(dos::ParamStr(i));

  if (IsHelpRequest(args)) {
    (void)dos::WriteStdout(HelpText);
    return 0;
  }

  screenTaken = true;
  auto driver = tv::NcursesDriver::Create();
  if (!driver) return StartupFailure();
  tv::SetDriver(std::move(driver));
  auto app = ViewerApp::Init();
  if (!app) return StartupFailure();
  const std::string book = BookPathFrom(args);
  if (!book.empty()) app->OpenStartBook(book);
  app->Run();
  app.reset();
  tv::SetDriver(nullptr);  // gives the terminal back as it was found
  screenTaken = false;
  (void)dos::WriteStdout(GoodbyeText);
  return 0;
}
