#include "tv/MessageBox.h"

#include <memory>
#include <vector>

#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/Program.h"
#include "tv/StaticText.h"

namespace tv {

namespace {

constexpr std::string_view Titles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
  std::uint16_t flag;
  std::string_view title;
  std::uint16_t command;
};
constexpr ButtonKind ButtonKinds[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

constexpr int ButtonWidth = 10;
constexpr int ButtonGap = 2;

std::uint16_t Run(const Rect& bounds, std::string_view text, std::uint16_t options, bool centred) {
  Program* program = GetProgram();
  if (!program) return cmCancel;
  auto dialog = std::make_unique<Dialog>(bounds, Titles[options & 0x3]);
  if (centred) dialog->SetOptions(ofCentered, true);
  int w = dialog->size.x, h = dialog->size.y;
  dialog->Insert(std::make_unique<StaticText>(Rect(3, 2, w - 2, h - 3), text));

  std::vector<const ButtonKind*> chosen;
  for (const ButtonKind& kind : ButtonKinds)
    if (options & kind.flag) chosen.push_back(&kind);
  int n = static_cast<int>(chosen.size());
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
  return program->ExecView(dialog);
}

}  // namespace

std::uint16_t MessageBox(std::string_view text, std::uint16_t options) {
  Point screen = GetProgram() ? GetProgram()->size : Point{80, 25};
  Rect r(0, 0, MessageBoxSize.x, MessageBoxSize.y);
  r.Move((screen.x - r.Width()) / 2, (screen.y - r.Height()) / 2);
  return Run(r, text, options, true);
}

std::uint16_t MessageBoxRect(const Rect& bounds, std::string_view text, std::uint16_t options) {
  return Run(bounds, text, options, false);
}

}  // namespace tv
