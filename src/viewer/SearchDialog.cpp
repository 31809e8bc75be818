/*
 * Builds the search dialog, whose data passes through a SearchData record, so the input line must
 * go in before the radio buttons.
 */
#include "viewer/SearchDialog.h"

#include "tv/Button.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/RadioButtons.h"

using namespace tv;

namespace viewer {

std::unique_ptr<Dialog> SearchDialog() {
  auto dialog = std::make_unique<Dialog>(Rect(10, 2, 69, 9), "Search");
  dialog->SetOptions(ofCenterX, true);

  // The limit of 255 bytes leaves room in Text for the closing NUL.
  auto* text =
      dialog->Insert(std::make_unique<InputLine>(Rect(15, 2, 45, 3), sizeof SearchData::Text - 1));
  text->SetUtf8(true);
  dialog->Insert(std::make_unique<Label>(Rect(1, 2, 14, 3), "~T~ext to find", text));

  auto* scope = dialog->Insert(std::make_unique<RadioButtons>(
      Rect(15, 4, 44, 5), std::vector<std::string>{"~C~hapter", "~B~ook"}));
  dialog->Insert(std::make_unique<Label>(Rect(2, 4, 8, 5), "~S~cope", scope));

  dialog->Insert(std::make_unique<Button>(Rect(47, 2, 57, 4), "O~k~", cmOK, bfDefault));
  dialog->Insert(std::make_unique<Button>(Rect(47, 4, 57, 6), "Cancel", cmCancel, bfNormal));
  // Moves the focus on from the last inserted button, round to the input line.
  dialog->SelectNext(false);
  return dialog;
}

}  // namespace viewer
