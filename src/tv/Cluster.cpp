/*
 * Lays items out in a grid, tracks the focused one in sel_ and turns mouse and key events into
 * Press calls that the descendant implements. Strings, size.y and enableMask_ are the shared
 * state: ColumnStarts derives the grid from the first two on each call, so drawing and hit testing
 * agree. A change of the mask goes through FollowEnableMask, which moves sel_ off a disabled item.
 * Keys reach HandleKey, which sets sel_ before it calls MovedTo and then, for a hot key, Press.
 */
#include "tv/Cluster.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tv/Group.h"
#include "tv/Menu.h"

namespace tv {

namespace {

// Cluster palette: entries of the dialog palette.
constexpr char ClusterPalette[] = "\x10\x11\x12\x12\x1F";
enum : std::uint8_t {
  cNormal = 1,
  cSelected = 2,
  cShortcut = 3,
  cSelectedShortcut = 4,
  cDisabled = 5,
};

// The mark box in front of each text, and the blank that parts two columns.
constexpr int IconWidth = 5;
constexpr int ColumnGap = 1;

}  // namespace

Cluster::Cluster(const Rect& bounds, std::vector<std::string> aStrings)
    : View(bounds), strings(std::move(aStrings)) {
  // The pre-process and post-process options let the cluster see keys while another control has
  // the focus, which its hot keys depend on.
  SetOptions(ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess, true);
  ShowCursor();
  FollowEnableMask();
}

Palette Cluster::GetPalette() const {
  return {ClusterPalette, sizeof(ClusterPalette) - 1};
}

std::uint16_t Cluster::GetHelpCtx() {
  const std::uint16_t h = View::GetHelpCtx();
  // Only a real help context is offset: context 100 with item 2 focused gives 102.
  if (h == hcNoContext || h == hcDragging || sel_ < 0) return h;
  return static_cast<std::uint16_t>(h + sel_);
}

std::size_t Cluster::DataSize() {
  return sizeof(value);
}

void Cluster::GetData(void* rec) {
  std::memcpy(rec, &value, sizeof(value));
}

void Cluster::SetData(const void* rec) {
  std::memcpy(&value, rec, sizeof(value));
  DrawView();
}

void Cluster::MovedTo(int /*item*/) {}

bool Cluster::ButtonState(int item) const {
  if (item < 0 || item >= Count()) return false;
  // Items from 32 up must skip the mask, since shifting a 32-bit value by 32 or more is undefined.
  return item >= 32 || (enableMask_ & (1u << item)) != 0;
}

void Cluster::SetButtonState(std::uint32_t mask, bool enable) {
  enableMask_ = enable ? (enableMask_ | mask) : (enableMask_ & ~mask);
  FollowEnableMask();
  DrawView();
}

void Cluster::FollowEnableMask() {
  const int first = FirstEnabled();
  // When no item is enabled, sel_ stays on its disabled item, so code that presses sel_ has to
  // check ButtonState first.
  if (!ButtonState(sel_) && first >= 0) sel_ = first;
  if (Count() == 0) sel_ = -1;
  SetOptions(ofSelectable, first >= 0);
}

int Cluster::FirstEnabled() const {
  for (int i = 0; i < Count(); ++i)
    if (ButtonState(i)) return i;
  return -1;
}

void Cluster::FocusItem(int item) {
  if (!ButtonState(item) || item == sel_) return;
  sel_ = item;
  DrawView();
}

int Cluster::Row(int item) const {
  return item % Rows();
}

std::vector<int> Cluster::ColumnStarts() const {
  std::vector<int> starts(1, 0);
  const int rows = Rows();
  for (int first = 0; first < Count(); first += rows) {
    int widest = 0;
    for (int i = first; i < std::min(first + rows, Count()); ++i)
      widest = std::max(widest, CStrLen(strings[static_cast<std::size_t>(i)]));
    // A first column whose longest text shows 4 characters starts at 0, and the next one at 0 + 5
    // + 4 + 1 = 10.
    starts.push_back(starts.back() + IconWidth + widest + ColumnGap);
  }
  return starts;
}

int Cluster::Column(int item) const {
  if (item < 0 || item >= Count()) return 0;
  return ColumnStarts()[static_cast<std::size_t>(item / Rows())];
}

int Cluster::ItemAt(Point where) const {
  if (!MouseInView(where)) return -1;
  const Point p = MakeLocal(where);
  const std::vector<int> starts = ColumnStarts();
  for (std::size_t col = 0; col + 1 < starts.size(); ++col) {
    // The range includes a column's trailing blank, so a click there still counts for the item on
    // its left.
    if (p.x < starts[col] || p.x >= starts[col + 1]) continue;
    const int item = static_cast<int>(col) * Rows() + p.y;
    return item < Count() ? item : -1;
  }
  return -1;
}

int Cluster::NextEnabled(bool alongRows, bool forwards) const {
  const int count = Count();
  if (sel_ < 0) return sel_;
  const int rows = Rows(), cols = Columns();
  // Item order runs down the columns; the walk along the rows goes through the grid's cells
  // row by row, some of which (at the end of the last column) hold no item.
  const int cells = alongRows ? rows * cols : count;
  // With 5 items in 2 rows and 3 columns, item 1 is cell 1 * 3 + 0 = 3. Right goes to cell 4,
  // which is item 1 * 2 + 1 = 3. Right again meets cell 5, item 5, which does not exist and is
  // passed over, then wraps to cell 0, item 0.
  int pos = alongRows ? Row(sel_) * cols + sel_ / rows : sel_;
  for (int step = 0; step < cells; ++step) {
    // Adding cells - 1 steps back by one without a negative remainder.
    pos = (pos + (forwards ? 1 : cells - 1)) % cells;
    const int item = alongRows ? (pos % cols) * rows + pos / cols : pos;
    if (ButtonState(item)) return item;
  }
  return sel_;
}

void Cluster::DrawBox(std::string_view icon, std::uint8_t marker) {
  // Each pair holds the plain text colour in the low byte and the hot-key colour in the high byte;
  // MoveCStr takes both, while the mark box uses the low byte alone.
  const std::uint16_t normal = GetColor((cShortcut << 8) | cNormal);
  const std::uint16_t selected = GetColor((cSelectedShortcut << 8) | cSelected);
  const std::uint16_t disabled = GetColor((cDisabled << 8) | cDisabled);
  const std::vector<int> starts = ColumnStarts();
  const bool focused = GetState(sfFocused);
  DrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal), size.x);
    for (std::size_t col = 0; col + 1 < starts.size(); ++col) {
      const int item = static_cast<int>(col) * Rows() + y;
      // Columns further right have still higher item numbers in this row, so the row is finished.
      if (item >= Count()) break;
      std::uint16_t color = normal;
      if (!ButtonState(item))
        color = disabled;
      else if (focused && item == sel_)
        color = selected;
      const int x = starts[col];
      b.MoveStr(x, icon, static_cast<std::uint8_t>(color));
      if (Mark(item)) b.PutChar(x + 2, marker);
      b.MoveCStr(x + IconWidth, strings[static_cast<std::size_t>(item)], color);
    }
    WriteLine(0, y, size.x, 1, b);
  }
  // The cursor sits on the mark, the third cell of the box.
  if (sel_ >= 0) SetCursor(Column(sel_) + 2, Row(sel_));
}

void Cluster::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  if (flag & (sfSelected | sfFocused | sfActive | sfDisabled)) DrawView();
}

bool Cluster::PressFromKey(int item) {
  if (!ButtonState(item)) return false;
  if (!Focus()) return true;  // the focused control refused to let go: the key is spent
  if (item != sel_) {
    sel_ = item;
    MovedTo(item);
  }
  Press(item);
  DrawView();
  return true;
}

bool Cluster::HandleKey(const KeyDownEvent& key) {
  const bool focused = GetState(sfFocused);
  const std::uint16_t code = key.keyCode;
  if (code == kbUp || code == kbDown || code == kbLeft || code == kbRight) {
    // Without the focus, arrows are left for the other controls.
    if (!focused) return false;
    const int target =
        NextEnabled(code == kbLeft || code == kbRight, code == kbDown || code == kbRight);
    if (target != sel_) {
      sel_ = target;
      MovedTo(target);
      DrawView();
    }
    return true;
  }
  if (focused && key.charCode() == ' ') {
    if (ButtonState(sel_)) {
      Press(sel_);
      DrawView();
    }
    // Space is used up even when the focused item is disabled.
    return true;
  }
  // A plain letter is for the cluster while it has the focus, or once the focused control has
  // passed it by.
  const bool plainOk = focused || (Owner() && Owner()->phase == Group::Phase::PostProcess);
  // When a matching item is disabled, PressFromKey returns false and the search goes on, so a
  // later item with the same letter can still answer.
  for (int i = 0; i < Count(); ++i) {
    if (PressesHotKey(HotKey(strings[static_cast<std::size_t>(i)]), key, plainOk) &&
        PressFromKey(i))
      return true;
  }
  return false;
}

void Cluster::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      // The item under the press takes the focus; it is pressed when the button is released
      // over it.
      const int item = ItemAt(event.mouse.where);
      // A press outside the items gives -1, for which ButtonState is false, so it ends here too.
      if (!ButtonState(item)) {
        ClearEvent(event);
        break;
      }
      FocusItem(item);
      // The loop follows the mouse until the button is released and leaves the latest position in
      // event, which the test below compares with the pressed item.
      while (MouseEvent(event, evMouseMove)) {
      }
      if (ItemAt(event.mouse.where) == item) Press(item);
      DrawView();
      ClearEvent(event);
      break;
    }
    case evKeyDown:
      if (HandleKey(event.keyDown)) ClearEvent(event);
      break;
    default:
      break;
  }
}

}  // namespace tv
