#pragma once
// The "Installing..." dialog: the current section's title, the file being extracted, the
// gauge and a Cancel button. Its modal run is the installation script (InstallScript), which
// shows its work through the dialog and polls it for events between its lines: Cancel, Esc,
// Enter (Cancel is the default button) or the close key ask whether to stop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "installer/InstallScript.h"
#include "installer/ProgressGauge.h"
#include "tv/Dialog.h"
#include "tv/StaticText.h"

namespace installer {

class ProgressDialog : public tv::Dialog, public ScriptDisplay {
 public:
  // The empty dialog at Bounds; NewProgressDialog fills it in.
  ProgressDialog(const tv::Rect& bounds, std::string_view aTitle);

  // The modal run: the installation script for Job, cmOK when it ran to its end (ReadmePath
  // is set then), else cmCancel.
  std::uint16_t Execute() override;
  // A cancel, close or default command asks ConfirmCancel first: Yes turns it into cmCancel
  // (which ends the run), No drops it.
  void HandleEvent(tv::Event& event) override;
  // While the dialog is selected the close key is enabled, so that it reaches the dialog's
  // question (the dialog has no close icon).
  void SetState(std::uint16_t flag, bool enable) override;

  // True when the user agrees to stop the installation.
  [[nodiscard]] virtual bool ConfirmCancel();
  // The question ConfirmCancel asks.
  [[nodiscard]] virtual std::string CancelMessage() const;

  // Runs "install.inf" of the current directory for Job (see InstallScript).
  std::uint16_t RunScript();

  // What the script shows, on the dialog's views; the error boxes come above it.
  void SetExpected(std::int32_t total) override;
  void ShowSection(std::string_view sectionTitle) override;
  void ShowFile(std::string_view name, std::int32_t count) override;
  [[nodiscard]] bool Poll(bool all) override;
  void ShowError(std::string_view message) override;
  // LeaveScreenHook, then EnterScreenHook and a repaint of the whole screen.
  void LeaveScreen() override;
  void EnterScreen() override;

  // What to install; the archiver is RunLha unless a test puts a fake in its place.
  InstallJob Job;
  // The README program of the installed product, after a complete run.
  std::string ReadmePath;
  // How the terminal is given up and taken back for a text-screen message; set by the
  // application (nothing by default).
  std::function<void()> LeaveScreenHook;
  std::function<void()> EnterScreenHook;

  ProgressGauge* Gauge = nullptr;
  tv::StaticText* SectionText = nullptr;
  tv::StaticText* FileText = nullptr;

 private:
  // Puts the changes of the views on the terminal now, before the archiver runs.
  void ShowNow();
};

// The progress dialog, not yet shown: 49 by 11 cells at column 15, row 9 of the desktop.
[[nodiscard]] std::unique_ptr<ProgressDialog> NewProgressDialog();

// Replaces the text of View (null is ignored) without redrawing it.
void SetViewText(tv::StaticText* view, std::string_view text);

}  // namespace installer
