#pragma once
// Menu data: items, submenus and separators chained by `next`, and the menus that hold them.
// A menu bar shows one menu whose items are the top-level entries; each of those is a submenu.
//
//   auto bar = NewMenu(
//       NewSubMenu("~F~ile", hcNoContext,
//                  NewMenu(NewItem("~O~pen", "F3", kbF3, cmOpen, hcNoContext),
//                          NewLine(),
//                          NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcNoContext))),
//       NewSubMenu("~W~indow", hcNoContext, NewMenu(StdWindowMenuItems())));
//
// Every item owns the rest of its chain, its texts and its submenu; the chain can be relinked
// at run time (an entry inserted behind another) as long as each item stays owned once.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "dos/Heap.h"
#include "terminal/Event.h"

#include "tv/Layers.h"

namespace tv {

struct Menu;

struct MenuItem {
  MenuItem() = default;
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::unique_ptr<MenuItem> next;
  dos::HeapString name = nullptr;  // null: a separator line
  std::uint16_t command = 0;       // 0 for a submenu entry
  bool disabled = false;           // greyed whatever the command set says
  std::uint16_t keyCode = 0;       // the shortcut key, 0 for none
  std::uint16_t helpCtx = 0;
  dos::HeapString param = nullptr;  // the key label shown at the right ("F3"), may be null
  std::unique_ptr<Menu> subMenu;    // only for submenu entries
  bool utf8 = false;                // the name is UTF-8 text rather than code page 437

  [[nodiscard]] bool IsSeparator() const { return name == nullptr; }
  [[nodiscard]] bool IsSubMenu() const { return subMenu != nullptr; }
  [[nodiscard]] std::string_view Name() const { return dos::StrView(name); }
  [[nodiscard]] std::string_view Param() const { return dos::StrView(param); }
};

struct Menu {
  std::unique_ptr<MenuItem> items;
  MenuItem* deflt = nullptr;  // the item a box opens on; the first item when null
};

// A command item. Null when its texts cannot be allocated (Next is freed then).
[[nodiscard]] std::unique_ptr<MenuItem> NewItem(std::string_view name, std::string_view param,
                                                std::uint16_t keyCode, std::uint16_t command,
                                                std::uint16_t helpCtx,
                                                std::unique_ptr<MenuItem> next = nullptr);

// A separator line.
[[nodiscard]] std::unique_ptr<MenuItem> NewLine(std::unique_ptr<MenuItem> next = nullptr);

// A submenu entry holding SubMenu. Null when SubMenu is null or the name cannot be allocated.
[[nodiscard]] std::unique_ptr<MenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                                   std::unique_ptr<Menu> subMenu,
                                                   std::unique_ptr<MenuItem> next = nullptr);

// Appends the chain Tail behind the last item of the chain Head; returns the joined chain.
[[nodiscard]] std::unique_ptr<MenuItem> AppendItems(std::unique_ptr<MenuItem> head,
                                                    std::unique_ptr<MenuItem> tail);

// A menu over the given chains, joined in argument order; null arguments add nothing, so
// NewMenu() and NewMenu(nullptr) are empty menus. The default item is the first.
template <typename... Chains>
[[nodiscard]] std::unique_ptr<Menu> NewMenu(Chains... chains) {
  auto menu = std::make_unique<Menu>();
  ((menu->items =
        AppendItems(std::move(menu->items), std::unique_ptr<MenuItem>(std::move(chains)))),
   ...);
  menu->deflt = menu->items.get();
  return menu;
}

// The standard items of a Window menu: Tile, Cascade, Close all, a separator, Size/Move,
// Zoom, Next, Previous and Close, with their keys.
[[nodiscard]] std::unique_ptr<MenuItem> StdWindowMenuItems(
    std::unique_ptr<MenuItem> next = nullptr);

// The highlighted letter of a "~x~" text, in upper case; 0 when the text has none.
[[nodiscard]] char HotKey(std::string_view text);

// True when Key presses the hot key Hot (as HotKey gives it): Alt and the letter, or, when
// Plain, the letter alone in either case. Never for Hot 0.
[[nodiscard]] bool PressesHotKey(char hot, const KeyDownEvent& key, bool plain);

// The length of a "~x~" text on screen: its characters without the tildes.
[[nodiscard]] int CStrLen(std::string_view text);
// The display columns of a UTF-8 text without its "~" marks.
[[nodiscard]] int Utf8CStrWidth(std::string_view text);

}  // namespace tv
