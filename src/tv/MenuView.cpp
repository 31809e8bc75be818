/*
 * Runs a menu as a modal loop that turns each event into a Step: stay, choose, close this level,
 * close all levels, or open the current submenu. HandleEvent recognises what opens a menu and goes
 * through DoSelect to Execute, which feeds events to HandleKey and HandleMouse by way of
 * HandleMenuEvent. A submenu is a nested modal view with its own loop, and OpenSubMenu reads what
 * it leaves behind: its command, then closeAll_, then passUp_. So result_ and passUp_ must be set
 * before the Step that ends a loop is returned.
 */
#include "tv/MenuView.h"

#include <vector>

#include "terminal/Cp437.h"
#include "text/CaseFold.h"
#include "tv/Group.h"

namespace tv {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Searches depth first in chain order, so with two items on the same key the earlier one wins,
// even if it is disabled; callers test ItemEnabled themselves.
MenuItem* ShortcutIn(const Menu* m, std::uint16_t keyCode) {
  if (!m || keyCode == kbNoKey) return nullptr;
  for (MenuItem* item = m->items.get(); item; item = item->next.get()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) {
      if (MenuItem* found = ShortcutIn(item->subMenu.get(), keyCode)) return found;
    } else if (item->keyCode == keyCode) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace

MenuView::MenuView(const Rect& bounds, Menu* aMenu, MenuView* parent)
    : View(bounds), menu(aMenu), parentMenu(parent) {}

// Takes null, because HandleKey passes current untested. A submenu entry needs no enabled command,
// but its own disabled flag still counts.
bool MenuView::ItemEnabled(const MenuItem* item) const {
  if (!item || item->IsSeparator() || item->disabled) return false;
  return item->IsSubMenu() || CommandEnabled(item->command);
}

MenuItem* MenuView::FindItem(char ch) const {
  ch = Upper(ch);
  // HandleEvent hands over the result of AltKeyChar unchecked, so 0 has to match nothing.
  if (!menu || ch == 0) return nullptr;
  for (MenuItem* item = menu->items.get(); item; item = item->next.get())
    // The hot key byte of a UTF-8 name is ASCII or the start of a character (FindUtf8Item).
    if (!item->IsSeparator() && HotKey(item->Name()) == ch &&
        !(item->utf8 && static_cast<unsigned char>(ch) >= 0x80))
      return item;
  return nullptr;
}

MenuItem* MenuView::FindUtf8Item(char32_t ch) const {
  if (!menu || ch < 0x80) return nullptr;
  const char32_t folded = text::SimpleCaseFold(ch);
  for (MenuItem* item = menu->items.get(); item; item = item->next.get()) {
    if (item->IsSeparator() || !item->utf8) continue;
    const std::string_view name = item->Name();
    std::size_t at = name.find('~');
    // Steps past the tilde to the first byte of the hot character; a name that ends in its tilde
    // has nothing to decode and is skipped.
    if (at == std::string_view::npos || ++at >= name.size()) continue;
    if (text::SimpleCaseFold(terminal::NextUtf8Char(name, at)) == folded) return item;
  }
  return nullptr;
}

MenuItem* MenuView::FindShortcut(std::uint16_t keyCode) const {
  return ShortcutIn(menu, keyCode);
}

Rect MenuView::MenuArea() const {
  const Group* g = Owner();
  if (!g) return GetBounds();
  Rect r = g->GetExtent();
  if (const ViewRoot* root = Root()) {
    Rect area = root->MenuArea();
    const Point at = g->MakeLocal(area.a);
    // Shifts the whole rectangle by the distance its corner moved, which keeps its size: if (0, 1)
    // becomes (-10, -4) locally, both corners move by (-10, -5). The intersection then cuts off
    // what lies outside the owner.
    area.Move(at.x - area.a.x, at.y - area.a.y);
    area.Intersect(r);
    if (!area.Empty()) r = area;
  }
  return r;
}

MenuItem* MenuView::ItemAt(Point where) const {
  if (!menu || !MouseInView(where)) return nullptr;
  Point local = MakeLocal(where);
  for (MenuItem* item = menu->items.get(); item; item = item->next.get())
    if (!item->IsSeparator() && GetItemRect(item).Contains(local)) return item;
  return nullptr;
}

// Takes the nearest highlight up the parent chain, so a box with nothing highlighted still gives
// the context of the entry it was opened from.
std::uint16_t MenuView::GetHelpCtx() {
  const MenuView* m = this;
  while (m && !m->current) m = m->parentMenu;
  if (!m) return hcNoContext;
  return m->current->helpCtx;
}

Palette MenuView::GetPalette() const {
  return MenuPalette();
}

MenuView* MenuView::RootMenu() {
  MenuView* m = this;
  while (m->parentMenu) m = m->parentMenu;
  return m;
}

bool MenuView::InParentChain(Point where) const {
  for (const MenuView* m = parentMenu; m; m = m->parentMenu)
    if (m->MouseInView(where)) return true;
  return false;
}

void MenuView::SetCurrentItem(MenuItem* item) {
  if (item == current) return;
  current = item;
  DrawView();
}

// Moves the highlight to the next (Direction 1) or previous (-1) item, skipping separators
// and wrapping around; 2 and -2 go to the last and the first item.
void MenuView::MoveCurrent(int direction) {
  std::vector<MenuItem*> items;
  for (MenuItem* item = menu ? menu->items.get() : nullptr; item; item = item->next.get())
    if (!item->IsSeparator()) items.push_back(item);
  if (items.empty()) return;
  if (direction == 2) return SetCurrentItem(items.back());
  if (direction == -2) return SetCurrentItem(items.front());
  int n = static_cast<int>(items.size());
  int i = 0;
  while (i < n && items[static_cast<std::size_t>(i)] != current) ++i;
  // With no current item in the list, starts one step before the wanted end. For 4 items,
  // direction 1 sets i to 3 and (3 + 1 + 4) % 4 gives 0, the first; direction -1 sets i to 0 and
  // (0 - 1 + 4) % 4 gives 3, the last. Adding n keeps the operand of % from going negative.
  if (i == n) i = direction > 0 ? n - 1 : 0;
  i = (i + direction + n) % n;
  SetCurrentItem(items[static_cast<std::size_t>(i)]);
}

void MenuView::PassUp(const Event& event) {
  passUp_ = event;
}

std::uint16_t MenuView::Execute() {
  // The same view can be run many times, as the bar is, so what the previous run left for its
  // caller is wiped first. startEvent_ is kept, since DoSelect has just filled it.
  active_ = true;
  result_ = 0;
  closeAll_ = false;
  passUp_.reset();

  // Start on the default item, or the first one when the default is no longer in the menu.
  if (!current && menu) {
    MenuItem* first = nullptr;
    for (MenuItem* item = menu->items.get(); item; item = item->next.get()) {
      if (item->IsSeparator()) continue;
      if (!first) first = item;
      if (item == menu->deflt) {
        first = item;
        break;
      }
    }
    current = first;
  }
  DrawView();

  // Remembers across turns of the loop that the user is browsing with boxes open. It stays set
  // while the highlight passes a bar entry without a submenu, so the next entry that has one opens
  // again.
  bool boxWasOpen = false;
  for (;;) {
    Event event;
    Step step;
    if (startEvent_) {
      event = *startEvent_;
      startEvent_.reset();
      // The menu command opens the default entry at once; keys and clicks act as in the loop.
      if (event.what == evCommand)
        step.open = true;
      else
        step = HandleMenuEvent(event, boxWasOpen);
    } else {
      GetEvent(event);
      step = HandleMenuEvent(event, boxWasOpen);
    }
    while (step.open) step = OpenSubMenu(boxWasOpen);
    // Only Choose takes the command from current. With CloseAll, result_ was already filled by
    // whoever asked for it, and may belong to an item of another level or to none.
    if (step.outcome == Outcome::Choose && current) result_ = current->command;
    if (step.outcome == Outcome::CloseAll) closeAll_ = true;
    if (step.outcome != Outcome::Stay) break;
  }

  active_ = false;
  DrawView();
  return result_;
}

// Runs the current item's box to its end and translates the outcome for this level. The returned
// Step may ask to open again: Right in a File box is passed up, the bar moves to the next entry,
// and the loop in Execute calls this once more for that entry's box.
MenuView::Step MenuView::OpenSubMenu(bool& boxWasOpen) {
  MenuItem* item = current;
  if (!item || !item->IsSubMenu() || !Owner()) return {};
  std::unique_ptr<MenuView> box = NewSubView(SubMenuBounds(item), item->subMenu.get(), this);
  if (!box) return {};
  boxWasOpen = true;
  std::uint16_t command = Owner()->ExecView(box);
  if (command != 0) {
    result_ = command;
    return {Outcome::CloseAll, false};
  }
  if (!box) return {Outcome::CloseAll, false};
  if (box->closeAll_) return {Outcome::CloseAll, false};
  if (box->passUp_) {
    // Copied before the reset, which destroys the box and the event stored in it.
    Event event = *box->passUp_;
    box.reset();
    return HandleMenuEvent(event, boxWasOpen);
  }
  // The box was closed by Esc: this menu stays, with nothing open.
  boxWasOpen = false;
  return {};
}

MenuView::Step MenuView::HandleMenuEvent(Event& event, bool& boxWasOpen) {
  switch (event.what) {
    case evMouseDown:
    case evMouseUp:
    case evMouseMove:
      return HandleMouse(event, boxWasOpen);
    case evKeyDown: {
      Step step = HandleKey(event);
      // Moving along the bar while a box was open opens the next entry's box.
      if (Horizontal() && boxWasOpen && !step.open && step.outcome == Outcome::Stay &&
          (event.keyDown.keyCode == kbLeft || event.keyDown.keyCode == kbRight))
        step.open = current && current->IsSubMenu();
      return step;
    }
    case evCommand:
      // A key that the status line turned into a command: leave the menus and send it.
      if (event.message.command == cmMenu || !CommandEnabled(event.message.command)) return {};
      result_ = event.message.command;
      return {Outcome::CloseAll, false};
    case evBroadcast:
      // The rest of the screen keeps hearing broadcasts (command set changes, resizing).
      if (Owner()) Owner()->HandleEvent(event);
      // The owner's views may have changed the event, so its type is tested again. A new command
      // set can change which items are greyed.
      if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) DrawView();
      return {};
    default:
      return {};
  }
}

// Pressing only highlights an item or opens its submenu; a command is chosen on release. A press
// outside climbs one level at a time: each box passes it to its parent, which repeats the test,
// until the menu under the pointer handles it.
MenuView::Step MenuView::HandleMouse(Event& event, bool& boxWasOpen) {
  Point where = event.mouse.where;
  bool inside = MouseInView(where);
  MenuItem* item = inside ? ItemAt(where) : nullptr;
  switch (event.what) {
    case evMouseDown:
      if (inside) {
        if (!item) return Horizontal() ? Step{Outcome::Close, false} : Step{};
        SetCurrentItem(item);
        return {Outcome::Stay, item->IsSubMenu()};
      }
      if (InParentChain(where)) {
        PassUp(event);
        return {Outcome::Close, false};
      }
      return {Outcome::CloseAll, false};
    case evMouseMove:
      if (event.mouse.buttons == 0) return {};
      if (inside) {
        if (item && item != current) {
          SetCurrentItem(item);
          if (Horizontal() && boxWasOpen) return {Outcome::Stay, item->IsSubMenu()};
        }
        return {};
      }
      // Dragging onto another entry of the menu that opened this box switches to it.
      if (parentMenu && parentMenu->MouseInView(where)) {
        MenuItem* other = parentMenu->ItemAt(where);
        // Over the entry that opened this box nothing is passed up: the parent ignores a move onto
        // its own current item, so the box would close and not come back.
        if (other && other != parentMenu->current) {
          PassUp(event);
          return {Outcome::Close, false};
        }
      }
      return {};
    case evMouseUp:
      // Releasing anywhere else changes nothing, so the click that opened the menu leaves it open
      // when the button comes up.
      if (item && item == current && !item->IsSubMenu() && ItemEnabled(item))
        return {Outcome::Choose, false};
      return {};
    default:
      return {};
  }
}

MenuView::Step MenuView::HandleKey(Event& event) {
  std::uint16_t key = event.keyDown.keyCode;
  bool underBar = parentMenu && parentMenu->Horizontal();
  switch (key) {
    case kbUp:
      if (!Horizontal()) MoveCurrent(-1);
      return {};
    case kbDown:
      if (Horizontal()) return {Outcome::Stay, current && current->IsSubMenu()};
      MoveCurrent(1);
      return {};
    case kbLeft:
    case kbRight:
      if (Horizontal()) {
        MoveCurrent(key == kbRight ? 1 : -1);
        return {};
      }
      // Directly under the bar both keys belong to the bar, even on an item with a submenu. In
      // deeper boxes Left closes just that level and Right opens a submenu.
      if (underBar) {
        PassUp(event);
        return {Outcome::Close, false};
      }
      if (key == kbLeft) return parentMenu ? Step{Outcome::Close, false} : Step{};
      return {Outcome::Stay, current && current->IsSubMenu()};
    case kbHome:
      MoveCurrent(-2);
      return {};
    case kbEnd:
      MoveCurrent(2);
      return {};
    case kbEnter:
      if (current && current->IsSubMenu()) return {Outcome::Stay, true};
      if (ItemEnabled(current)) return {Outcome::Choose, false};
      return {};
    case kbEsc:
      return {Outcome::Close, false};
    default:
      break;
  }

  char alt = AltKeyChar(key);
  // Alt+letter inside a box switches to that entry of the bar.
  if (alt && underBar && parentMenu->FindItem(alt)) {
    PassUp(event);
    return {Outcome::Close, false};
  }
  // While the menu runs, a plain letter works like Alt and the letter.
  char ch = alt ? alt : static_cast<char>(event.keyDown.charCode());
  MenuItem* hot = FindItem(ch);
  if (!hot && !alt) hot = FindUtf8Item(event.keyDown.text);
  if (MenuItem* item = hot) {
    SetCurrentItem(item);
    if (item->IsSubMenu()) return {Outcome::Stay, true};
    // A disabled match is highlighted but ends the search here, so this menu's hot keys come
    // before the shortcuts below.
    return ItemEnabled(item) ? Step{Outcome::Choose, false} : Step{};
  }
  // Searches from the root, so a shortcut works from inside any box. The item need not be current,
  // hence result_ is set here and the outcome is CloseAll rather than Choose.
  if (MenuItem* item = RootMenu()->FindShortcut(key); item && ItemEnabled(item)) {
    result_ = item->command;
    return {Outcome::CloseAll, false};
  }
  return {};
}

void MenuView::DoSelect(Event& event) {
  startEvent_ = event;
  ClearEvent(event);
  if (!Owner()) return;
  // Without a current item Execute starts on the default entry. Clearing it again afterwards
  // removes the highlight and its help context.
  current = nullptr;
  std::uint16_t command = Owner()->ExecView(this);
  current = nullptr;
  DrawView();
  if (command != 0 && CommandEnabled(command)) PutEvent(MakeEvent(evCommand, command));
}

void MenuView::HandleEvent(Event& event) {
  if (!menu) return;
  switch (event.what) {
    case evMouseDown:
      if (MouseInView(event.mouse.where)) DoSelect(event);
      break;
    case evKeyDown:
      // Hot keys go first: if Alt+X is both a bar entry's letter and an item's shortcut, the entry
      // opens.
      if (FindItem(AltKeyChar(event.keyDown.keyCode))) {
        DoSelect(event);
      } else if (MenuItem* item = FindShortcut(event.keyDown.keyCode); item && ItemEnabled(item)) {
        // Rewrites the event in place, so whoever handles it next sees the command instead of the
        // key.
        event = MakeEvent(evCommand, item->command);
      }
      break;
    case evCommand:
      if (event.message.command == cmMenu) DoSelect(event);
      break;
    default:
      break;
  }
}

}  // namespace tv
