/*
 * Builds the window of one chapter: a chapter with a name gives a window whose interior is a
 * ChapterView, while a null or nameless chapter, or a failed Build, gives null.
 */
#include "views/ChapterWindow.h"

#include <string>

#include "book/TextUtils.h"

using namespace tv;
using namespace book;

namespace views {

std::unique_ptr<ChapterWindow> ChapterWindow::Init(const Rect& bounds, ChapterSection* chapter,
                                                   SearchMarks* marks) {
  if (!chapter || chapter->Name().empty()) return nullptr;
  const std::string title = StripTildes(std::string(chapter->Name()));
  std::unique_ptr<ChapterWindow> w(new ChapterWindow(bounds, title, chapter->Utf8()));
  if (!w->Build()) return nullptr;
  w->Interior()->SetMarks(marks);
  w->Interior()->SetChapter(chapter);
  return w;
}

// Interior() casts to ChapterView without a check, so this must make no other view.
std::unique_ptr<LineView> ChapterWindow::CreateInterior(const Rect& bounds, ScrollBar* hScrollBar,
                                                        ScrollBar* vScrollBar) {
  return std::make_unique<ChapterView>(bounds, hScrollBar, vScrollBar);
}

}  // namespace views
