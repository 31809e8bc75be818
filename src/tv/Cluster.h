#pragma once
// A cluster: the common base of check boxes and radio buttons, a set of items that each show a
// mark in front of a text with a hot key ("~x~").
//
// Layout: items run down columns of as many rows as the cluster is high; further items start
// the next column. Each column is as wide as the mark and the longest text in it, plus one
// blank before the next column.
//
// One item has the focus (drawn selected while the cluster has the focus). Up and Down move it
// through the items in order, from the bottom of one column to the top of the next; Left and
// Right move it along the rows, from the end of one row to the start of the next. Space or a
// click on an item presses it; Alt and an item's hot-key letter, or the plain letter while the
// cluster has the focus or the focused control does not take it, focuses the cluster and
// presses that item. What a press does is the descendant's business.
//
// Items 0 to 31 can be disabled through a 32-bit enable mask (later items are always enabled).
// A disabled item is drawn disabled and is never focused or pressed: arrows skip it, clicks,
// Space and its hot key leave it alone (the hot key goes on to the other controls). A cluster
// with no enabled item cannot be selected.
//
// The help context is the cluster's own plus the index of the focused item. The data record is
// the 16-bit value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/View.h"

namespace tv {

class Cluster : public View {
 public:
  Cluster(const Rect& bounds, std::vector<std::string> aStrings);

  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  [[nodiscard]] Palette GetPalette() const override;
  // hcNoContext stays hcNoContext.
  [[nodiscard]] std::uint16_t GetHelpCtx() override;

  [[nodiscard]] std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  [[nodiscard]] int Count() const { return static_cast<int>(strings.size()); }
  // The focused item; -1 for a cluster without items.
  [[nodiscard]] int Focused() const { return sel_; }
  // Moves the focus to Item when it is an enabled item.
  void FocusItem(int item);

  // Enables or disables the items whose bits are set in Mask. The focus leaves an item that
  // becomes disabled; the cluster stops being selectable when no item is left enabled.
  void SetButtonState(std::uint32_t mask, bool enable);
  [[nodiscard]] bool ButtonState(int item) const;
  [[nodiscard]] std::uint32_t EnableMask() const { return enableMask_; }

  // Whether Item shows its mark.
  [[nodiscard]] virtual bool Mark(int item) const = 0;
  // Presses Item (an enabled item).
  virtual void Press(int item) = 0;
  // Called when the focus moved to Item; the default does nothing.
  virtual void MovedTo(int item);

  // The item under the screen point Where, or -1.
  [[nodiscard]] int ItemAt(Point where) const;
  // The column where Item's mark box starts, in local coordinates.
  [[nodiscard]] int Column(int item) const;
  [[nodiscard]] int Row(int item) const;

  std::vector<std::string> strings;
  std::uint16_t value = 0;

 protected:
  // Draws the items with Icon (five cells, such as " [ ] ") in front of each text and Marker
  // at the icon's third cell of each marked item.
  void DrawBox(std::string_view icon, std::uint8_t marker);

 private:
  [[nodiscard]] int Rows() const { return size.y > 0 ? size.y : 1; }
  [[nodiscard]] int Columns() const { return (Count() + Rows() - 1) / Rows(); }
  // Where each column starts, and after the last one where the last ends.
  [[nodiscard]] std::vector<int> ColumnStarts() const;
  // The next enabled item from the focused one, in item order (down the columns) or along the
  // rows; the focused one when there is none.
  [[nodiscard]] int NextEnabled(bool alongRows, bool forwards) const;
  [[nodiscard]] int FirstEnabled() const;
  void FollowEnableMask();
  // Focuses the cluster and presses Item; false when Item cannot be pressed.
  bool PressFromKey(int item);
  // Arrows, Space and hot keys; true when the key was used.
  bool HandleKey(const KeyDownEvent& key);

  std::uint32_t enableMask_ = 0xFFFFFFFFu;
  int sel_ = 0;
};

}  // namespace tv
