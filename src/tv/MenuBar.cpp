#include "tv/MenuBar.h"

#include "tv/Group.h"

namespace tv {

MenuBar::MenuBar(const Rect& bounds, std::unique_ptr<Menu> aMenu)
    : MenuView(bounds, aMenu.get(), nullptr), ownedMenu_(std::move(aMenu)) {
  growMode = gfGrowHiX;
  options |= ofPreProcess;
}

// Each entry takes its text and a blank on either side; the first starts at column 1.
Rect MenuBar::GetItemRect(const MenuItem* target) const {
  int x = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item->IsSeparator()) continue;
    int w = CStrLen(item->Name()) + 2;
    if (item == target) return {x, 0, x + w, 1};
    x += w;
  }
  return {};
}

void MenuBar::Draw() {
  std::uint16_t normal = GetColor(0x0301);
  std::uint16_t selected = GetColor(0x0604);
  std::uint16_t disabled = GetColor(0x0202);
  std::uint16_t selectedDisabled = GetColor(0x0505);
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal), size.x);
  int x = 1;
  for (const MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get()) {
    if (item->IsSeparator()) continue;
    int w = CStrLen(item->Name()) + 2;
    if (x + w > size.x) break;
    bool sel = active_ && item == current;
    std::uint16_t color =
        ItemEnabled(item) ? (sel ? selected : normal) : (sel ? selectedDisabled : disabled);
    b.MoveChar(x, ' ', static_cast<std::uint8_t>(color), w);
    b.MoveCStr(x + 1, item->Name(), color);
    x += w;
  }
  WriteLine(0, 0, size.x, 1, b);
}

Rect MenuBar::SubMenuBounds(const MenuItem* item) const {
  Rect r = GetItemRect(item);
  Point limit = owner ? owner->size : Point{origin.x + size.x, origin.y + 1};
  return {origin.x + r.a.x, origin.y + 1, limit.x, limit.y};
}

}  // namespace tv
