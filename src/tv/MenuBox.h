#pragma once
// A menu box: a framed drop-down list of a menu's items, separators as lines, each item's key
// label right-aligned and a submenu marked by an arrow. It has a shadow. It stays within the
// menu area of its parent menu (MenuView::MenuArea: the desktop, between the menu bar and the
// status line): moved left and up as far as needed, and cut where it is still too large; a
// cut box scrolls to keep the highlighted item in view and marks the rows above and below with
// arrows on its frame. When the screen changes size it is placed again from where it was asked
// to go, so that a box pushed aside or cut by a small screen comes back whole when the screen
// grows.
#include <memory>

#include "tv/MenuView.h"

namespace tv {

class MenuBox : public MenuView {
 public:
  // A box for Menu with its top-left corner at Bounds.a, moved left and up as far as needed to
  // stay within Bounds.b, but never beyond the top-left of the parent's menu area (0, 0
  // without a parent). Its size follows from the items, cut to that room.
  MenuBox(const Rect& bounds, Menu* aMenu, MenuView* parent);

  void Draw() override;
  [[nodiscard]] Rect GetItemRect(const MenuItem* item) const override;
  void CalcBounds(Rect& bounds, Point delta) override;
  [[nodiscard]] std::unique_ptr<MenuView> NewSubView(const Rect& bounds, Menu* aMenu,
                                                     MenuView* parent) override;

 protected:
  [[nodiscard]] Rect SubMenuBounds(const MenuItem* item) const override;

 private:
  // The bounds it was made with; the limit corner follows the owner's size.
  Rect request_;
  // The top-left corner of the room it may take.
  Point top_;
  // The first item shown when the box is cut.
  int first_ = 0;
};

}  // namespace tv
