#include "installer/ProgressDialog.h"

#include "dos/Exec.h"
#include "installer/InstallScript.h"
#include "tv/Button.h"
#include "tv/MessageBox.h"
#include "tv/ViewRoot.h"

using namespace tv;

namespace {

constexpr std::string_view Archiver = "lha.exe";

}  // namespace

ProgressDialog::ProgressDialog(const Rect& bounds, std::string_view aTitle)
    : Dialog(bounds, aTitle) {
  eventMask |= evProgress;
}

std::uint16_t ProgressDialog::Execute() {
  return RunScript();
}

std::uint16_t ProgressDialog::RunScript() {
  return InstallScript(*this).Run();
}

void ProgressDialog::HandleEvent(Event& event) {
  if (event.what == evCommand &&
      (event.message.command == cmCancel || event.message.command == cmClose ||
       event.message.command == cmDefault)) {
    if (ConfirmCancel()) {
      event.what = evCommand;
      event.message.command = cmCancel;
      event.message.infoPtr = this;
    } else {
      ClearEvent(event);
    }
  }
  Dialog::HandleEvent(event);
}

bool ProgressDialog::ConfirmCancel() {
  return Owner() &&
         MessageBox(*Owner(), CancelMessage(), mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

std::string ProgressDialog::CancelMessage() const {
  return "\x03"
         "Cancel installation of the Pellion?";
}

int RunLha(std::string_view commandTail) {
  return dos::Exec(Archiver, commandTail, dos::ChildIo::Detached);
}

void ProgressDialog::ShowNow() {
  if (ViewRoot* root = Root()) root->Flush();
}

std::unique_ptr<ProgressDialog> NewProgressDialog() {
  auto d = std::make_unique<ProgressDialog>(Rect(15, 9, 64, 20), "Installing...");
  d->flags = 0;
  d->Gauge = d->Insert(std::make_unique<ProgressGauge>(3, 5));
  d->SectionText = d->Insert(std::make_unique<StaticText>(Rect(3, 2, 45, 3), ""));
  d->Insert(std::make_unique<StaticText>(Rect(3, 3, 15, 4), "Extracting:"));
  d->FileText = d->Insert(std::make_unique<StaticText>(Rect(15, 3, 46, 4), ""));
  Button* cancel =
      d->Insert(std::make_unique<Button>(Rect(18, 8, 30, 10), "Cancel", cmCancel, bfDefault));
  cancel->Select();
  return d;
}

void SetViewText(StaticText* view, std::string_view text) {
  if (view) view->text = std::string(text);
}
