#pragma once
// The "Installation options" dialog: the base directory, the destination path and the
// components to install. Every typed letter becomes a capital, and while the base directory
// is edited the destination path keeps it as its start.
#include <memory>

#include "tv/CheckBoxes.h"
#include "tv/Dialog.h"
#include "tv/InputLine.h"

namespace installer {

class OptionsDialog : public tv::Dialog {
 public:
  using tv::Dialog::Dialog;

  // Typed characters become capitals (a to z only). After a typed character, Backspace or
  // Delete, a destination path that starts with the base directory as it was (compared in
  // capitals) gets the base directory as it is now in place of that start. Other editing
  // keys (Ctrl+Y among them) leave the destination alone.
  void HandleEvent(tv::Event& event) override;

  // The dialog's own controls, which it owns as subviews.
  tv::InputLine* BaseLine = nullptr;
  tv::InputLine* DestLine = nullptr;
  tv::CheckBoxes* HelpBoxes = nullptr;
  tv::CheckBoxes* TargetBoxes = nullptr;
};

// A new options dialog, not yet shown, with the base directory focused and the items of the
// component archives missing from the current directory disabled. Its data record is
// InstallOptions.
[[nodiscard]] std::unique_ptr<OptionsDialog> NewOptionsDialog();

}  // namespace installer
