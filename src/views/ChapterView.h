#pragma once
// The line view of one chapter of the open book: it shows the chapter's Lines, which belong to
// the chapter, with the runs and links of the chapter's document, and the marks of the last search
// over them (see SearchMarks): the hit in the scroller's selected-text colour, every other
// occurrence of the text in a quieter colour.
#include <cstddef>
#include <cstdint>

#include "book/ChapterSection.h"
#include "views/LineView.h"
#include "views/SearchMarks.h"

namespace views {

// Put as an event by a chapter view whose chapter memory did not suffice for when it was
// wrapped again: the program tells the user.
inline constexpr std::uint16_t cmChapterCutShort = 1350;

class ChapterView : public LineView {
 public:
  // A view with no chapter, no lines and no marks.
  ChapterView(const tv::Rect& bounds, tv::ScrollBar* hScrollBar, tv::ScrollBar* vScrollBar);

  // Shows Chapter's lines (nothing for null) from the top; the vertical range becomes their
  // number. Frees nothing. A chapter that wraps to its window (WrapsToWindow) is wrapped
  // again to the view's width when it was wrapped at another.
  void SetChapter(book::ChapterSection* chapter);
  // Draws Marks (none for null) over the text from the next redraw on. Not owned: the marks
  // outlive the view. The hit moves with the text when the chapter is wrapped again.
  void SetMarks(SearchMarks* marks) { marks_ = marks; }
  // Scrolls line Line to the top (as far as the range allows). When the columns of Length
  // bytes from Start of that line lie beyond the right edge, the view also scrolls sideways to
  // show them, and the horizontal range grows to the line's width so that the bar can bring
  // the view back; otherwise it shows the line from its first column.
  void ShowLine(std::int32_t line, std::size_t start, std::size_t length);

  // A chapter that wraps to its window is wrapped again when the width changes (not while the
  // window is dragged: once the drag ends), the text at the top staying at the top.
  void ChangeBounds(const tv::Rect& bounds) override;
  void SetState(std::uint16_t flag, bool enable) override;

  [[nodiscard]] book::ChapterSection* Chapter() const { return chapter_; }

 protected:
  void MarkRow(tv::DrawBuffer& row, std::int32_t index, int column) override;

 private:
  // Wraps a chapter that wraps to its window again when its lines are not as wide as the view.
  void FitWidth();

  book::ChapterSection* chapter_ = nullptr;
  SearchMarks* marks_ = nullptr;
};

}  // namespace views
