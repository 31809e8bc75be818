#pragma once
// The base of the menu bar and the menu boxes: a view that shows one menu and, while it is
// executed, lets the user move through it and choose an item. Execute returns the command of
// the chosen item, or 0 when the menu was left without a choice; the menu that opened a
// submenu runs the submenu's box modally and carries on with what the box gave back.
//
// Items whose command is disabled in the application's command set (or whose own disabled flag
// is set) are drawn greyed and cannot be chosen.
#include <cstdint>
#include <memory>
#include <optional>

#include "tv/Menu.h"
#include "tv/View.h"

namespace tv {

class MenuView : public View {
 public:
  // Shows Menu (not owned); Parent is the menu view that opened this one, null for a root.
  MenuView(const Rect& bounds, Menu* aMenu, MenuView* parent);

  // The modal loop of the menu: returns the chosen command, 0 for none.
  std::uint16_t Execute() override;
  void HandleEvent(Event& event) override;
  // The help context of the highlighted item (the status line shows its hint).
  [[nodiscard]] std::uint16_t GetHelpCtx() override;
  [[nodiscard]] Palette GetPalette() const override;

  // The item of this menu whose hot-key letter is Ch (either case), or null. Separators and
  // items without a hot key never match.
  [[nodiscard]] MenuItem* FindItem(char ch) const;
  // The entry with a UTF-8 name whose hot key is the non-ASCII character Ch, letter case
  // folded; null when there is none (also for ASCII, which FindItem handles).
  [[nodiscard]] MenuItem* FindUtf8Item(char32_t ch) const;
  // The command item, anywhere in this menu and its submenus, whose shortcut key is KeyCode;
  // null when there is none.
  [[nodiscard]] MenuItem* FindShortcut(std::uint16_t keyCode) const;
  // The rectangle of Item in local coordinates.
  [[nodiscard]] virtual Rect GetItemRect(const MenuItem* item) const = 0;
  // The item under the screen point Where, or null (also for separators).
  [[nodiscard]] MenuItem* ItemAt(Point where) const;
  // Makes the box for a submenu (the menu bar and the menu box make a MenuBox). Bounds: its
  // desired top-left corner in A and the corner it must stay within in B (owner coordinates).
  [[nodiscard]] virtual std::unique_ptr<MenuView> NewSubView(const Rect& bounds, Menu* aMenu,
                                                             MenuView* parent) = 0;

  // The part of the owner, in its coordinates, that menu boxes stay within: the root's menu
  // area (ViewRoot::MenuArea) where it lies in the owner, else all of the owner.
  [[nodiscard]] Rect MenuArea() const;

  // True when Item can be chosen: a submenu entry, or a command item whose command is enabled
  // and that is not disabled itself.
  [[nodiscard]] bool ItemEnabled(const MenuItem* item) const;

  Menu* menu;
  MenuView* parentMenu;
  MenuItem* current = nullptr;

 protected:
  // True for a horizontal menu (the bar): Left and Right move, Down opens.
  [[nodiscard]] virtual bool Horizontal() const { return false; }
  // Where the box of Item's submenu goes (see NewSubView), in owner coordinates.
  [[nodiscard]] virtual Rect SubMenuBounds(const MenuItem* item) const = 0;
  // Runs the menu modally from the event that opened it and posts the chosen command.
  void DoSelect(Event& event);
  [[nodiscard]] MenuView* RootMenu();

  // Set while the menu runs (the bar shows its highlight only then).
  bool active_ = false;

 private:
  enum class Outcome { Stay, Choose, Close, CloseAll };
  struct Step {
    Outcome outcome = Outcome::Stay;
    bool open = false;  // open the current item's submenu
  };
  Step HandleMenuEvent(Event& event, bool& boxWasOpen);
  Step HandleMouse(Event& event, bool& boxWasOpen);
  Step HandleKey(Event& event);
  Step OpenSubMenu(bool& boxWasOpen);
  void MoveCurrent(int direction);
  void SetCurrentItem(MenuItem* item);
  void PassUp(const Event& event);
  [[nodiscard]] bool InParentChain(Point where) const;

  // The event the loop starts with (the one that opened the menu), and what the loop leaves
  // for the menu that opened this one: an event to handle there, and whether to close all.
  std::optional<Event> startEvent_;
  std::optional<Event> passUp_;
  bool closeAll_ = false;
  std::uint16_t result_ = 0;
};

}  // namespace tv
