#include "tv/StaticText.h"

#include <algorithm>

#include "text/Utf8Cluster.h"

namespace tv {

namespace {

constexpr char StaticTextPalette[] = "\x06";
constexpr char Centre = 3;

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

StaticText::StaticText(const Rect& bounds, std::string_view aText) : View(bounds), text(aText) {}

Palette StaticText::GetPalette() const {
  return {StaticTextPalette, 1};
}

std::string StaticText::GetText() const {
  return text;
}

void StaticText::SetText(std::string_view aText) {
  text = aText;
  DrawView();
}

std::vector<StaticText::Row> StaticText::Layout(std::string_view s, int width, bool utf8) {
  std::vector<Row> rows;
  if (width <= 0) return rows;
  std::size_t p = 0;
  const std::size_t n = s.size();
  bool centre = false;
  bool lineStart = true;  // at the start of a line of the text (not of a wrapped row)
  while (p < n) {
    if (lineStart) {
      centre = false;
      if (s[p] == Centre) {
        centre = true;
        ++p;
      }
    }
    // The longest piece up to a break that fits (at least one character, however wide).
    std::size_t end = p;
    int columns = 0;
    while (end < n && !IsBreak(s[end])) {
      std::size_t size = 1;
      int w = 1;
      if (utf8) {
        const text::Utf8Cluster c = text::NextUtf8Cluster(s.substr(end));
        size = c.size;
        w = c.width;
      }
      if (columns + w > width && end > p) break;
      columns += w;
      end += size;
    }
    std::size_t next = end;
    bool wrapped = end < n && !IsBreak(s[end]);
    if (wrapped) {
      // Wrap at the last blank of the piece when the next character does not start a word.
      if (s[end] != ' ') {
        std::size_t blank = end;
        while (blank > p && s[blank - 1] != ' ') --blank;
        if (blank > p) end = next = blank;
      }
      while (end > p && s[end - 1] == ' ') --end;
      while (next < n && s[next] == ' ') ++next;
    }
    Row row;
    row.text.assign(s.substr(p, end - p));
    const int len = utf8 ? text::Utf8Width(row.text) : static_cast<int>(row.text.size());
    row.x = centre ? std::max((width - len) / 2, 0) : 0;
    rows.push_back(std::move(row));
    p = next;
    lineStart = false;
    if (p < n && IsBreak(s[p])) {
      if (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ++p;
      ++p;
      lineStart = true;
      // A break at the very end still ends the last line; no empty row follows it.
    }
  }
  return rows;
}

void StaticText::Draw() {
  auto color = static_cast<std::uint8_t>(GetColor(1));
  std::vector<Row> rows = Layout(GetText(), size.x, utf8);
  DrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(rows.size())) {
      const Row& row = rows[static_cast<std::size_t>(y)];
      if (utf8)
        b.MoveUtf8(row.x, row.text, 0, size.x - row.x, color);
      else
        b.MoveStr(row.x, row.text, color);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

}  // namespace tv
