/*
 * Sizes a framed box from its items, places it inside the room it is given and draws the rows that
 * fit. The constructor and CalcBounds both go through BoxSize and Fit, starting from the bounds
 * first asked for. Draw settles first_, the scroll position, and GetItemRect uses it afterwards,
 * so mouse hits and submenu positions follow the rows last drawn.
 */
#include "tv/MenuBox.h"

#include <algorithm>

#include "tv/Group.h"
#include "tv/MenuColors.h"

namespace tv {

namespace {

// Box-drawing characters of code page 437.
constexpr std::uint8_t TopLeft = 0xDA, TopRight = 0xBF, BottomLeft = 0xC0, BottomRight = 0xD9,
                       HorizontalLine = 0xC4, VerticalLine = 0xB3, TeeLeft = 0xC3, TeeRight = 0xB4,
                       ArrowGlyph = 0x10;

constexpr std::uint8_t MoreAbove = 0x1E, MoreBelow = 0x1F;

// Places a box of size W x H with its corner at R.a, moved back to stay within R.b but not
// beyond Top, and cut to what is left.
Rect Fit(const Rect& r, int w, int h, Point top) {
  // With R.b.x at 80, a box 20 wide asked for at column 70 moves to 60. One 90 wide would go to
  // -10, is stopped at a Top.x of 0 and is cut to 80 columns. The size is cut last because the
  // room left depends on the final corner.
  int x = r.a.x, y = r.a.y;
  if (x + w > r.b.x) x = r.b.x - w;
  if (y + h > r.b.y) y = r.b.y - h;
  x = std::max(x, top.x);
  y = std::max(y, top.y);
  w = std::max(std::min(w, r.b.x - x), 0);
  h = std::max(std::min(h, r.b.y - y), 0);
  return {x, y, x + w, y + h};
}

Point AreaTop(const MenuView* parent) {
  return parent ? parent->MenuArea().a : Point{0, 0};
}

// "E~x~it" with the label "Alt+X" needs 4 + 5 columns and 2 between them; if that 11 is the
// widest, the box becomes 15 wide.
Point BoxSize(const Menu* menu) {
  int widest = 0, rows = 0;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    ++rows;
    if (item->IsSeparator()) continue;
    int w = item->utf8 ? Utf8CStrWidth(item->Name()) : CStrLen(item->Name());
    if (!item->Param().empty()) w += CStrLen(item->Param()) + 2;
    if (item->IsSubMenu()) w += 2;
    widest = std::max(widest, w);
  }
  // A frame and one blank on either side of the text; an empty menu still shows a small box.
  return {std::max(widest + 4, 6), rows + 2};
}

}  // namespace

// The view gets the fitted rectangle while request_ keeps the unfitted one, which CalcBounds needs
// to undo a push or a cut.
MenuBox::MenuBox(const Rect& bounds, Menu* aMenu, MenuView* parent)
    : MenuView(Fit(bounds, BoxSize(aMenu).x, BoxSize(aMenu).y, AreaTop(parent)), aMenu, parent),
      request_(bounds),
      top_(AreaTop(parent)) {
  SetState(sfShadow, true);
}

std::unique_ptr<MenuView> MenuBox::NewSubView(const Rect& bounds, Menu* aMenu, MenuView* parent) {
  return std::make_unique<MenuBox>(bounds, aMenu, parent);
}

void MenuBox::CalcBounds(Rect& bounds, Point delta) {
  request_.b.x += delta.x;
  request_.b.y += delta.y;
  const Point s = BoxSize(menu);
  bounds = Fit(request_, s.x, s.y, top_);
}

Rect MenuBox::GetItemRect(const MenuItem* target) const {
  // With first_ at 2 the third item lands on row 1, just under the frame.
  int y = 1 - first_;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item == target) return {1, y, size.x - 1, y + 1};
    ++y;
  }
  return {};
}

void MenuBox::Draw() {
  const MenuColors colors(*this);
  auto frame = static_cast<std::uint8_t>(colors.normal);
  DrawBuffer b;
  const int w = size.x;
  if (w <= 0 || size.y <= 0) return;

  // A cut box shows the rows around the highlighted item.
  const int rows = std::max(size.y - 2, 0);
  int count = 0, at = -1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item == current) at = count;
    ++count;
  }
  // With 5 rows and first_ at 0, highlighting index 6 gives first_ 2, which shows items 2 to 6.
  // The clamp afterwards pulls first_ back when the box has grown, so that no rows stay unused at
  // the bottom.
  if (at >= 0 && at < first_) first_ = at;
  if (at >= first_ + rows) first_ = at - rows + 1;
  first_ = std::max(std::min(first_, count - rows), 0);

  b.MoveChar(0, HorizontalLine, frame, w);
  b.PutChar(0, TopLeft);
  b.PutChar(w - 1, TopRight);
  if (first_ > 0 && w > 4) b.PutChar(w - 3, MoreAbove);
  WriteLine(0, 0, w, 1, b);

  int index = 0, y = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item && y <= rows;
       item = item->next.get(), ++index) {
    if (index < first_) continue;
    if (item->IsSeparator()) {
      b.MoveChar(0, HorizontalLine, frame, w);
      b.PutChar(0, TeeLeft);
      b.PutChar(w - 1, TeeRight);
    } else {
      std::uint16_t color = colors.Of(ItemEnabled(item), item == current);
      auto text = static_cast<std::uint8_t>(color);
      b.MoveChar(0, VerticalLine, frame, 1);
      b.MoveChar(1, ' ', text, w - 2);
      if (item->utf8) {
        b.MoveUtf8CStr(2, item->Name(), color);
      } else {
        b.MoveCStr(2, item->Name(), color);
      }
      if (item->IsSubMenu()) {
        b.MoveChar(w - 3, ArrowGlyph, text, 1);
      } else if (!item->Param().empty()) {
        // The label ends one blank before the frame: in a box 15 wide, "Alt+X" fills columns 8 to
        // 12.
        b.MoveStr(w - 2 - CStrLen(item->Param()), item->Param(), text);
      }
      b.MoveChar(w - 1, VerticalLine, frame, 1);
    }
    WriteLine(0, y++, w, 1, b);
  }

  if (size.y < 2) return;
  b.MoveChar(0, HorizontalLine, frame, w);
  b.PutChar(0, BottomLeft);
  b.PutChar(w - 1, BottomRight);
  if (first_ + rows < count && w > 4) b.PutChar(w - 3, MoreBelow);
  WriteLine(0, size.y - 1, w, 1, b);
}

Rect MenuBox::SubMenuBounds(const MenuItem* item) const {
  const Rect r = GetItemRect(item);
  const Rect area = MenuArea();
  // The new box asks to overlap the right edge of this one by two columns, with its top frame on
  // the item's row.
  return {origin.x + size.x - 2, origin.y + r.a.y, area.b.x, area.b.y};
}

}  // namespace tv
