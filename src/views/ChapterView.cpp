#include "views/ChapterView.h"

using namespace tv;

ChapterView::ChapterView(const Rect& bounds, ScrollBar* aHScrollBar, ScrollBar* aVScrollBar)
    : LineView(bounds, aHScrollBar, aVScrollBar, nullptr) {}

void ChapterView::SetChapter(ChapterSection* chapter) {
  chapter_ = chapter;
  SetUtf8(chapter && chapter->Utf8());
  Bind(chapter ? &chapter->Lines() : nullptr);
}
