/*
 * Draws a borrowed list of text lines and, over it, the runs and links of an optional document,
 * and turns keys and clicks into link commands. Draw reads each row's text afresh, lets DrawRuns
 * style it and then hands it to MarkRow, so marks win over run colours. Positions pass between
 * bytes and screen columns through ColumnOf and ByteAtColumn, which depend on whether the text is
 * UTF-8. SelectLink, SelectNextLink and HandleEvent share selected_, an index into the document's
 * links. Bind takes the sideways range from doc_, so a document has to be set before its lines are
 * bound.
 */
#include "views/LineView.h"

#include <algorithm>
#include <string_view>

#include "dos/Heap.h"
#include "text/Utf8Cluster.h"

using namespace tv;
using namespace containers;
using namespace document;

namespace views {

namespace {

constexpr char LineViewPalette[] = "\x06\x07\x09\x02\x0D\x0A\x0B\x0C";

}  // namespace

int LineView::ColumnOf(std::string_view line, std::size_t byte, bool utf8) {
  if (utf8) return text::Utf8Width(line.substr(0, std::min(byte, line.size())));
  return static_cast<int>(std::min(byte, line.size()));
}

LineView::LineView(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar,
                   LargeStringCollection* lines)
    : Scroller(bounds, hScrollBar, vScrollBar) {
  growMode = gfGrowHiX | gfGrowHiY;
  Bind(lines);
}

void LineView::Bind(LargeStringCollection* lines) {
  lines_ = lines;
  ScrollTo(0, 0);
  // Lines wider than the view (code, tables) scroll sideways as far as the document says.
  SetLimit(doc_ ? doc_->Widest() : 0, lines_ ? lines_->Count() : 0);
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
    // Column is below zero here when a wide character straddled the left edge. From column 1, with
    // a first character two columns wide, it ends at -1 and a width of 10 becomes 9, so the text
    // still ends at the same right edge.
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
  // substr throws for a start beyond the end, so a line that ends left of Column gives an empty
  // part instead.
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
    // Added in 64 bits, since a scroll row near the 32-bit maximum plus y could overflow an int.
    // Rows at or past count keep the blanks written above.
    const std::int64_t index = static_cast<std::int64_t>(d.y) + y;
    if (index < count && utf8_) {
      b.MoveUtf8(0, LineText(static_cast<std::int32_t>(index)), d.x, size.x, color);
      DrawRuns(b, static_cast<std::int32_t>(index), d.x);
      MarkRow(b, static_cast<std::int32_t>(index), d.x);
    } else if (index < count) {
      b.MoveStr(0, GetLineText(static_cast<std::int32_t>(index), d.x, size.x), color);
      DrawRuns(b, static_cast<std::int32_t>(index), d.x);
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

Palette LineView::GetPalette() const {
  // The literal's closing zero is not an entry: nine bytes, eight colours.
  return {LineViewPalette, sizeof LineViewPalette - 1};
}

void LineView::SetDocument(const Document* doc) {
  doc_ = doc;
  selected_ = -1;
}

int LineView::SelectedLink() const {
  // Checked at each use, because an index past the end of the borrowed document's present links
  // has to read as no selection.
  if (!doc_ || selected_ < 0 || selected_ >= static_cast<int>(doc_->Links().size())) return -1;
  return selected_;
}

void LineView::DrawRuns(DrawBuffer& row, std::int32_t index, int column) {
  if (!doc_) return;
  const std::span<const StyleRun> runs = doc_->RunsOn(index);
  if (runs.empty()) return;
  const std::string text = LineText(index);
  const int right = column + size.x;
  // The selected link's pieces on this line, drawn in the selected link's colour.
  const int selected = SelectedLink();
  const std::uint32_t selectedTarget =
      selected >= 0 ? doc_->Links()[static_cast<std::size_t>(selected)].target : UINT32_MAX;
  for (const StyleRun& r : runs) {
    const int first = ColumnOf(text, r.start, utf8_);
    const int last = ColumnOf(text, static_cast<std::size_t>(r.start) + r.length, utf8_);
    // Shown from column 10 in a view 80 wide, right is 90: a run over columns 85 to 94 is painted
    // in cells 75 to 79, and one that starts at 90 is skipped.
    if (first >= right || last <= column) continue;
    int entry = 0;
    // A run with several styles takes one colour, the first that matches here, while its video
    // bits add up: strong code text gets the code colour and bold.
    if (r.styles & StyleLink) {
      const int link = doc_->LinkAt(index, r.start);
      // Pieces are matched by target, not by index, so a link broken over several lines is
      // highlighted on each of them.
      const bool chosen = link >= 0 && selected >= 0 &&
                          doc_->Links()[static_cast<std::size_t>(link)].target == selectedTarget;
      entry = chosen ? 7 : 6;
    } else if (r.styles & StyleCode) {
      entry = 5;
    } else if (r.styles & StyleHeading) {
      entry = 4;
    } else if (r.styles & StyleDim) {
      entry = 8;
    }
    std::uint8_t video = 0;
    if (r.styles & StyleStrong) video |= terminal::VideoBold;
    if (r.styles & StyleEmphasis) video |= terminal::VideoItalic;
    if (r.styles & StyleLink) video |= terminal::VideoUnderline;
    const auto attr =
        static_cast<std::uint8_t>(entry ? GetColor(static_cast<std::uint16_t>(entry)) : 0);
    for (int x = std::max(first, column); x < std::min(last, right); ++x) {
      // attr is 0 for a run that is only strong or emphasised, which keeps the row's colour.
      if (attr) row.PutAttribute(x - column, attr);
      if (video) row.PutVideo(x - column, video | row[x - column].video);
    }
  }
}

std::size_t LineView::ByteAtColumn(std::int32_t index, int column) const {
  const std::string text = LineText(index);
  if (!utf8_) return static_cast<std::size_t>(std::max(column, 0));
  std::string_view rest(text);
  std::size_t byte = 0;
  while (!rest.empty()) {
    const text::Utf8Cluster c = text::NextUtf8Cluster(rest);
    // The second column of a wide character gives that character's first byte: column 1 is less
    // than width 2.
    if (column < c.width) return byte;
    column -= c.width;
    byte += c.size;
    rest.remove_prefix(std::min<std::size_t>(std::max<std::size_t>(c.size, 1), rest.size()));
  }
  return byte;
}

void LineView::SelectLink(int index) {
  selected_ = doc_ && index >= 0 && index < static_cast<int>(doc_->Links().size()) ? index : -1;
  if (selected_ >= 0) {
    const Link& l = doc_->Links()[static_cast<std::size_t>(selected_)];
    const Point d = Delta();
    int y = d.y;
    if (l.line < d.y) y = l.line;
    if (l.line >= d.y + size.y) y = l.line - size.y + 1;
    const std::string text = LineText(l.line);
    const int first = ColumnOf(text, l.start, utf8_);
    const int last = ColumnOf(text, static_cast<std::size_t>(l.start) + l.length, utf8_);
    int x = d.x;
    if (first < d.x) x = first;
    if (last > d.x + size.x) {
      // A link over columns 100 to 109 in a view 80 wide gives 30, its end at the right edge; one
      // wider than the view has its start at the left edge instead.
      x = std::max(0, std::min(first, last - size.x));
      // The range has to grow before ScrollTo, which goes only as far as the range allows; max
      // keeps it from shrinking.
      SetLimit(std::max(Limit().x, ColumnOf(text, text.size(), utf8_)), Limit().y);
    }
    ScrollTo(x, y);
  }
  DrawView();
}

bool LineView::SelectNextLink(bool back) {
  if (!doc_ || doc_->Links().empty()) return false;
  const Point d = Delta();
  int from = SelectedLink();
  const auto shows = [&](int i) {
    const std::int32_t line = doc_->Links()[static_cast<std::size_t>(i)].line;
    return line >= d.y && line < d.y + size.y;
  };
  int next = -1;
  if (from >= 0 && shows(from)) {
    next = doc_->NextLink(from, back);
  } else {
    // From the rows shown: the first link on them, or going back, the last link that starts
    // above their end.
    const int below = doc_->FirstLinkFrom(d.y + size.y);
    next = !back ? doc_->FirstLinkFrom(d.y) : doc_->NextLink(below, true);
  }
  if (next < 0) return false;
  SelectLink(next);
  return true;
}

void LineView::HandleEvent(Event& event) {
  if (event.what == evKeyDown) {
    const std::uint16_t key = event.keyDown.keyCode;
    if (key == kbLeft && (event.keyDown.controlKeyState & kbAltShift)) {
      PutEvent(MakeEvent(evCommand, cmGoBack, this));
      ClearEvent(event);
      return;
    }
    // Tab is used up whenever the document has links, even when no further one is found, so it
    // does not go on to the Scroller.
    if ((key == kbTab || key == kbShiftTab) && doc_ && !doc_->Links().empty()) {
      (void)SelectNextLink(key == kbShiftTab);
      ClearEvent(event);
      return;
    }
    if (key == kbEnter && SelectedLink() >= 0) {
      PutEvent(MakeEvent(evCommand, cmFollowLink, this));
      ClearEvent(event);
      return;
    }
  } else if (event.what == evMouseDown && (event.mouse.buttons & mbLeftButton) && doc_ &&
             !doc_->Links().empty()) {
    const Point local = MakeLocal(event.mouse.where);
    const Point d = Delta();
    const std::int32_t line = d.y + local.y;
    if (local.x >= 0 && local.y >= 0 && local.x < size.x && local.y < size.y && lines_ &&
        line < lines_->Count()) {
      const int link = doc_->LinkAt(line, ByteAtColumn(line, d.x + local.x));
      if (link >= 0) {
        Scroller::HandleEvent(event);  // the view is selected as by any click
        // The first piece of the link, as Tab would select it.
        int first = link;
        const auto& links = doc_->Links();
        // When pieces 3, 4 and 5 share a target, a click on 5 steps back to 3.
        while (first > 0 && links[static_cast<std::size_t>(first - 1)].target ==
                                links[static_cast<std::size_t>(link)].target)
          --first;
        // Set directly, without SelectLink, so that a click does not scroll the view.
        selected_ = first;
        DrawView();
        PutEvent(MakeEvent(evCommand, cmFollowLink, this));
        ClearEvent(event);
        return;
      }
    }
  }
  Scroller::HandleEvent(event);
}

}  // namespace views
