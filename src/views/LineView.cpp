#include "views/LineView.h"

#include <string_view>

#include "dos/Heap.h"
#include "text/Utf8Cluster.h"

using namespace tv;
using namespace containers;

namespace views {

LineView::LineView(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar,
                   LargeStringCollection* lines)
    : Scroller(bounds, hScrollBar, vScrollBar) {
  growMode = gfGrowHiX | gfGrowHiY;
  Bind(lines);
}

void LineView::Bind(LargeStringCollection* lines) {
  lines_ = lines;
  ScrollTo(0, 0);
  SetLimit(0, lines_ ? lines_->Count() : 0);
}

void LineView::SetLines(LargeStringCollection* lines) {
  Bind(lines);
  DrawView();
}

std::string LineView::LineText(std::int32_t index) const {
  if (!lines_ || index < lines_->Low() || index > lines_->LastIndex()) return {};
  void* item = lines_->At(index);
  if (!item) return {};
  std::string text(dos::StrView(static_cast<const unsigned char*>(item)));
  lines_->ReleaseItem(item);
  return text;
}

std::string LineView::GetLineText(std::int32_t index, int column, int width) {
  if (!lines_ || column < 0 || width <= 0) return {};
  if (utf8_) {
    const std::string text = LineText(index);
    std::string_view rest(text);
    // Skip the characters before Column; one that reaches past it is not shown.
    while (column > 0 && !rest.empty()) {
      const text::Utf8Cluster c = text::NextUtf8Cluster(rest);
      column -= c.width;
      rest.remove_prefix(c.size);
    }
    if (column < 0) width += column;
    return std::string(rest.substr(0, text::Utf8ColumnPrefix(rest, width)));
  }
  // Asking for a line that is not there would leave the list with an error status, after
  // which it gives no lines at all.
  if (index < lines_->Low() || index > lines_->LastIndex()) return {};
  void* item = lines_->At(index);
  if (!item) return {};
  const std::string_view text = dos::StrView(static_cast<const unsigned char*>(item));
  std::string part;
  if (static_cast<std::size_t>(column) < text.size())
    part = text.substr(static_cast<std::size_t>(column), static_cast<std::size_t>(width));
  lines_->ReleaseItem(item);
  return part;
}

void LineView::Draw() {
  const std::uint8_t color = static_cast<std::uint8_t>(GetColor(1));
  const Point d = Delta();
  const std::int64_t count = lines_ ? lines_->Count() : 0;
  for (int y = 0; y < size.y; ++y) {
    DrawBuffer b;
    b.MoveChar(0, ' ', color, size.x);
    const std::int64_t index = static_cast<std::int64_t>(d.y) + y;
    if (index < count && utf8_) {
      b.MoveUtf8(0, LineText(static_cast<std::int32_t>(index)), d.x, size.x, color);
      MarkRow(b, static_cast<std::int32_t>(index), d.x);
    } else if (index < count) {
      b.MoveStr(0, GetLineText(static_cast<std::int32_t>(index), d.x, size.x), color);
      MarkRow(b, static_cast<std::int32_t>(index), d.x);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

void LineView::MarkRow(DrawBuffer&, std::int32_t, int) {}

void LineView::SetState(std::uint16_t flag, bool enable) {
  Scroller::SetState(flag, enable);
  if ((flag & sfExposed) && enable) SetLimit(Limit().x, Limit().y);
}

}  // namespace views
