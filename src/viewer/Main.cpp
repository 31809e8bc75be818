// Velomar: the help check, the application's run and the goodbye text.
#include <cstdlib>
#include <new>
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

}  // namespace

int main(int argc, char** argv) {
  // Until the host reserve is held, running out of memory ends the program the same way: the
  // very first allocations can fail under a tight limit, before there is any reserve.
  std::set_new_handler(HostMemoryExhausted);
  dos::SetCommandLine(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i <= dos::ParamCount(); ++i) args.push_back(dos::ParamStr(i));

  if (IsHelpRequest(args)) {
    (void)dos::WriteStdout(HelpText);
    return 0;
  }

  if (!dos::HoldHostReserve(HostReserveSize, HostMemoryExhausted)) {
    (void)dos::WriteStdout(StartupFailureText);
    return 1;
  }
  auto driver = tv::NcursesDriver::Create();
  if (!driver) {
    (void)dos::WriteStdout(StartupFailureText);
    return 1;
  }
  tv::SetDriver(std::move(driver));
  auto app = ViewerApp::Init();
  if (!app) {
    tv::SetDriver(nullptr);
    (void)dos::WriteStdout(StartupFailureText);
    return 1;
  }
  const std::string book = BookPathFrom(args);
  if (!book.empty()) app->OpenBook(book);
  app->Run();
  app.reset();
  tv::SetDriver(nullptr);  // gives the terminal back as it was found
  (void)dos::WriteStdout(GoodbyeText);
  return 0;
}
