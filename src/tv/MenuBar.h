#pragma once
// The menu bar: the top-level entries of a menu on one line, hot keys highlighted. It opens on
// the menu command (F10), on Alt and an entry's hot-key letter, and on a click; while it is
// open Left and Right move between the entries with their boxes open. It also turns the
// shortcut keys of its items (F3, Alt+X...) into their commands when they are enabled.
//
// The entries are the bar's menu's chain of items; a program may relink that chain at run time
// (insert an entry behind another, take it out again) and then call DrawView.
#include <memory>

#include "tv/MenuView.h"

namespace tv {

class MenuBar : public MenuView {
 public:
  // A bar over Menu, which it owns. It follows the width of its owner (gfGrowHiX) and sees
  // keys before the focused view (ofPreProcess).
  MenuBar(const Rect& bounds, std::unique_ptr<Menu> aMenu);

  void Draw() override;
  [[nodiscard]] Rect GetItemRect(const MenuItem* item) const override;
  [[nodiscard]] std::unique_ptr<MenuView> NewSubView(const Rect& bounds, Menu* aMenu,
                                                     MenuView* parent) override;

 protected:
  [[nodiscard]] bool Horizontal() const override { return true; }
  [[nodiscard]] Rect SubMenuBounds(const MenuItem* item) const override;

 private:
  std::unique_ptr<Menu> ownedMenu_;
};

}  // namespace tv
