#pragma once
// The history icon beside an input line: a press on it, or Down while the line has the focus,
// drops down the earlier entries of its history number (HistoryList::Shared) under the line;
// choosing one (Enter or a double click) puts it into the line, Esc or a press outside the
// list leaves the line as it was. The line's text goes into the history when its dialog ends
// with any command but cmCancel (Valid), also when the dialog then refuses to end.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tv/View.h"

namespace tv {

class HistoryWindow;
class InputLine;

class History : public View {
 public:
  // Link is the input line (a sibling, not owned).
  History(const Rect& bounds, InputLine* aLink, std::uint8_t aHistoryId);

  void Draw() override;
  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;
  // Records the line's text for every end but cancelling (cmValid asks nothing).
  [[nodiscard]] bool Valid(std::uint16_t command) override;

  // Opens the drop-down (see above).
  void Open();
  // Puts Entry, chosen in the drop-down, into the line.
  virtual void TakeEntry(std::string_view entry);
  // Puts the line's text into its history.
  void RecordHistory();

  InputLine* const link;
  const std::uint8_t historyId;

 protected:
  // Makes the drop-down with Bounds (in the owner's coordinates).
  [[nodiscard]] virtual std::unique_ptr<HistoryWindow> InitHistoryWindow(const Rect& bounds);
};

}  // namespace tv
