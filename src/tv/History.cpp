#include "tv/History.h"

#include <algorithm>

#include "tv/Group.h"
#include "tv/HistoryList.h"
#include "tv/HistoryWindow.h"
#include "tv/InputLine.h"

namespace tv {

namespace {

// History palette: the arrow and the sides, entries of the dialog palette.
constexpr char HistoryPalette[] = "\x16\x17";
enum : std::uint8_t { cArrow = 1, cSides = 2 };

// The icon: half blocks round a down arrow (the arrow between the marks).
constexpr char IconText[] = "\xDE~\x19~\xDD";

// Rows of entries the drop-down shows.
constexpr int ListRows = 6;

}  // namespace

History::History(const Rect& bounds, InputLine* aLink, std::uint8_t aHistoryId)
    : View(bounds), link(aLink), historyId(aHistoryId) {
  SetOptions(ofPostProcess, true);
  eventMask |= evBroadcast;
}

Palette History::GetPalette() const {
  return {HistoryPalette, sizeof HistoryPalette - 1};
}

void History::Draw() {
  DrawBuffer b;
  b.MoveCStr(0, IconText, GetColor(static_cast<std::uint16_t>((cArrow << 8) | cSides)));
  WriteLine(0, 0, size.x, size.y, b);
}

void History::RecordHistory() {
  if (link) HistoryList::Shared().Add(historyId, link->Text());
}

bool History::Valid(std::uint16_t command) {
  if (command != cmValid && command != cmCancel) RecordHistory();
  return true;
}

std::unique_ptr<HistoryWindow> History::InitHistoryWindow(const Rect& bounds) {
  return std::make_unique<HistoryWindow>(bounds, historyId);
}

void History::Open() {
  if (!link || !Owner() || !link->Focus()) return;
  // A frame round the line and its icon, reaching ListRows rows below it, inside the owner.
  Rect r = link->GetBounds();
  r.a.x -= 1;
  r.b.x = std::max(r.b.x + 1, GetBounds().b.x);
  r.a.y -= 1;
  r.b.y += ListRows + 1;
  r.Intersect(Owner()->GetExtent());
  if (r.Height() < 3 || r.Width() < 4) return;
  std::unique_ptr<HistoryWindow> window = InitHistoryWindow(r);
  if (!window) return;
  if (Owner()->ExecView(window) == cmOK) TakeEntry(window->GetSelection());
}

void History::TakeEntry(std::string_view entry) {
  link->SetText(entry);
  link->DrawView();
}

void History::HandleEvent(Event& event) {
  View::HandleEvent(event);
  const bool press = event.what == evMouseDown;
  const bool down = event.what == evKeyDown && event.keyDown.keyCode == kbDown && link &&
                    link->GetState(sfFocused);
  if (press || down) {
    ClearEvent(event);
    Open();
  }
}

}  // namespace tv
