/*
 * Runs the installation script as the dialog's modal run and shows its progress. Execute has no
 * event loop of its own: it stays inside InstallScript::Run, which calls back into the display
 * methods and has input handled when it calls Poll. A confirmed cancel goes through HandleEvent to
 * the inherited handler, which sets the end state that Poll then reports.
 */
#include "installer/ProgressDialog.h"

#include "installer/RunLha.h"
#include "tv/Button.h"
#include "tv/MessageBox.h"
#include "tv/ViewRoot.h"

using namespace tv;

namespace installer {

ProgressDialog::ProgressDialog(const Rect& bounds, std::string_view aTitle)
    : Dialog(bounds, aTitle) {
  eventMask |= evProgress;
  Job.RunArchiver = RunLha;
}

std::uint16_t ProgressDialog::Execute() {
  return RunScript();
}

std::uint16_t ProgressDialog::RunScript() {
  // An end state left from an earlier run would make the first Poll report a stop.
  endState_ = 0;
  ScriptResult result = InstallScript(Job, *this).Run();
  ReadmePath = std::move(result.ReadmePath);
  return result.Command;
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

void ProgressDialog::SetState(std::uint16_t flag, bool enable) {
  Dialog::SetState(flag, enable);
  if (!(flag & sfSelected)) return;
  if (enable)
    EnableCommands(CommandSet{cmClose});
  else
    DisableCommands(CommandSet{cmClose});
}

bool ProgressDialog::ConfirmCancel() {
  // Without an owner there is nowhere to ask, so the answer is no and HandleEvent drops the
  // command.
  return Owner() &&
         MessageBox(*Owner(), CancelMessage(), mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

std::string ProgressDialog::CancelMessage() const {
  // The leading character 3 centers the line. The literal is split because C and a are hex digits
  // and would otherwise be read as part of the escape.
  return "\x03"
         "Cancel installation of the Pellion?";
}

void ProgressDialog::SetExpected(std::int32_t total) {
  if (Gauge) Gauge->MaxValue = total;
}

void ProgressDialog::ShowSection(std::string_view sectionTitle) {
  SetViewText(SectionText, sectionTitle);
  if (SectionText) SectionText->DrawView();
}

void ProgressDialog::ShowFile(std::string_view name, std::int32_t count) {
  SetViewText(FileText, name);
  // The gauge gets the address of a parameter that lives only until ShowFile returns, so it must
  // not keep the pointer.
  Message(Gauge, evProgress, cmProgress, &count);
  if (FileText) FileText->DrawView();
  // The name stays on the screen while the archiver runs.
  ShowNow();
}

bool ProgressDialog::Poll(bool all) {
  // A look at the input that does not wait: the script goes on at once when there is none.
  do {
    Event event;
    // Handling one event can queue another: Esc becomes a cancel command, which a later round of
    // the loop picks up when All is set.
    PollEvent(event);
    if (event.what == evNothing) break;
    HandleEvent(event);
  } while (all && EndState() == 0);
  return EndState() != 0;
}

void ProgressDialog::ShowError(std::string_view message) {
  // Whatever came over the screen meanwhile is painted over first.
  if (ViewRoot* root = Root()) {
    root->Invalidate();
    root->Flush();
  }
  // The box runs where the dialog runs.
  MessageBox(Owner() ? *Owner() : static_cast<Group&>(*this), message, mfError | mfOKButton);
}

void ProgressDialog::LeaveScreen() {
  if (LeaveScreenHook) LeaveScreenHook();
}

void ProgressDialog::EnterScreen() {
  if (EnterScreenHook) EnterScreenHook();
  // The text screen has written over the terminal, so everything is marked for painting; flushing
  // just the changed cells would leave remains.
  if (ViewRoot* root = Root()) {
    root->Invalidate();
    root->Flush();
  }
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

}  // namespace installer
