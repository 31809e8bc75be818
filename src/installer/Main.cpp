// install: the check for the installation archive, the application's run, the exit code.
#include "dos/FindFile.h"
#include "dos/StdIo.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallerApp.h"
#include "terminal/Driver.h"
#include "terminal/NcursesDriver.h"

namespace {

constexpr std::string_view MissingFilesText = "Required installation files not found.\r\n";
// Written when the terminal cannot be taken over; nothing was installed.
constexpr std::string_view NoScreenText = "The installation screen could not be started.\r\n";

}  // namespace

int main() {
  dos::SearchRec rec;
  if (dos::FindFirst(RequiredArchive, 0, rec) != 0) {
    (void)dos::WriteStdout(MissingFilesText);
    return 1;
  }
  auto driver = tv::NcursesDriver::Create();
  if (!driver) {
    (void)dos::WriteStdout(NoScreenText);
    return 1;
  }
  tv::SetDriver(std::move(driver));
  auto app = InstallerApp::Init();
  if (!app) {
    tv::SetDriver(nullptr);
    (void)dos::WriteStdout(NoScreenText);
    return 1;
  }
  app->Run();
  app.reset();
  tv::SetDriver(nullptr);  // gives the terminal back as it was found
  return 0;
}
