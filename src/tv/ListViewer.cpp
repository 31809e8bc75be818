/*
 * Shows a scrolling list in columns and moves its focus. Keys, mouse, wheel and scroll bar are
 * each turned into an item number for FocusItemNum, which clamps it and passes a change on to
 * FocusItem; that scrolls, sets the bar and redraws. Drawing and hit testing share one layout,
 * counted down each column from topItem_. The range starts at 0, so nothing is listed until
 * SetRange is called.
 */
#include "tv/ListViewer.h"

#include <algorithm>

#include "tv/Group.h"
#include "tv/ScrollBar.h"

namespace tv {

namespace {

// List viewer palette: entries of the dialog palette.
constexpr char ListViewerPalette[] = "\x1A\x1A\x1B\x1C\x1D";
enum : std::uint8_t { cActive = 1, cInactive = 2, cFocused = 3, cSelected = 4, cDivider = 5 };

constexpr std::uint8_t DividerGlyph = 0xB3;
// Items one wheel notch moves the focus in a one-column list.
constexpr int WheelItems = 3;

}  // namespace

// At least one column is kept because ColWidth divides by numCols_. The range is still 0 here, so
// the bar starts with 0 as both limits.
ListViewer::ListViewer(const Rect& bounds, int numCols, ScrollBar* scrollBar)
    : View(bounds), scrollBar_(scrollBar), numCols_(std::max(numCols, 1)) {
  SetOptions(ofSelectable | ofFirstClick, true);
  eventMask |= evBroadcast | evMouseWheel;
  UpdateScrollBar();
}

Palette ListViewer::GetPalette() const {
  return {ListViewerPalette, sizeof ListViewerPalette - 1};
}

int ListViewer::PageItems() const {
  return std::max(size.y, 1) * numCols_;
}

// The extra cell pushes the last column's divider past the right edge, where WriteLine does not
// reach. With size.x 40 and 2 columns the width is 21: dividers fall at 20 and 41, and only the
// first shows.
int ListViewer::ColWidth() const {
  return size.x / numCols_ + 1;
}

std::string ListViewer::GetText(int item, int maxLen) {
  return {};
}

bool ListViewer::IsSelected(int item) {
  return item == focused_;
}

// An active list shows its focused item in cFocused; an inactive one falls through to IsSelected,
// which by default marks that same item in cSelected.
void ListViewer::Draw() {
  const bool active = GetState(sfSelected | sfActive);
  const std::uint8_t normal = GetColor(active ? cActive : cInactive);
  const std::uint8_t focusedColor = GetColor(cFocused);
  const std::uint8_t selectedColor = GetColor(cSelected);
  const std::uint8_t divider = GetColor(cDivider);
  const int colWidth = ColWidth();
  bool cursorSet = false;
  DrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    for (int col = 0; col < numCols_; ++col) {
      const int item = topItem_ + col * size.y + y;
      const int x = col * colWidth;
      std::uint8_t color = normal;
      if (item < range_ && active && item == focused_) {
        color = focusedColor;
        SetCursor(x + 1, y);
        cursorSet = true;
      } else if (item < range_ && IsSelected(item)) {
        color = selectedColor;
      }
      b.MoveChar(x, ' ', color, colWidth);
      if (item < range_) {
        // Two cells of the column are not text: the blank before it and the divider after it. An
        // override may return more than it was asked for, so the text is cut again below, by
        // columns for UTF-8, since a byte cut could split a character.
        std::string text = GetText(item, colWidth - 2);
        if (TextIsUtf8()) {
          b.MoveUtf8(x + 1, text, 0, std::max(colWidth - 2, 0), color);
        } else {
          if (static_cast<int>(text.size()) > colWidth - 2)
            text.resize(static_cast<std::size_t>(std::max(colWidth - 2, 0)));
          b.MoveStr(x + 1, text, color);
        }
      }
      b.MoveChar(x + colWidth - 1, DividerGlyph, divider, 1);
    }
    WriteLine(0, y, size.x, 1, b);
  }
  // No focused item was drawn (inactive or empty list), so the cursor is moved out of the view.
  if (!cursorSet) SetCursor(-1, -1);
}

// Takes Item unchecked; FocusItemNum is the clamping way in. One column scrolls just far enough:
// with 10 rows and top 0, item 12 gives top 3. Several columns scroll by whole columns, so the top
// item stays a multiple of size.y: with 2 columns of 10, item 25 gives top 10 and lands in the
// second column.
void ListViewer::FocusItem(int item) {
  focused_ = item;
  const int page = PageItems();
  if (item < topItem_) {
    topItem_ = numCols_ == 1 ? item : item - item % size.y;
  } else if (item >= topItem_ + page) {
    topItem_ = numCols_ == 1 ? item - size.y + 1 : item - item % size.y - size.y * (numCols_ - 1);
  }
  topItem_ = std::max(topItem_, 0);
  // focused_ is already set here, so a cmScrollBarChanged broadcast bringing the same value back
  // ends in FocusItemNum without a second move.
  if (scrollBar_) scrollBar_->SetValue(item);
  DrawView();
}

void ListViewer::FocusItemNum(int item) {
  // An empty list clamps to item 0, so focused_ does not go negative.
  item = std::clamp(item, 0, std::max(range_ - 1, 0));
  if (item != focused_) FocusItem(item);
}

void ListViewer::SelectItem(int item) {
  Message(Owner(), evBroadcast, cmListItemSelected, this);
}

// Adjusts focused_ and topItem_ directly, so an overridden FocusItem is not called when the list
// shrinks.
void ListViewer::SetRange(int range) {
  range_ = std::max(range, 0);
  if (focused_ >= range_) focused_ = std::max(range_ - 1, 0);
  if (topItem_ > focused_) topItem_ = numCols_ == 1 ? focused_ : focused_ - focused_ % size.y;
  UpdateScrollBar();
  DrawView();
}

// A one-column page step is a row short of the view, keeping one item in sight: 10 rows step by 9.
// With several columns an arrow step is a whole column.
void ListViewer::UpdateScrollBar() {
  if (!scrollBar_) return;
  const int page = numCols_ == 1 ? std::max(size.y - 1, 1) : PageItems();
  const int arrow = numCols_ == 1 ? 1 : std::max(size.y, 1);
  scrollBar_->SetParams(focused_, 0, std::max(range_ - 1, 0), page, arrow);
}

void ListViewer::ChangeBounds(const Rect& bounds) {
  View::ChangeBounds(bounds);
  UpdateScrollBar();
  // FocusItem is called directly because FocusItemNum would ignore the unchanged item, and the new
  // size may have left it out of view.
  FocusItem(focused_);
}

void ListViewer::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  if (flag & (sfSelected | sfActive | sfFocused)) DrawView();
}

int ListViewer::ItemAt(Point where) const {
  const Point p = MakeLocal(where);
  const int col = std::clamp(p.x / ColWidth(), 0, numCols_ - 1);
  return topItem_ + col * size.y + p.y;
}

void ListViewer::TrackMouse(Event& event) {
  // Read before the loop, as MouseEvent may overwrite the event.
  const bool doubleClick = event.mouse.doubleClick;
  do {
    const Point p = MakeLocal(event.mouse.where);
    int item;
    if (p.y < 0)
      item = focused_ - 1;  // above the list: scroll up one by one
    else if (p.y >= size.y)
      item = focused_ + 1;
    else if (numCols_ > 1 && p.x < 0)
      item = focused_ - size.y;
    else if (numCols_ > 1 && p.x >= size.x)
      item = focused_ + size.y;
    else
      item = ItemAt(event.mouse.where);
    // A press below the last item focuses the last one.
    FocusItemNum(std::min(item, range_ - 1));
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  if (doubleClick && range_ > 0) SelectItem(focused_);
}

void ListViewer::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      if (!GetState(sfSelected)) break;
      TrackMouse(event);
      ClearEvent(event);
      break;
    case evMouseWheel: {
      // The wheel needs only the pointer over the view; keys and presses need the list to be
      // selected.
      if (!MouseInView(event.mouse.where)) break;
      const int step = numCols_ == 1 ? WheelItems : size.y;
      if (event.mouse.wheel & mwUp) FocusItemNum(focused_ - step);
      if (event.mouse.wheel & mwDown) FocusItemNum(focused_ + step);
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      if (!GetState(sfSelected)) break;
      const int page = PageItems();
      int item = focused_;
      switch (event.keyDown.keyCode) {
        case kbUp:
          --item;
          break;
        case kbDown:
          ++item;
          break;
        case kbLeft:
          // Returning without ClearEvent leaves the key to other views, as do Enter on an empty
          // list and unknown keys.
          if (numCols_ == 1) return;
          item -= size.y;
          break;
        case kbRight:
          if (numCols_ == 1) return;
          item += size.y;
          break;
        case kbPgUp:
          item -= page;
          break;
        case kbPgDn:
          item += page;
          break;
        case kbHome:
        case kbCtrlPgUp:
          item = 0;
          break;
        case kbEnd:
        case kbCtrlPgDn:
          // This is -1 for an empty list; FocusItemNum turns it into 0.
          item = range_ - 1;
          break;
        case kbEnter:
          if (range_ == 0) return;
          SelectItem(focused_);
          ClearEvent(event);
          return;
        default:
          return;
      }
      FocusItemNum(item);
      ClearEvent(event);
      break;
    }
    case evBroadcast:
      if (event.message.command == cmScrollBarChanged && scrollBar_ &&
          event.message.infoPtr == scrollBar_) {
        FocusItemNum(scrollBar_->Value());
      }
      break;
    default:
      break;
  }
}

}  // namespace tv
