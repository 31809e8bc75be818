#pragma once
// The list of a history drop-down: the entries of one history number, the most recent first.
// Enter or a double click ends the drop-down's run with cmOK, Esc with cmCancel. An entry is
// shown as it is, or in a form of the history's own (a file's name before its folder, say).
#include <cstdint>
#include <string>
#include <string_view>

#include "tv/ListViewer.h"

namespace tv {

class HistoryViewer : public ListViewer {
 public:
  // How an entry is shown in Width columns: UTF-8 text made of the entry (code page 437).
  using EntryForm = std::string (*)(std::string_view entry, int width);

  // Form shows each entry; without one an entry is shown as it is, cut to the width.
  HistoryViewer(const Rect& bounds, ScrollBar* scrollBar, std::uint8_t aHistoryId,
                EntryForm aForm = nullptr);

  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;
  [[nodiscard]] std::string GetText(int item, int maxLen) override;
  [[nodiscard]] bool TextIsUtf8() const override { return form != nullptr; }

  const std::uint8_t historyId;
  const EntryForm form;
};

}  // namespace tv
