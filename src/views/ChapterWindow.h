#pragma once
// The window of one chapter of the open book, titled with the chapter's name without its "~"
// marks. Its interior is always a ChapterView. The viewer tells chapter windows from other
// windows by this class.
#include <memory>

#include "book/ChapterSection.h"
#include "views/ChapterView.h"
#include "views/LineWindow.h"

namespace views {

class ChapterWindow : public LineWindow {
 public:
  // The window showing Chapter from its first line, with Marks (ChapterView::SetMarks; given
  // before the chapter, so that a hit moves with its text when the chapter is wrapped to the
  // window); null when there is no chapter or it has no name.
  [[nodiscard]] static std::unique_ptr<ChapterWindow> Init(const tv::Rect& bounds,
                                                           book::ChapterSection* chapter,
                                                           SearchMarks* marks = nullptr);

  [[nodiscard]] std::unique_ptr<LineView> CreateInterior(const tv::Rect& bounds,
                                                         tv::ScrollBar* hScrollBar,
                                                         tv::ScrollBar* vScrollBar) override;

  [[nodiscard]] ChapterView* Interior() const {
    return static_cast<ChapterView*>(LineWindow::Interior());
  }
  [[nodiscard]] book::ChapterSection* Chapter() const { return Interior()->Chapter(); }

 private:
  using LineWindow::LineWindow;
};

}  // namespace views
