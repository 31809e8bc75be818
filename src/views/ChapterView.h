#pragma once
// The line view of one chapter of the open book: it shows the chapter's Lines, which belong to
// the chapter.
#include "book/ChapterSection.h"
#include "views/LineView.h"

class ChapterView : public LineView {
 public:
  // A view with no chapter and no lines.
  ChapterView(const tv::Rect& bounds, tv::ScrollBar* hScrollBar, tv::ScrollBar* vScrollBar);

  // Shows Chapter's lines (nothing for null) from the top; the vertical range becomes their
  // number. Frees nothing.
  void SetChapter(ChapterSection* chapter);

  [[nodiscard]] ChapterSection* Chapter() const { return chapter_; }

 private:
  ChapterSection* chapter_ = nullptr;
};
