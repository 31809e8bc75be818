/*
 * Builds the options dialog and keeps its two paths in step while the user types. HandleEvent
 * notes the base line's text before the inherited handler edits it, then compares that text with
 * the start of the destination and swaps in the new base. Components whose archive is not found
 * are disabled once, when NewOptionsDialog builds the controls, so an archive that appears later
 * is not noticed until the next dialog is made.
 */
#include "installer/OptionsDialog.h"

#include <string>
#include <string_view>

#include "installer/InstallOptionsRecord.h"
#include "tv/Button.h"
#include "tv/Label.h"

using namespace tv;

namespace installer {

namespace {

constexpr int PathLength = 255;

// Help contexts, the keys of the hints.
enum : std::uint16_t {
  hcCancel = 5,
  hcBaseDir = 6,
  hcDestPath = 8,
  hcTargets = 10,
  hcHelpFiles = 14,
};

char Capital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Capital(c);
  return out;
}

// Disables the items of Boxes whose archive is missing.
void DisableMissing(CheckBoxes& boxes, bool helpFiles) {
  for (const ComponentArchive& archive : ComponentArchives) {
    if (archive.HelpFile == helpFiles && !ArchivePresent(archive)) {
      boxes.SetButtonState(archive.Mask, false);
    }
  }
}

}  // namespace

void OptionsDialog::HandleEvent(Event& event) {
  bool follow = false;
  std::string old;
  if (event.what == evKeyDown) {
    KeyDownEvent& key = event.keyDown;
    if (key.keyCode == kbBack || key.keyCode == kbDel) {
      old = BaseLine->Text();
      follow = true;
    }
    if (key.charCode() >= ' ') {
      old = BaseLine->Text();
      follow = true;
      // The low byte is the character and is replaced before the inherited handler can insert it;
      // the scan code in the high byte stays. For the letter a, 0x1E61 becomes 0x1E41.
      key.keyCode = static_cast<std::uint16_t>(
          (key.keyCode & 0xFF00) |
          static_cast<std::uint8_t>(Capital(static_cast<char>(key.charCode()))));
    }
  }
  Dialog::HandleEvent(event);
  if (!follow) return;
  // Read after the inherited handler, so a key typed into the destination itself is already in it.
  const std::string& dest = DestLine->Text();
  if (dest.size() < old.size() || Capitals(std::string_view(dest).substr(0, old.size())) != old) {
    return;
  }
  // With base C:\ZORVATH and destination C:\ZORVATH\PELLION, typing 2 at the base's end keeps what
  // follows the first 10 characters, \PELLION, and gives C:\ZORVATH2\PELLION.
  std::string next = BaseLine->Text() + dest.substr(old.size());
  // A key that did not change the base directory changes nothing here, and the line keeps
  // its cursor and selection (it may be the one being edited).
  if (next != dest) DestLine->SetText(next);
}

std::unique_ptr<OptionsDialog> NewOptionsDialog() {
  auto d = std::make_unique<OptionsDialog>(Rect(7, 8, 73, 22), "Installation options");
  d->flags = 0;

  d->BaseLine = d->Insert(std::make_unique<InputLine>(Rect(29, 2, 61, 3), PathLength));
  d->BaseLine->helpCtx = hcBaseDir;
  d->Insert(std::make_unique<Label>(Rect(2, 2, 28, 3), "~B~ase directory         :", d->BaseLine));

  d->DestLine = d->Insert(std::make_unique<InputLine>(Rect(29, 3, 61, 4), PathLength));
  d->DestLine->helpCtx = hcDestPath;
  d->Insert(std::make_unique<Label>(Rect(2, 3, 28, 4), "~D~estination path       :", d->DestLine));

  d->TargetBoxes = d->Insert(std::make_unique<CheckBoxes>(
      Rect(29, 5, 61, 7),
      std::vector<std::string>{"~D~OS (TP6)   ", "D~O~S (TP7/BP7)", "D~P~MI  ", "WI~N~DOWS"}));
  d->TargetBoxes->helpCtx = hcTargets;
  d->Insert(
      std::make_unique<Label>(Rect(2, 5, 28, 6), "~T~arget plataforms      :", d->TargetBoxes));

  d->HelpBoxes = d->Insert(std::make_unique<CheckBoxes>(
      Rect(29, 8, 61, 10), std::vector<std::string>{"DO~S~ IDE", "~W~INDOWS IDE"}));
  d->HelpBoxes->helpCtx = hcHelpFiles;
  d->Insert(std::make_unique<Label>(Rect(2, 8, 28, 9), "On~l~ine help files      :", d->HelpBoxes));

  auto* install =
      d->Insert(std::make_unique<Button>(Rect(15, 11, 28, 13), "~I~nstall", cmOK, bfDefault));
  install->helpCtx = hcBaseDir;  // the base directory's hint, as the resource data has it
  auto* cancel =
      d->Insert(std::make_unique<Button>(Rect(38, 11, 51, 13), " Cancel", cmCancel, bfNormal));
  cancel->helpCtx = hcCancel;

  d->BaseLine->Select();
  // This only disables the items; InstallSequence has cleared their bits in InstallOptions before
  // the dialog is shown.
  DisableMissing(*d->TargetBoxes, false);
  DisableMissing(*d->HelpBoxes, true);
  return d;
}

}  // namespace installer
