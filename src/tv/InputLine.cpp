/*
 * Edits one line of text that may be wider than its field, in single-byte or UTF-8 form. The
 * cursor, the selection ends and the first shown position are byte offsets into data_, while
 * drawing and the mouse work in screen columns; Columns and PosAtColumn convert between them. Keys
 * change the text or the cursor first, then AdjustFirstPos scrolls the cursor into the field, then
 * the view is redrawn. New text from SetText or SetData is cut to the limit and wholly selected.
 */
#include "tv/InputLine.h"

#include <algorithm>
#include <cstring>

#include "terminal/Cp437.h"
#include "text/Utf8Cluster.h"

namespace tv {

namespace {

// Input line palette: entries of the dialog palette.
constexpr char InputLinePalette[] = "\x13\x13\x14\x15";
enum : std::uint8_t { cPassive = 1, cActive = 2, cSelected = 3, cArrows = 4 };

constexpr std::uint8_t LeftArrow = 0x11, RightArrow = 0x10;
constexpr std::uint8_t CtrlY = 0x19;  // the character of Ctrl+Y

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

InputLine::InputLine(const Rect& bounds, int maxLen) : View(bounds), maxLen_(std::max(maxLen, 0)) {
  SetOptions(ofSelectable | ofFirstClick, true);
  SetState(sfCursorVis, true);
  eventMask |= evMouseMove | evMouseAuto;
}

Palette InputLine::GetPalette() const {
  return {InputLinePalette, sizeof(InputLinePalette) - 1};
}

// The first and last cells are kept for the scroll arrows: a view 10 wide shows 8 columns of text.
int InputLine::TextWidth() const {
  return std::max(size.x - 2, 1);
}

bool InputLine::CanScroll(int delta) const {
  if (delta < 0) return firstPos_ > 0;
  return Columns(firstPos_, Len()) > TextWidth();
}

// In UTF-8 a step covers a whole character, so offsets stay on lead bytes: from 0 in "éa" the next
// position is 2, not 1.
int InputLine::NextPos(int pos) const {
  if (pos >= Len()) return Len();
  ++pos;
  while (utf8_ && pos < Len() && IsContinuation(data_[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

int InputLine::PrevPos(int pos) const {
  if (pos <= 0) return 0;
  --pos;
  while (utf8_ && pos > 0 && IsContinuation(data_[static_cast<std::size_t>(pos)])) --pos;
  return pos;
}

// The result is signed: a To left of From gives a negative width, which Draw relies on for a
// selection that begins before the shown part.
int InputLine::Columns(int from, int to) const {
  if (!utf8_) return to - from;
  if (to < from) return -Columns(to, from);
  return text::Utf8Width(std::string_view(data_).substr(static_cast<std::size_t>(from),
                                                        static_cast<std::size_t>(to - from)));
}

// A column inside a wide character gives that character's start. In UTF-8 a negative column cannot
// go left of firstPos_, which is why MousePos steps back itself.
int InputLine::PosAtColumn(int column) const {
  if (!utf8_) return std::clamp(firstPos_ + column, 0, Len());
  int pos = firstPos_;
  int taken = 0;
  while (pos < Len()) {
    const int next = NextPos(pos);
    const int w = Columns(pos, next);
    if (taken + w > column) break;
    taken += w;
    pos = next;
  }
  return pos;
}

void InputLine::CutToMaxLen() {
  if (Len() <= maxLen_) return;
  // If the byte at the limit continues a character, the cut moves back to that character's lead
  // byte: "abcé" (5 bytes) with a limit of 4 becomes "abc".
  auto cut = static_cast<std::size_t>(maxLen_);
  while (utf8_ && cut > 0 && IsContinuation(data_[cut])) --cut;
  data_.resize(cut);
}

void InputLine::Draw() {
  const std::uint8_t color = GetColor(GetState(sfFocused) ? cActive : cPassive);
  DrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  // The start is held to the text length below because substr throws when it begins past the end.
  const int w = TextWidth();
  if (utf8_)
    b.MoveUtf8(1, std::string_view(data_).substr(std::min(firstPos_, Len())), 0, w, color);
  else
    b.MoveStr(1, std::string_view(data_).substr(std::min(firstPos_, Len()), w), color);
  if (CanScroll(-1)) b.MoveChar(0, LeftArrow, GetColor(cArrows), 1);
  if (CanScroll(1)) b.MoveChar(size.x - 1, RightArrow, GetColor(cArrows), 1);
  if (GetState(sfFocused) && selStart_ < selEnd_) {
    // The selection is clipped to the field: with offsets 2 to 20, firstPos_ 5 and 8 columns,
    // single-byte text is marked in columns 0 to 7.
    const int l = std::max(Columns(firstPos_, selStart_), 0);
    const int r = std::min(Columns(firstPos_, selEnd_), w);
    const std::uint8_t sel = GetColor(cSelected);
    for (int x = l; x < r; ++x) b.PutAttribute(1 + x, sel);
  }
  WriteLine(0, 0, size.x, size.y, b);
  SetCursor(Columns(firstPos_, curPos_) + 1, 0);
}

void InputLine::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  // Gaining the selection, or the activation of its surroundings while selected, marks the whole
  // text, so the next typed character replaces it; losing either drops the mark.
  if (flag == sfSelected || (flag == sfActive && GetState(sfSelected))) SelectAll(enable);
  if (flag & sfFocused) DrawView();
}

void InputLine::SelectAll(bool enable) {
  selStart_ = 0;
  if (enable) {
    selEnd_ = curPos_ = Len();
    // Single-byte text scrolls to its end at once: 20 characters in 8 columns start at 13, leaving
    // the last column for the cursor. UTF-8 widths vary, so there AdjustFirstPos walks forward
    // from 0.
    firstPos_ = utf8_ ? 0 : std::max(0, curPos_ - TextWidth() + 1);
  } else {
    selEnd_ = 0;
  }
  AdjustFirstPos();
  DrawView();
}

void InputLine::SetText(std::string_view text) {
  // One byte beyond the limit is kept so that CutToMaxLen can see whether the limit falls inside a
  // character.
  data_.assign(text.substr(0, static_cast<std::size_t>(maxLen_) + 1));
  CutToMaxLen();
  firstPos_ = 0;
  SelectAll(true);
}

void InputLine::SetSelection(int a, int b) {
  selStart_ = std::min(a, b);
  selEnd_ = std::max(a, b);
}

// Moves the cursor to the gap but leaves firstPos_ alone; the caller must run AdjustFirstPos
// afterwards.
void InputLine::DeleteSelection() {
  if (selStart_ >= selEnd_) return;
  data_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
  curPos_ = selStart_;
  selEnd_ = selStart_;
}

void InputLine::AdjustFirstPos() {
  curPos_ = std::clamp(curPos_, 0, Len());
  const int w = TextWidth();
  // The cursor needs a cell of its own after the last character shown.
  if (firstPos_ > curPos_) firstPos_ = curPos_;
  if (!utf8_) {
    if (curPos_ - firstPos_ > w - 1) firstPos_ = curPos_ - (w - 1);
    // No room left empty on the right while text is hidden on the left.
    firstPos_ = std::clamp(firstPos_, 0, std::max(0, Len() - w + 1));
    return;
  }
  while (Columns(firstPos_, curPos_) > w - 1) firstPos_ = NextPos(firstPos_);
  // Pulls hidden text back in while the rest of the line and the cursor cell still fit: 10
  // single-column characters in 8 columns, starting at 6, end up starting at 3.
  while (firstPos_ > 0) {
    const int before = PrevPos(firstPos_);
    if (Columns(before, Len()) > w - 1) break;
    firstPos_ = before;
  }
}

// False means the key is no character, and is decided before anything changes, so text and
// selection survive. A character that finds no room still returns true and is used up.
bool InputLine::TypeChar(const KeyDownEvent& key) {
  const std::uint8_t ch = key.charCode();
  std::string typed;
  if (!utf8_) {
    if (ch < ' ') return false;
    typed.assign(1, static_cast<char>(ch));
  } else {
    char32_t c = key.text;
    if (c == 0) {
      if (ch < ' ') return false;
      c = terminal::Cp437ToUnicode(ch);
    }
    if (c < ' ' || c == 0x7F) return false;
    terminal::AppendUtf8(typed, c);
  }
  const auto n = static_cast<int>(typed.size());
  // The selection goes before the length is checked, so the room it frees counts for the new
  // character.
  DeleteSelection();
  const auto at = static_cast<std::size_t>(curPos_);
  if (Overwrite() && curPos_ < Len()) {
    const int old = NextPos(curPos_) - curPos_;
    // The limit is in bytes, so overwriting can also fail: "é" in place of "a" makes the text one
    // byte longer.
    if (Len() - old + n > maxLen_) return true;
    data_.replace(at, static_cast<std::size_t>(old), typed);
    curPos_ += n;
  } else if (Len() + n <= maxLen_) {
    data_.insert(at, typed);
    curPos_ += n;
  }
  return true;
}

bool InputLine::HandleKey(const KeyDownEvent& key) {
  const int len = Len();
  // A selection grows from the end that the cursor is not at.
  int anchor = curPos_;
  // With 2 to 5 selected and the cursor at 5 the anchor is 2, so Shift+Left leaves 2 to 4
  // selected.
  if (selStart_ < selEnd_) anchor = curPos_ == selStart_ ? selEnd_ : selStart_;
  const bool extend = (key.controlKeyState & kbShift) != 0;
  bool moved = true;
  switch (key.keyCode) {
    case kbLeft:
      curPos_ = PrevPos(curPos_);
      break;
    case kbRight:
      curPos_ = NextPos(curPos_);
      break;
    case kbHome:
      curPos_ = 0;
      break;
    case kbEnd:
      curPos_ = len;
      break;
    default:
      moved = false;
      break;
  }
  if (moved) {
    if (extend)
      SetSelection(anchor, curPos_);
    else
      selStart_ = selEnd_ = 0;
    // Leaves here because the editing part below ends by clearing the selection just set.
    return true;
  }
  switch (key.keyCode) {
    case kbBack:
      if (selStart_ < selEnd_) {
        DeleteSelection();
      } else if (curPos_ > 0) {
        const int before = PrevPos(curPos_);
        data_.erase(static_cast<std::size_t>(before), static_cast<std::size_t>(curPos_ - before));
        curPos_ = before;
      }
      break;
    case kbDel:
      if (selStart_ < selEnd_) {
        DeleteSelection();
      } else if (curPos_ < len) {
        data_.erase(static_cast<std::size_t>(curPos_),
                    static_cast<std::size_t>(NextPos(curPos_) - curPos_));
      }
      break;
    case kbIns:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      break;
    default:
      // Must come before TypeChar, which refuses codes below the blank.
      if (key.charCode() == CtrlY) {
        data_.clear();
        curPos_ = 0;
        break;
      }
      if (!TypeChar(key)) return false;
      break;
  }
  // Offsets from before the edit may lie past the end of the changed text, so no selection
  // outlives it.
  selStart_ = selEnd_ = 0;
  return true;
}

int InputLine::MousePos(Point where) const {
  const int x = MakeLocal(where).x;
  if (utf8_ && x < 1) return PrevPos(firstPos_);
  return PosAtColumn(x - 1);
}

// A press on an arrow that can scroll only scrolls, a double click selects everything, and any
// other press sets the cursor and starts a drag selection. Each loop lasts until MouseEvent
// returns false.
void InputLine::HandleMouse(Event& event) {
  const int x = MakeLocal(event.mouse.where).x;
  if ((x < 1 && CanScroll(-1)) || (x >= size.x - 1 && CanScroll(1))) {
    // Scrolling by the end arrows while the button is held.
    do {
      const int at = MakeLocal(event.mouse.where).x;
      const int delta = at < 1 ? -1 : at >= size.x - 1 ? 1 : 0;
      if (delta != 0 && CanScroll(delta)) {
        firstPos_ = delta < 0 ? PrevPos(firstPos_) : NextPos(firstPos_);
        // The cursor moves along with the shown part; left behind, it would make the next
        // AdjustFirstPos scroll back to it.
        curPos_ = delta < 0 ? firstPos_ : PosAtColumn(TextWidth() - 1);
        selStart_ = selEnd_ = 0;
        DrawView();
      }
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    return;
  }
  if (event.mouse.doubleClick) {
    SelectAll(true);
    return;
  }
  const int anchor = MousePos(event.mouse.where);
  curPos_ = anchor;
  selStart_ = selEnd_ = 0;
  AdjustFirstPos();
  DrawView();
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    // Dragging past an end scrolls the text that way.
    const int at = MakeLocal(event.mouse.where).x;
    if (at < 1 && CanScroll(-1)) firstPos_ = PrevPos(firstPos_);
    // Goes one step further than CanScroll(1) allows, making room for the cursor behind the last
    // character: 8 columns left in a field of 8 still scroll once.
    if (at >= size.x - 1 && Columns(firstPos_, Len()) > TextWidth() - 1)
      firstPos_ = NextPos(firstPos_);
    curPos_ = MousePos(event.mouse.where);
    SetSelection(anchor, curPos_);
    AdjustFirstPos();
    DrawView();
  }
}

void InputLine::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      if (!GetState(sfSelected)) break;
      HandleMouse(event);
      ClearEvent(event);
      break;
    case evKeyDown:
      if (!GetState(sfSelected)) break;
      // A key that HandleKey refuses is not cleared, so a post-processing sibling, such as a
      // History waiting for Down, can still take it.
      if (HandleKey(event.keyDown)) {
        AdjustFirstPos();
        DrawView();
        ClearEvent(event);
      }
      break;
    default:
      break;
  }
}

std::size_t InputLine::DataSize() {
  // The record has a fixed size: the longest text and a closing zero.
  return static_cast<std::size_t>(maxLen_) + 1;
}

void InputLine::GetData(void* rec) {
  auto* out = static_cast<char*>(rec);
  // The zero fill also ends the string; the copy fits because every change of data_ keeps it
  // within maxLen_.
  std::memset(out, 0, DataSize());
  std::memcpy(out, data_.data(), data_.size());
}

void InputLine::SetData(const void* rec) {
  const auto* in = static_cast<const char*>(rec);
  // Reads no more than DataSize bytes, even when the record holds no zero.
  data_.assign(in, strnlen(in, static_cast<std::size_t>(maxLen_) + 1));
  CutToMaxLen();
  firstPos_ = 0;
  SelectAll(true);
}

}  // namespace tv
