#include "tv/StaticText.h"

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

std::vector<StaticText::Row> StaticText::Layout(std::string_view s, int width) {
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
    // The longest piece up to a break that fits.
    std::size_t end = p;
    while (end < n && !IsBreak(s[end]) && static_cast<int>(end - p) < width) ++end;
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
    int len = static_cast<int>(row.text.size());
    row.x = centre ? (width - len) / 2 : 0;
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
  std::vector<Row> rows = Layout(GetText(), size.x);
  DrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(rows.size())) {
      const Row& row = rows[static_cast<std::size_t>(y)];
      b.MoveStr(row.x, row.text, color);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

}  // namespace tv
