// install: the check for the installation archive, the application's run, the exit code.
#include <cstdlib>

#include "dos/FindFile.h"
#include "dos/Heap.h"
#include "dos/StdIo.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallerApp.h"
#include "terminal/Driver.h"
#include "terminal/NcursesDriver.h"
#include "terminal/TerminalGuard.h"

using namespace installer;

namespace {

constexpr std::string_view MissingFilesText = "Required installation files not found.\r\n";
// Written when the terminal cannot be taken over; nothing was installed.
constexpr std::string_view NoScreenText = "The installation screen could not be started.\r\n";
// Written when the host has no memory left for the installer.
constexpr std::string_view NoMemoryText =
    "Not enough memory to proceed with installation.  Please free some memory and try "
    "again.\r\n";

// Held back from the host while the installer runs: the room its own small data may take
// once the host runs short.
constexpr std::size_t HostReserveSize = 128 * 1024;

// What new (and a host service that fails for lack of memory) does once the reserve is gone:
// the terminal is put back, the running archiver ended, and the installer ends (no destructor
// can be trusted to run without memory).
[[noreturn]] void HostMemoryExhausted() {
  tv::TerminalGuard::RestoreNow();
  (void)dos::WriteStdout(NoMemoryText);
  std::_Exit(1);
}

// True while the terminal may be taken. A library that gives up on its own in that time ends
// the program through exit (ncurses does so when memory runs out while it reads the terminal
// description): the terminal is put back and the failure said all the same.
bool screenTaken = false;

void OnLibraryExit() {
  if (!screenTaken) return;
  tv::TerminalGuard::RestoreNow();
  (void)dos::WriteStdout(NoMemoryText);
}

int Failure(std::string_view text) {
  screenTaken = false;
  tv::SetDriver(nullptr);
  (void)dos::WriteStdout(text);
  return 1;
}

// Why the screen could not be made: memory, when the host ran short meanwhile.
std::string_view NoScreenReason() {
  return dos::HostReserveUsed() ? NoMemoryText : NoScreenText;
}

}  // namespace

int main() {
  // Before anything allocates: from here on a host that runs short ends the installer with its
  // failure text, never with an abort, and the directory searches never take it for a
  // missing file.
  if (!dos::HoldHostReserve(HostReserveSize, HostMemoryExhausted)) return Failure(NoMemoryText);
  std::atexit(OnLibraryExit);
  // A dialog, text or resource that cannot be made for lack of memory would end the installer
  // quietly, as if it were missing: the failure is said instead.
  dos::SetHostRefusalEnds(true);

  dos::SearchRec rec;
  if (dos::FindFirst(RequiredArchive, 0, rec) != 0) return Failure(MissingFilesText);
  screenTaken = true;
  auto driver = tv::NcursesDriver::Create();
  if (!driver) return Failure(NoScreenReason());
  tv::SetDriver(std::move(driver));
  auto app = InstallerApp::Init();
  if (!app) return Failure(NoScreenReason());
  app->Run();
  app.reset();
  tv::SetDriver(nullptr);  // gives the terminal back as it was found
  screenTaken = false;
  return 0;
}
