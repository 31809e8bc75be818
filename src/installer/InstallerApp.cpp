#include "installer/InstallerApp.h"

#include <string>

#include "dos/Drives.h"
#include "dos/Exec.h"
#include "dos/FindFile.h"
#include "dos/Heap.h"
#include "installer/HintStatusLine.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallPaths.h"
#include "installer/OneEventRound.h"
#include "installer/OptionsDialog.h"
#include "installer/ProgressDialog.h"
#include "objects/BufStream.h"
#include "objects/StringListMaker.h"
#include "terminal/Driver.h"
#include "tv/DialogTypes.h"
#include "tv/MessageBox.h"

using namespace tv;

namespace installer {

namespace {

constexpr std::size_t ResourceBufferSize = 1024;

const Rect ReadmeQuestionBounds(20, 9, 59, 19);
constexpr std::string_view ReadmeQuestion =
    "The installation was successfull!\r\rDo you want to view the README file now?";

}  // namespace

std::unique_ptr<InstallerApp> InstallerApp::Init() {
  auto app = Program::Create<InstallerApp>();
  if (!app) return nullptr;
  app->OpenResources();
  return app;
}

InstallerApp::~InstallerApp() {
  // The list reads from the resource file's stream: it goes first, and the status line
  // forgets it before.
  if (auto* status = dynamic_cast<HintStatusLine*>(GetStatusLine())) status->SetHints(nullptr);
  hints_.reset();
  resources_.reset();
}

void InstallerApp::OpenResources() {
  (void)RegisterDialogTypes();
  (void)RegisterStringLists();
  // The resource file takes a null stream as well: it is empty then.
  resources_ = std::make_unique<ResourceFile>(
      BufStream::Open(InstallerFile, stOpenRead, ResourceBufferSize));
  hints_ = resources_->Get<StringList>("Strings");
  if (auto* status = dynamic_cast<HintStatusLine*>(GetStatusLine())) status->SetHints(hints_.get());
}

std::unique_ptr<Desktop> InstallerApp::InitDesktop(Rect r) {
  r.b.y -= 1;
  return std::make_unique<Desktop>(r);
}

void InstallerApp::OutOfMemory() {
  dos::EndForLackOfMemory();
}

std::unique_ptr<View> InstallerApp::InitStatusLine(Rect r) {
  return HintStatusLine::Make(r);
}

void InstallerApp::Run() {
  OneEventRound(*this);
  InstallSequence();
}

void InstallerApp::RunInstallation() {
  std::unique_ptr<ProgressDialog> dialog = NewProgressDialog();
  dialog->Job.BaseDir = std::string(InstallOptions.BaseDir.View());
  dialog->Job.DestPath = std::string(InstallOptions.DestPath.View());
  dialog->Job.ComponentMask = ComponentMaskOf(InstallOptions);
  dialog->LeaveScreenHook = [this] { ScreenDriver().Suspend(); };
  dialog->EnterScreenHook = [this] { ScreenDriver().Resume(); };
  dialog = ValidView(std::move(dialog));
  if (!dialog) return;
  // Run here rather than by ExecuteDialog, which disposes of the dialog: its README path is
  // read after the run.
  const std::uint16_t result = GetDesktop()->ExecView(dialog);
  if (result == cmCancel || !dialog) return;
  readmePath_ = dialog->ReadmePath;
  dialog.reset();
  if (MessageBoxRect(*GetDesktop(), ReadmeQuestionBounds, ReadmeQuestion,
                     mfConfirmation | mfYesButton | mfNoButton) != cmYes)
    return;
  // The README program gets the terminal. Whether it runs at all is not reported.
  ScreenDriver().Suspend();
  (void)dos::Exec(readmePath_, "");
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
  if (auto title = resources_->Get<Dialog>("TitleDialog")) InsertWindow(std::move(title));
  OneEventRound(*this);

  auto welcome = resources_->Get<Dialog>("WelcomeDialog");
  if (!welcome || ExecuteDialog(std::move(welcome)) == cmCancel) return;
  OneEventRound(*this);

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
  const bool ok = installer::CheckPaths(*GetDesktop(), base, dest);
  InstallOptions.BaseDir.Assign(base);
  InstallOptions.DestPath.Assign(dest);
  return ok;
}

}  // namespace installer
