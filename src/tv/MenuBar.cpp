/*
 * Lays out and draws the top-level entries on one line and says where the box under an entry goes.
 * GetItemRect and Draw walk the items with the same widths, so a click found through the
 * rectangles hits the entry drawn there; a change to one must be made in the other.
 */
#include "tv/MenuBar.h"

#include <algorithm>

#include "tv/Group.h"
#include "tv/MenuBox.h"
#include "tv/MenuColors.h"

namespace tv {

// Bases are initialised before members, so aMenu still holds the menu when the base class takes
// its raw pointer.
MenuBar::MenuBar(const Rect& bounds, std::unique_ptr<Menu> aMenu)
    : MenuView(bounds, aMenu.get(), nullptr), ownedMenu_(std::move(aMenu)) {
  growMode = gfGrowHiX;
  SetOptions(ofPreProcess, true);
}

std::unique_ptr<MenuView> MenuBar::NewSubView(const Rect& bounds, Menu* aMenu, MenuView* parent) {
  return std::make_unique<MenuBox>(bounds, aMenu, parent);
}

// Each entry takes its text and a blank on either side; the first starts at column 1.
Rect MenuBar::GetItemRect(const MenuItem* target) const {
  int x = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item->IsSeparator()) continue;
    int w = CStrLen(item->Name()) + 2;
    // "~F~ile" takes 4 + 2 columns, 1 to 6, and the next entry starts at 7.
    if (item == target) return {x, 0, x + w, 1};
    x += w;
  }
  return {};
}

void MenuBar::Draw() {
  const MenuColors colors(*this);
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(colors.normal), size.x);
  int x = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item->IsSeparator()) continue;
    int w = CStrLen(item->Name()) + 2;
    // An entry that would be cut at the right edge is left out, with those behind it.
    if (x + w > size.x) break;
    std::uint16_t color = colors.Of(ItemEnabled(item), active_ && item == current);
    b.MoveChar(x, ' ', static_cast<std::uint8_t>(color), w);
    b.MoveCStr(x + 1, item->Name(), color);
    x += w;
  }
  WriteLine(0, 0, size.x, 1, b);
}

Rect MenuBar::SubMenuBounds(const MenuItem* item) const {
  const Rect r = GetItemRect(item);
  const Rect area = MenuArea();
  return {origin.x + r.a.x, std::max(origin.y + 1, area.a.y), area.b.x, area.b.y};
}

}  // namespace tv
