#pragma once
// A scrolling view of text lines: row y shows line (scroll row + y) of a LargeStringCollection,
// from its first character, cut at the right edge. It reads the lines at every redraw and keeps
// no copy; an absent line, or a row below the last line, is blank. The vertical scroll range is
// the number of lines (32-bit, so every line of a list of any length can be reached); the
// horizontal range stays 0.
//
// The list is borrowed: whoever made it keeps it alive while it is shown, and the view frees
// nothing.
#include <cstdint>
#include <string>

#include "containers/LargeStringCollection.h"
#include "tv/DrawBuffer.h"
#include "tv/Scroller.h"

namespace views {

class LineView : public tv::Scroller {
 public:
  // The view follows its owner's right and bottom edges and shows Lines (or nothing).
  LineView(const tv::Rect& bounds, tv::ScrollBar* hScrollBar, tv::ScrollBar* vScrollBar,
           containers::LargeStringCollection* lines);

  void Draw() override;
  // After the scroller's own state change: a view that has just become exposed applies its
  // scroll range again, so that its bars show it.
  void SetState(std::uint16_t flag, bool enable) override;

  // The part of line Index from Column on, at most Width characters (of UTF-8 lines: the
  // characters that lie whole within those display columns); empty for an absent line.
  [[nodiscard]] virtual std::string GetLineText(std::int32_t index, int column, int width);
  // Shows Lines (or nothing) from the top: the vertical range becomes its count. Redraws.
  virtual void SetLines(containers::LargeStringCollection* lines);

  [[nodiscard]] containers::LargeStringCollection* Lines() const { return lines_; }

  // Whether the lines are UTF-8 text, shown by display columns, rather than code page 437.
  [[nodiscard]] bool Utf8() const { return utf8_; }
  void SetUtf8(bool utf8) { utf8_ = utf8; }

 protected:
  // Shows Lines with the range set, without redrawing.
  void Bind(containers::LargeStringCollection* lines);
  // Called by Draw for each row that shows a line once its text is in Row: line Index, shown
  // from Column on. Changes nothing here; a view that marks parts of its lines recolours them.
  virtual void MarkRow(tv::DrawBuffer& row, std::int32_t index, int column);

 private:
  // The whole of line Index; empty for an absent line.
  [[nodiscard]] std::string LineText(std::int32_t index) const;

  containers::LargeStringCollection* lines_ = nullptr;
  bool utf8_ = false;
};

}  // namespace views
