#include "tv/HistoryWindow.h"

#include <memory>

#include "tv/HistoryList.h"
#include "tv/HistoryViewer.h"
#include "tv/ScrollBar.h"

namespace tv {

namespace {

// The window palette in entries of the dialog palette around it: the frame in the colours of
// an input line, the scroll bar in the history window's own, the text as an input line.
constexpr char HistoryWindowPalette[] = "\x13\x13\x15\x18\x19\x13\x14\x13";

}  // namespace

HistoryWindow::HistoryWindow(const Rect& bounds, std::uint8_t historyId,
                             HistoryViewer::EntryForm form)
    : Window(bounds, "", wnNoNumber) {
  flags = wfClose;
  SetState(sfShadow, false);
  ScrollBar* bar = StandardScrollBar(sbVertical);
  Rect r = GetExtent();
  r.Grow(-1, -1);
  viewer_ = Insert(std::make_unique<HistoryViewer>(r, bar, historyId, form));
}

Palette HistoryWindow::GetPalette() const {
  return {HistoryWindowPalette, sizeof HistoryWindowPalette - 1};
}

std::string HistoryWindow::GetSelection() {
  return std::string(HistoryList::Shared().At(viewer_->historyId, viewer_->Focused()));
}

void HistoryWindow::HandleEvent(Event& event) {
  if (event.what == evMouseDown && !MouseInView(event.mouse.where)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  Window::HandleEvent(event);
}

}  // namespace tv
