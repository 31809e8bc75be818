#pragma once
// The "Installing..." dialog: the current section's title, the file being extracted, the
// gauge and a Cancel button. Its modal run is the installation script (RunScript): the script
// polls the dialog for events between its lines, and Cancel, Esc, Enter (Cancel is the default
// button) or the close key ask whether to stop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "installer/ProgressGauge.h"
#include "tv/Dialog.h"
#include "tv/StaticText.h"

// Runs "lha.exe" of the current directory with CommandTail and waits for it: 0, or the DOS code
// of a failed start. Its output is kept off the screen, which stays on while it runs.
int RunLha(std::string_view commandTail);

class ProgressDialog : public tv::Dialog {
 public:
  // The empty dialog at Bounds; NewProgressDialog fills it in.
  ProgressDialog(const tv::Rect& bounds, std::string_view aTitle);

  // The modal run: the installation script, cmOK when it ran to its end, else cmCancel.
  std::uint16_t Execute() override;
  // A cancel, close or default command asks ConfirmCancel first: Yes turns it into cmCancel
  // (which ends the run), No drops it.
  void HandleEvent(tv::Event& event) override;

  // True when the user agrees to stop the installation.
  [[nodiscard]] virtual bool ConfirmCancel();
  // The question ConfirmCancel asks.
  [[nodiscard]] virtual std::string CancelMessage() const;

  // Runs "install.inf" of the current directory (see InstallScript).
  std::uint16_t RunScript();

  // Runs the archiver with a command tail and waits for it: 0, or the DOS code of a failed
  // start. RunLha by default; tests put a fake archiver in its place.
  std::function<int(std::string_view commandTail)> RunArchiver = RunLha;

  // Puts the changes of the views on the terminal now, before the archiver runs.
  void ShowNow();
  // Clears the end state of the modal run, so that a cancel during the script shows in it.
  void ClearEndState() { endState_ = 0; }

  std::string BaseDir;   // at most 255 characters
  std::string DestPath;  // at most 255 characters
  std::uint16_t ComponentMask = 0;
  ProgressGauge* Gauge = nullptr;
  tv::StaticText* SectionText = nullptr;
  tv::StaticText* FileText = nullptr;
};

// The progress dialog, not yet shown: 49 by 11 cells at column 15, row 9 of the desktop.
[[nodiscard]] std::unique_ptr<ProgressDialog> NewProgressDialog();

// Replaces the text of View (null is ignored) without redrawing it.
void SetViewText(tv::StaticText* view, std::string_view text);
