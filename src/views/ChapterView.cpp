#include "views/ChapterView.h"

#include <algorithm>
#include <string_view>

#include "book/ParallelLoad.h"
#include "book/TextPlace.h"
#include "dos/Heap.h"
#include "dos/Path.h"
#include "text/Utf8Cluster.h"

using namespace tv;
using namespace book;
using namespace containers;

namespace views {

namespace {

// The text of line Index of Lines where it is stored, or null when there is none; a non-null
// item is handed back with ReleaseItem.
void* LineAt(LargeStringCollection* lines, std::int32_t index, std::string_view& text) {
  if (!lines || index < lines->Low() || index > lines->LastIndex()) return nullptr;
  void* item = lines->At(index);
  if (item) text = dos::StrView(static_cast<const unsigned char*>(item));
  return item;
}

}  // namespace

ChapterView::ChapterView(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar)
    : LineView(bounds, hScrollBar, vScrollBar, nullptr) {}

void ChapterView::SetChapter(ChapterSection* chapter) {
  chapter_ = chapter;
  SetUtf8(chapter && chapter->Utf8());
  SetDocument(chapter ? &chapter->Doc() : nullptr);
  Bind(chapter ? &chapter->Lines() : nullptr);
  FitWidth();
}

void ChapterView::ChangeBounds(const Rect& bounds) {
  LineView::ChangeBounds(bounds);
  FitWidth();
}

void ChapterView::SetState(std::uint16_t flag, bool enable) {
  LineView::SetState(flag, enable);
  if ((flag & sfDragging) && !enable) FitWidth();
}

void ChapterView::FitWidth() {
  if (!chapter_ || !chapter_->WrapsToWindow() || GetState(sfDragging)) return;
  const auto width = static_cast<std::uint8_t>(std::clamp(size.x, 1, 255));
  if (width == chapter_->WrapWidth()) return;
  // A file that went away since the book opened keeps the lines it gave.
  if (!dos::IsRegularHostFile(chapter_->SourcePath())) return;
  LargeStringCollection& lines = chapter_->Lines();
  // The top line and the search hit stay at their places in the text.
  const bool hit = marks_ && marks_->HitChapter() == chapter_;
  LinePlace places[] = {
      {Delta().y, 0},
      hit ? LinePlace{marks_->HitLine(),
                      marks_->HitStart() == SearchMarks::npos ? 0 : marks_->HitStart()}
          : LinePlace{}};
  const bool cutShort =
      WrapChapterAgain(*chapter_, width, std::span<LinePlace>(places, hit ? 2 : 1));
  if (hit) marks_->MoveHit(*chapter_, places[1].line, places[1].byte);
  SetLimit(chapter_->Doc().Widest(), lines.Count());
  ScrollTo(0, places[0].line);
  DrawView();
  if (cutShort) PutEvent(MakeEvent(evCommand, cmChapterCutShort));
}

void ChapterView::ShowLine(std::int32_t line, std::size_t start, std::size_t length) {
  int x = 0;
  // The sideways range is the found line's alone, whatever lines were found before, so that a
  // hit is shown at the same place however the search came to it; a hit in view leaves none.
  int range = 0;
  std::string_view text;
  if (void* item = LineAt(Lines(), line, text)) {
    const int first = ColumnOf(text, start, Utf8());
    const int last = ColumnOf(text, start + length, Utf8());
    if (last > size.x) {
      // The hit in the middle of the view, or at its left edge when it is wider than the view.
      x = std::clamp(first - (size.x - (last - first)) / 2, 0, first);
      range = ColumnOf(text, text.size(), Utf8());
    }
    Lines()->ReleaseItem(item);
  }
  SetLimit(range, Limit().y);
  ScrollTo(x, line);
}

void ChapterView::MarkRow(DrawBuffer& row, std::int32_t index, int column) {
  if (!marks_ || marks_->Empty()) return;
  std::string_view text;
  void* item = LineAt(Lines(), index, text);
  if (!item) return;
  std::size_t length = 0;
  const int right = column + size.x;
  for (std::size_t at = marks_->Find(text, 0, Utf8(), length); at != SearchMarks::npos;
       at = marks_->Find(text, at + length, Utf8(), length)) {
    const int first = ColumnOf(text, at, Utf8());
    if (first >= right) break;
    const int last = ColumnOf(text, at + length, Utf8());
    if (last <= column) continue;
    const auto attr =
        static_cast<std::uint8_t>(GetColor(marks_->IsHit(chapter_, index, at) ? 2 : 3));
    for (int x = std::max(first, column); x < std::min(last, right); ++x)
      row.PutAttribute(x - column, attr);
  }
  Lines()->ReleaseItem(item);
}

}  // namespace views
