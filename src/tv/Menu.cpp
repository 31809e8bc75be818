/*
 * Builds and frees the item chains behind menus, and reads the "~x~" marks in their texts. Each
 * builder takes ownership of the chain that follows and returns the new head, so menus are written
 * as nested calls and built from the last item back. A builder that fails returns null and frees
 * what it was given.
 */
#include "tv/Menu.h"

#include <string>

#include "terminal/Event.h"
#include "text/Utf8Cluster.h"

namespace tv {

// Moving rest->next out first means each item is deleted with an empty chain. Submenus still
// recurse, but only as deep as menus nest.
MenuItem::~MenuItem() {
  dos::DisposeStr(name);
  dos::DisposeStr(param);
  // Free the rest of the chain one item at a time, so a long chain does not recurse deeply.
  std::unique_ptr<MenuItem> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

std::unique_ptr<MenuItem> NewItem(std::string_view name, std::string_view param,
                                  std::uint16_t keyCode, std::uint16_t command,
                                  std::uint16_t helpCtx, std::unique_ptr<MenuItem> next) {
  auto item = std::make_unique<MenuItem>();
  item->name = dos::NewStr(name);
  item->param = dos::NewStr(param);
  // A null name would make the item a separator, so a failed allocation must not get through. A
  // null param is accepted only when no key label was asked for.
  if (!item->name || (!param.empty() && !item->param)) return nullptr;
  item->command = command;
  item->keyCode = keyCode;
  item->helpCtx = helpCtx;
  item->next = std::move(next);
  return item;
}

std::unique_ptr<MenuItem> NewLine(std::unique_ptr<MenuItem> next) {
  auto item = std::make_unique<MenuItem>();
  item->next = std::move(next);
  return item;
}

std::unique_ptr<MenuItem> NewSubMenu(std::string_view name, std::uint16_t helpCtx,
                                     std::unique_ptr<Menu> subMenu,
                                     std::unique_ptr<MenuItem> next) {
  // Without a submenu the entry would pass for a command item with command 0.
  if (!subMenu) return nullptr;
  auto item = std::make_unique<MenuItem>();
  item->name = dos::NewStr(name);
  if (!item->name) return nullptr;
  item->helpCtx = helpCtx;
  item->subMenu = std::move(subMenu);
  item->next = std::move(next);
  return item;
}

std::unique_ptr<MenuItem> AppendItems(std::unique_ptr<MenuItem> head,
                                      std::unique_ptr<MenuItem> tail) {
  if (!head) return tail;
  MenuItem* last = head.get();
  while (last->next) last = last->next.get();
  last->next = std::move(tail);
  return head;
}

// The key labels are only text; the key codes beside them must be changed along with them.
std::unique_ptr<MenuItem> StdWindowMenuItems(std::unique_ptr<MenuItem> next) {
  return NewItem(
      "~T~ile", "", kbNoKey, cmTile, 0,
      NewItem("C~a~scade", "", kbNoKey, cmCascade, 0,
              NewItem("Cl~o~se all", "", kbNoKey, cmCloseAll, 0,
                      NewLine(NewItem(
                          "~S~ize/Move", "Ctrl+F5", kbCtrlF5, cmResize, 0,
                          NewItem("~Z~oom", "F5", kbF5, cmZoom, 0,
                                  NewItem("~N~ext", "F6", kbF6, cmNext, 0,
                                          NewItem("~P~revious", "Shift+F6", kbShiftF6, cmPrev, 0,
                                                  NewItem("~C~lose", "Alt+F3", kbAltF3, cmClose, 0,
                                                          std::move(next))))))))));
}

// "E~x~it" gives 'X'; a lone tilde at the end gives 0. Only ASCII letters are raised.
char HotKey(std::string_view text) {
  auto p = text.find('~');
  if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
  char c = text[p + 1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c;
}

bool PressesHotKey(char hot, const KeyDownEvent& key, bool plain) {
  // Without this test, a key with character code 0 would match a text that has no hot key when
  // Plain is set.
  if (!hot) return false;
  if (key.keyCode == AltKeyOf(hot)) return true;
  char c = static_cast<char>(key.charCode());
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return plain && c == hot;
}

int Utf8CStrWidth(std::string_view text) {
  std::string plain(text);
  // A tilde byte is never part of a longer UTF-8 sequence, so erasing it cannot break a character.
  std::erase(plain, '~');
  return text::Utf8Width(plain);
}

// Counts bytes, so "~F~ile" gives 4; UTF-8 text needs Utf8CStrWidth.
int CStrLen(std::string_view text) {
  int n = 0;
  for (char c : text)
    if (c != '~') ++n;
  return n;
}

}  // namespace tv
