/*
 * Builds a dialog from a text and a set of option bits, runs it modally in the given group and
 * returns the command that ended it. Both public functions only settle the bounds and leave the
 * rest to Run, which inserts the text, then the buttons from left to right.
 */
#include "tv/MessageBox.h"

#include <memory>
#include <vector>

#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/StaticText.h"

namespace tv {

namespace {

// Indexed by the low two bits of the options, so the order must follow the mf kinds:
// mfConfirmation is 3 and gives the last title.
constexpr std::string_view Titles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
  std::uint16_t flag;
  std::string_view title;
  std::uint16_t command;
};
// The order here is the order on screen and also picks the default button: mfOKCancel puts OK
// first.
constexpr ButtonKind ButtonKinds[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

constexpr int ButtonWidth = 10;
constexpr int ButtonGap = 2;

std::uint16_t Run(Group& owner, const Rect& bounds, std::string_view text, std::uint16_t options,
                  bool centred) {
  // Outside a view tree no event would ever reach the box.
  if (!owner.Root()) return cmCancel;
  auto dialog = std::make_unique<Dialog>(bounds, Titles[options & 0x3]);
  if (centred) dialog->SetOptions(ofCentered, true);
  int w = dialog->size.x, h = dialog->size.y;
  auto body = std::make_unique<StaticText>(Rect(3, 2, w - 2, h - 3), text);
  body->utf8 = (options & mfUtf8Text) != 0;
  dialog->Insert(std::move(body));

  std::vector<const ButtonKind*> chosen;
  for (const ButtonKind& kind : ButtonKinds)
    if (options & kind.flag) chosen.push_back(&kind);
  int n = static_cast<int>(chosen.size());
  // Centres the row. In a box 40 wide, two buttons take 2 * 10 + 2 = 22 columns, so they start at
  // 9 and 21.
  int x = (w - (n * ButtonWidth + (n - 1) * ButtonGap)) / 2;
  Button* first = nullptr;
  for (const ButtonKind* kind : chosen) {
    auto* b =
        dialog->Insert(std::make_unique<Button>(Rect(x, h - 3, x + ButtonWidth, h - 1), kind->title,
                                                kind->command, first ? bfNormal : bfDefault));
    if (!first) first = b;
    x += ButtonWidth + ButtonGap;
  }
  if (first) first->Select();
  return owner.ExecView(dialog);
}

}  // namespace

std::uint16_t MessageBox(Group& owner, std::string_view text, std::uint16_t options) {
  Rect r(0, 0, MessageBoxSize.x, MessageBoxSize.y);
  r.Move((owner.size.x - r.Width()) / 2, (owner.size.y - r.Height()) / 2);
  return Run(owner, r, text, options, true);
}

std::uint16_t MessageBoxRect(Group& owner, const Rect& bounds, std::string_view text,
                             std::uint16_t options) {
  return Run(owner, bounds, text, options, false);
}

}  // namespace tv
