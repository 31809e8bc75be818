#include "tv/MenuBox.h"

#include <algorithm>

#include "tv/Group.h"
#include "tv/MenuColors.h"

namespace tv {

namespace {

// Box-drawing characters of code page 437.
constexpr std::uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9,
                       kHorizontal = 0xC4, kVertical = 0xB3, kTeeLeft = 0xC3, kTeeRight = 0xB4,
                       kArrow = 0x10;

// Places a box of size W x H with its corner at R.a, moved back to stay within R.b.
Rect Fit(const Rect& r, int w, int h) {
  int x = r.a.x, y = r.a.y;
  if (x + w > r.b.x) x = r.b.x - w;
  if (y + h > r.b.y) y = r.b.y - h;
  x = std::max(x, 0);
  y = std::max(y, 0);
  return {x, y, x + w, y + h};
}

Point BoxSize(const Menu* menu) {
  int widest = 0, rows = 0;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    ++rows;
    if (item->IsSeparator()) continue;
    int w = CStrLen(item->Name());
    if (!item->Param().empty()) w += CStrLen(item->Param()) + 2;
    if (item->IsSubMenu()) w += 2;
    widest = std::max(widest, w);
  }
  // A frame and one blank on either side of the text; an empty menu still shows a small box.
  return {std::max(widest + 4, 6), rows + 2};
}

}  // namespace

MenuBox::MenuBox(const Rect& bounds, Menu* aMenu, MenuView* aParent)
    : MenuView(Fit(bounds, BoxSize(aMenu).x, BoxSize(aMenu).y), aMenu, aParent), request_(bounds) {
  SetState(sfShadow, true);
}

std::unique_ptr<MenuView> MenuBox::NewSubView(const Rect& bounds, Menu* aMenu, MenuView* aParent) {
  return std::make_unique<MenuBox>(bounds, aMenu, aParent);
}

void MenuBox::CalcBounds(Rect& bounds, Point delta) {
  request_.b.x += delta.x;
  request_.b.y += delta.y;
  const Point s = BoxSize(menu);
  bounds = Fit(request_, s.x, s.y);
}

Rect MenuBox::GetItemRect(const MenuItem* target) const {
  int y = 1;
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
  int w = size.x;

  b.MoveChar(0, kHorizontal, frame, w);
  b.PutChar(0, kTopLeft);
  b.PutChar(w - 1, kTopRight);
  WriteLine(0, 0, w, 1, b);

  int y = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item->IsSeparator()) {
      b.MoveChar(0, kHorizontal, frame, w);
      b.PutChar(0, kTeeLeft);
      b.PutChar(w - 1, kTeeRight);
    } else {
      std::uint16_t color = colors.Of(ItemEnabled(item), item == current);
      auto text = static_cast<std::uint8_t>(color);
      b.MoveChar(0, kVertical, frame, 1);
      b.MoveChar(1, ' ', text, w - 2);
      b.MoveChar(w - 1, kVertical, frame, 1);
      b.MoveCStr(2, item->Name(), color);
      if (item->IsSubMenu()) {
        b.MoveChar(w - 3, kArrow, text, 1);
      } else if (!item->Param().empty()) {
        b.MoveStr(w - 2 - CStrLen(item->Param()), item->Param(), text);
      }
    }
    WriteLine(0, y++, w, 1, b);
  }

  b.MoveChar(0, kHorizontal, frame, w);
  b.PutChar(0, kBottomLeft);
  b.PutChar(w - 1, kBottomRight);
  WriteLine(0, y, w, 1, b);
}

Rect MenuBox::SubMenuBounds(const MenuItem* item) const {
  Rect r = GetItemRect(item);
  Point limit = Owner() ? Owner()->size : Point{origin.x + size.x, origin.y + size.y};
  return {origin.x + size.x - 2, origin.y + r.a.y, limit.x, limit.y};
}

}  // namespace tv
