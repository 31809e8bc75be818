#pragma once
// The drop-down of earlier entries that a History view opens: a small framed window with a
// history viewer and its scroll bar, run modally. A press outside it cancels it.
#include <cstdint>
#include <string>

#include "tv/HistoryViewer.h"
#include "tv/Window.h"

namespace tv {

class HistoryWindow : public Window {
 public:
  // Form shows the entries (see HistoryViewer).
  HistoryWindow(const Rect& bounds, std::uint8_t historyId,
                HistoryViewer::EntryForm form = nullptr);

  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The focused entry as the history holds it; empty when the list is empty.
  [[nodiscard]] std::string GetSelection();
  [[nodiscard]] HistoryViewer* Viewer() const { return viewer_; }

 private:
  HistoryViewer* viewer_ = nullptr;
};

}  // namespace tv
