#pragma once
// A list viewer: Range items in one or more columns, read through GetText, with one focused
// item and an optional scroll bar that follows it (a vertical bar beside a one-column list, or
// a horizontal bar below a list of several columns; dragging it moves the focus). Items run
// down each column, then on to the next; columns are divided by a line.
//
// Keys: Up and Down move the focus by one item, Left and Right by a column (several columns
// only), PgUp and PgDn by a page, Home and End (and Ctrl+PgUp, Ctrl+PgDn) to the first and the
// last item, Enter selects the focused item. Mouse: a press focuses the item under it (a drag
// follows, scrolling past the top and bottom), a double click selects it, the wheel moves the
// focus. Selecting an item (SelectItem) broadcasts cmListItemSelected to the owner with the
// viewer as infoPtr.
#include <cstdint>
#include <string>

#include "tv/View.h"

namespace tv {

class ScrollBar;

class ListViewer : public View {
 public:
  // NumCols columns (at least 1); ScrollBar may be null and is not owned (it is a sibling).
  ListViewer(const Rect& bounds, int numCols, ScrollBar* scrollBar);

  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  void ChangeBounds(const Rect& bounds) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The text of Item, at most MaxLen characters (display columns, for UTF-8 text); the default
  // is empty.
  [[nodiscard]] virtual std::string GetText(int item, int maxLen);
  // Whether GetText gives UTF-8 text rather than code page 437; by default it does not.
  [[nodiscard]] virtual bool TextIsUtf8() const { return false; }
  // Whether Item is shown as selected when the viewer is not focused; by default the focused
  // item is.
  [[nodiscard]] virtual bool IsSelected(int item);
  // Makes Item the focused item and scrolls it into view.
  virtual void FocusItem(int item);
  // Broadcasts cmListItemSelected (see above).
  virtual void SelectItem(int item);

  // FocusItem with Item kept in 0 .. Range - 1; nothing happens when it is the focused item.
  void FocusItemNum(int item);
  // Sets the number of items; the focus stays where it is, or goes to the last item.
  void SetRange(int range);

  [[nodiscard]] int Range() const { return range_; }
  [[nodiscard]] int Focused() const { return focused_; }
  [[nodiscard]] int TopItem() const { return topItem_; }
  [[nodiscard]] int NumCols() const { return numCols_; }

 private:
  // Items per page, and the item under the screen point Where (may be beyond the range).
  [[nodiscard]] int PageItems() const;
  [[nodiscard]] int ColWidth() const;
  [[nodiscard]] int ItemAt(Point where) const;
  void UpdateScrollBar();
  void TrackMouse(Event& event);

  ScrollBar* scrollBar_;
  int numCols_;
  int topItem_ = 0;
  int focused_ = 0;
  int range_ = 0;
};

}  // namespace tv
