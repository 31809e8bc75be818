#pragma once
// The list of a history drop-down: the entries of one history number, the most recent first.
// Enter or a double click ends the drop-down's run with cmOK, Esc with cmCancel.
#include <cstdint>
#include <string>

#include "tv/ListViewer.h"

namespace tv {

class HistoryViewer : public ListViewer {
 public:
  HistoryViewer(const Rect& bounds, ScrollBar* scrollBar, std::uint8_t aHistoryId);

  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;
  [[nodiscard]] std::string GetText(int item, int maxLen) override;

  const std::uint8_t historyId;
};

}  // namespace tv
