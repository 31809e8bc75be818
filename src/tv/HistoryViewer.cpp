/*
 * Feeds the entries stored under one history number to a list viewer, and turns a choice or Esc
 * into the end of the modal run. The item count is taken at construction, while texts are looked
 * up on each GetText call.
 */
#include "tv/HistoryViewer.h"

#include "tv/HistoryList.h"

namespace tv {

namespace {

// Entries of the window palette: its normal and selected scroller text.
constexpr char HistoryViewerPalette[] = "\x06\x06\x07\x06\x06";

}  // namespace

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* scrollBar, std::uint8_t aHistoryId)
    : ListViewer(bounds, 1, scrollBar), historyId(aHistoryId) {
  SetRange(HistoryList::Shared().Count(historyId));
}

Palette HistoryViewer::GetPalette() const {
  return {HistoryViewerPalette, sizeof HistoryViewerPalette - 1};
}

std::string HistoryViewer::GetText(int item, int maxLen) {
  return std::string(HistoryList::Shared().At(historyId, item).substr(0, maxLen));
}

void HistoryViewer::HandleEvent(Event& event) {
  const bool choose = (event.what == evMouseDown && event.mouse.doubleClick) ||
                      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter);
  if (choose && Range() > 0) {
    // The base call tracks the mouse and then clears the event, so the choice is worked out before
    // it and EndModal comes after it.
    if (event.what == evMouseDown) ListViewer::HandleEvent(event);  // focus the clicked entry
    EndModal(cmOK);
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  ListViewer::HandleEvent(event);
}

}  // namespace tv
