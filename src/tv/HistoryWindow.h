#pragma once
// The drop-down of earlier entries that a History view opens: a small framed window with a
// history viewer and its scroll bar, run modally. A press outside it cancels it.
#include <cstdint>
#include <string>

#include "tv/Window.h"

namespace tv {

class HistoryViewer;

class HistoryWindow : public Window {
 public:
  HistoryWindow(const Rect& bounds, std::uint8_t historyId);

  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The focused entry; empty when the list is empty.
  [[nodiscard]] std::string GetSelection();
  [[nodiscard]] HistoryViewer* Viewer() const { return viewer_; }

 private:
  HistoryViewer* viewer_ = nullptr;
};

}  // namespace tv
