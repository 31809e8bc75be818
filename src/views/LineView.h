#pragma once
// A scrolling view of text lines: row y shows line (scroll row + y) of a LargeStringCollection,
// from its first character, cut at the right edge. It reads the lines at every redraw and keeps
// no copy; an absent line, or a row below the last line, is blank. The vertical scroll range is
// the number of lines (32-bit, so every line of a list of any length can be reached); the
// horizontal range is the widest line its document notes (0 without one).
//
// The list is borrowed: whoever made it keeps it alive while it is shown, and the view frees
// nothing.
//
// A document (document::Document) beside the lines is drawn over them: its runs in the styles
// they name, its links in the link colour and one selected link in its own. Tab and Shift+Tab
// select the next and the previous link (scrolling to it); Enter or a click on a link posts
// cmFollowLink, and Alt+Left cmGoBack, for the program to act on.
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/LargeStringCollection.h"
#include "document/Document.h"
#include "tv/DrawBuffer.h"
#include "tv/Scroller.h"

namespace views {

// The commands a line view posts (with itself as InfoPtr): follow its selected link, go back to
// where the last link was followed from.
enum : std::uint16_t { cmFollowLink = 1310, cmGoBack = 1311 };

class LineView : public tv::Scroller {
 public:
  // The view follows its owner's right and bottom edges and shows Lines (or nothing).
  LineView(const tv::Rect& bounds, tv::ScrollBar* hScrollBar, tv::ScrollBar* vScrollBar,
           containers::LargeStringCollection* lines);

  void Draw() override;
  void HandleEvent(tv::Event& event) override;
  // Entries 1 normal text, 2 the search hit, 3 the other occurrences, 4 headings, 5 code,
  // 6 links, 7 the selected link, 8 dim text (of a window palette).
  [[nodiscard]] tv::Palette GetPalette() const override;
  // After the scroller's own state change: a view that has just become exposed applies its
  // scroll range again, so that its bars show it.
  void SetState(std::uint16_t flag, bool enable) override;

  // The part of line Index from Column on, at most Width characters (of UTF-8 lines: the
  // characters that lie whole within those display columns); empty for an absent line.
  [[nodiscard]] virtual std::string GetLineText(std::int32_t index, int column, int width);
  // Shows Lines (or nothing) from the top: the vertical range becomes its count. Redraws.
  virtual void SetLines(containers::LargeStringCollection* lines);

  [[nodiscard]] containers::LargeStringCollection* Lines() const { return lines_; }

  // Draws Doc's runs and links (none for null) from the next redraw on; no link is selected.
  // Borrowed, as the lines are.
  void SetDocument(const document::Document* doc);
  [[nodiscard]] const document::Document* Doc() const { return doc_; }
  // The selected link piece (an index of the document's links), or -1.
  [[nodiscard]] int SelectedLink() const;
  // Selects link piece Index (-1: none) and scrolls so that it shows. Redraws.
  void SelectLink(int index);
  // Selects the next link (Back: the one before), from the selected one when it shows, else
  // from the rows shown. False when there is none.
  bool SelectNextLink(bool back);

  // Whether the lines are UTF-8 text, shown by display columns, rather than code page 437.
  [[nodiscard]] bool Utf8() const { return utf8_; }
  void SetUtf8(bool utf8) { utf8_ = utf8; }

 protected:
  // The screen column of byte Byte of Line, counted from the line's start: one column a byte,
  // or the display columns of the characters before it in UTF-8 text.
  [[nodiscard]] static int ColumnOf(std::string_view line, std::size_t byte, bool utf8);
  // Shows Lines with the range set, without redrawing.
  void Bind(containers::LargeStringCollection* lines);
  // Called by Draw for each row that shows a line once its text is in Row: line Index, shown
  // from Column on. Changes nothing here; a view that marks parts of its lines recolours them.
  virtual void MarkRow(tv::DrawBuffer& row, std::int32_t index, int column);

 private:
  // The whole of line Index; empty for an absent line.
  [[nodiscard]] std::string LineText(std::int32_t index) const;

  // Draws the document's runs on Row, which shows line Index from Column on.
  void DrawRuns(tv::DrawBuffer& row, std::int32_t index, int column);
  // The byte of line Index at display column Column (the line's length past its end).
  [[nodiscard]] std::size_t ByteAtColumn(std::int32_t index, int column) const;

  containers::LargeStringCollection* lines_ = nullptr;
  bool utf8_ = false;
  const document::Document* doc_ = nullptr;
  int selected_ = -1;
};

}  // namespace views
