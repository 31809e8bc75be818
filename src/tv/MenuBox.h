#pragma once
// A menu box: a framed drop-down list of a menu's items, separators as lines, each item's key
// label right-aligned and a submenu marked by an arrow. It has a shadow. The program keeps it
// on the screen when the screen changes size.
#include "tv/MenuView.h"

namespace tv {

class MenuBox : public MenuView {
 public:
  // A box for Menu with its top-left corner at Bounds.a, moved left and up as far as needed to
  // stay within Bounds.b (and never beyond 0, 0). Its size follows from the items.
  MenuBox(const Rect& bounds, Menu* aMenu, MenuView* aParent);

  void Draw() override;
  [[nodiscard]] Rect GetItemRect(const MenuItem* item) const override;

 protected:
  [[nodiscard]] Rect SubMenuBounds(const MenuItem* item) const override;
};

}  // namespace tv
