#pragma once
// A scroller: a view onto a larger area (the scroll range, Limit) of which it shows the part
// at the scroll offset (Delta). It follows a horizontal and a vertical scroll bar, either of
// which may be absent: when a bar's value changes, Delta takes it and the view redraws. The
// bars' ranges are 0 to the limit less the view's size; a page is the view's size less one.
// The wheel over the view moves the vertical bar (the horizontal one when there is no
// vertical one).
//
// The bars are not owned: they are usually the scroller's siblings in a window, inserted
// before it so that they outlive it. The bars are shown while the scroller is active and
// selected, and hidden otherwise.
#include <cstdint>

#include "tv/ScrollBar.h"
#include "tv/View.h"

namespace tv {

class Scroller : public View {
 public:
  Scroller(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar);

  void ChangeBounds(const Rect& bounds) override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  // Entry 1 normal text, entry 2 selected text (of a window palette).
  [[nodiscard]] Palette GetPalette() const override;

  // Takes the offset from the bars; redraws when it changed.
  virtual void ScrollDraw();
  // Moves the offset to column X, row Y, kept within the range.
  void ScrollTo(int x, int y);
  // Sets the scroll range to X columns and Y rows, and the bars' ranges and page steps.
  void SetLimit(int x, int y);

  [[nodiscard]] Point Delta() const { return delta_; }
  [[nodiscard]] Point Limit() const { return limit_; }
  [[nodiscard]] ScrollBar* VScrollBar() const { return vScrollBar_; }

 private:
  // The largest offsets the range allows.
  [[nodiscard]] Point MaxDelta() const;
  void ShowBar(ScrollBar* bar);
  // Sets Delta to Want (each axis kept in range, or taken from its bar); redraws on a change.
  void Settle(Point want);

  ScrollBar* hScrollBar_;
  ScrollBar* vScrollBar_;
  Point delta_;
  Point limit_;
  // While the scroller sets its own bars, their change broadcasts are left to it.
  int settingBars_ = 0;
};

}  // namespace tv
