/*
 * Shows the shared history entries of one number as a one-column list and turns the choosing and
 * cancelling keys and clicks into the end of the modal run. The row count is taken once, at
 * construction, while each row's text is fetched from the list when asked for.
 */
#include "tv/HistoryViewer.h"

#include <algorithm>

#include "tv/HistoryList.h"

namespace tv {

namespace {

// Entries of the window palette: its normal and selected scroller text.
constexpr char HistoryViewerPalette[] = "\x06\x06\x07\x06\x06";

}  // namespace

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* scrollBar, std::uint8_t aHistoryId,
                             EntryForm aForm)
    : ListViewer(bounds, 1, scrollBar), historyId(aHistoryId), form(aForm) {
  SetRange(HistoryList::Shared().Count(historyId));
}

Palette HistoryViewer::GetPalette() const {
  return {HistoryViewerPalette, sizeof HistoryViewerPalette - 1};
}

std::string HistoryViewer::GetText(int item, int maxLen) {
  const std::string_view entry = HistoryList::Shared().At(historyId, item);
  if (form) return form(entry, maxLen);
  // A negative width is raised to 0; cast to size_t as it is, it would let the whole entry
  // through.
  return std::string(entry.substr(0, static_cast<std::size_t>(std::max(maxLen, 0))));
}

void HistoryViewer::HandleEvent(Event& event) {
  const bool choose = (event.what == evMouseDown && event.mouse.doubleClick) ||
                      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter);
  // On an empty list Enter and a double click go to ListViewer as ordinary events, so cmOK implies
  // an entry.
  if (choose && Range() > 0) {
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
