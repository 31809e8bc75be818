#include "views/ChapterView.h"

using namespace tv;

ChapterView::ChapterView(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar)
    : LineView(bounds, hScrollBar, vScrollBar, nullptr) {}

void ChapterView::SetChapter(ChapterSection* chapter) {
  chapter_ = chapter;
  Bind(chapter ? &chapter->Lines() : nullptr);
}
