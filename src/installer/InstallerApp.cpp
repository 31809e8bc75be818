#include "installer/InstallerApp.h"

#include <string>

#include "dos/Drives.h"
#include "dos/Exec.h"
#include "dos/FindFile.h"
#include "installer/HintStatusLine.h"
#include "installer/InstallPaths.h"
#include "installer/InstallerGlobals.h"
#include "installer/OneEventRound.h"
#include "installer/OptionsDialog.h"
#include "installer/ProgressDialog.h"
#include "objects/BufStream.h"
#include "objects/StringListMaker.h"
#include "terminal/Driver.h"
#include "tv/DialogTypes.h"
#include "tv/MessageBox.h"

using namespace tv;

namespace {

constexpr std::size_t ResourceBufferSize = 1024;

const Rect ReadmeQuestionBounds(20, 9, 59, 19);
constexpr std::string_view ReadmeQuestion =
    "The installation was successfull!\r\rDo you want to view the README file now?";

// The components the script installs: the targets in bits 0 to 3, the DOS IDE's help file as
// 0x10 and the Windows IDE's as 0x20.
std::uint16_t ComponentMaskOf(const InstallOptionsRecord& options) {
  std::uint16_t mask = options.Targets & 0x0F;
  if (options.HelpFiles & 0x01) mask |= 0x10;
  if (options.HelpFiles & 0x02) mask |= 0x20;
  return mask;
}

}  // namespace

std::unique_ptr<InstallerApp> InstallerApp::Init() {
  auto app = Program::Create<InstallerApp>();
  if (!app) return nullptr;
  app->OpenResources();
  return app;
}

InstallerApp::~InstallerApp() {
  // The list reads from the resource file's stream: it goes first.
  HintStrings.reset();
  InstallResources.reset();
}

void InstallerApp::OpenResources() {
  (void)RegisterDialogTypes();
  (void)RegisterStringLists();
  // The resource file takes a null stream as well: it is empty then.
  InstallResources = std::make_unique<ResourceFile>(
      BufStream::Open(InstallerFile, stOpenRead, ResourceBufferSize));
  HintStrings = InstallResources->Get<StringList>("Strings");
}

std::unique_ptr<Desktop> InstallerApp::InitDesktop(Rect r) {
  r.b.y -= 1;
  return std::make_unique<Desktop>(r);
}

std::unique_ptr<View> InstallerApp::InitStatusLine(Rect r) {
  return HintStatusLine::Make(r);
}

void InstallerApp::Run() {
  OneEventRound();
  InstallSequence();
}

void InstallerApp::RunInstallation() {
  auto dialog = NewProgressDialog();
  dialog->BaseDir = std::string(InstallOptions.BaseDir.View());
  dialog->DestPath = std::string(InstallOptions.DestPath.View());
  dialog->ComponentMask = ComponentMaskOf(InstallOptions);
  if (ExecuteDialog(std::move(dialog)) == cmCancel) return;
  if (MessageBoxRect(ReadmeQuestionBounds, ReadmeQuestion,
                     mfConfirmation | mfYesButton | mfNoButton) != cmYes)
    return;
  // The README program gets the terminal. Whether it runs at all is not reported.
  if (Driver* driver = GetDriver()) driver->Suspend();
  (void)dos::Exec(ReadmePath, "");
}

void InstallerApp::InstallSequence() {
  const std::string dir = dos::GetDir(0);
  const char drive = dir.empty() ? 'C' : dir[0];
  InstallOptions.BaseDir.Assign(std::string{drive} + ":\\ZORVATH");
  InstallOptions.DestPath.Assign(std::string{drive} + ":\\ZORVATH\\PELLION");
  InstallOptions.Targets = 15;
  InstallOptions.HelpFiles = 3;
  SavedBaseDir = InstallOptions.BaseDir.View();
  SavedDestPath = InstallOptions.DestPath.View();

  for (const ComponentArchive& archive : ComponentArchives) {
    if (ArchivePresent(archive)) continue;
    std::uint16_t& bits = archive.HelpFile ? InstallOptions.HelpFiles : InstallOptions.Targets;
    bits = static_cast<std::uint16_t>(bits & ~archive.Mask);
  }

  // The title stays on the desktop, behind every later dialog, until the program ends.
  if (auto title = InstallResources->Get<Dialog>("TitleDialog")) InsertWindow(std::move(title));
  OneEventRound();

  auto welcome = InstallResources->Get<Dialog>("WelcomeDialog");
  if (!welcome || ExecuteDialog(std::move(welcome)) == cmCancel) return;
  OneEventRound();

  // The options dialog until its paths check out. Each pass starts from the paths as last
  // typed; the check boxes keep what the last pass left.
  for (;;) {
    InstallOptions.BaseDir.Assign(SavedBaseDir);
    InstallOptions.DestPath.Assign(SavedDestPath);
    if (ExecuteDialog(NewOptionsDialog(), InstallOptions) == cmCancel) return;
    SavedBaseDir = InstallOptions.BaseDir.View();
    SavedDestPath = InstallOptions.DestPath.View();
    if (CheckPaths()) break;
  }

  RunInstallation();
}

bool InstallerApp::CheckPaths() {
  std::string base(InstallOptions.BaseDir.View());
  std::string dest(InstallOptions.DestPath.View());
  const bool ok = ::CheckPaths(base, dest);
  InstallOptions.BaseDir.Assign(base);
  InstallOptions.DestPath.Assign(dest);
  return ok;
}
