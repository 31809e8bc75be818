#include "tv/DrawBuffer.h"

namespace tv {

void DrawBuffer::MoveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < MaxViewWidth; ++i) {
    if (i < 0) continue;
    if (ch) cells_[static_cast<std::size_t>(i)].ch = ch;
    if (attr) cells_[static_cast<std::size_t>(i)].attr = attr;
  }
}

int DrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr) {
  int n = 0;
  for (char c : str) {
    int i = indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      cells_[static_cast<std::size_t>(i)].ch = static_cast<std::uint8_t>(c);
      if (attr) cells_[static_cast<std::size_t>(i)].attr = attr;
    }
    ++n;
  }
  return n;
}

int DrawBuffer::MoveCStr(int indent, std::string_view str, std::uint16_t attrs) {
  bool hot = false;
  int n = 0;
  for (char c : str) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    int i = indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      Cell& cell = cells_[static_cast<std::size_t>(i)];
      cell.ch = static_cast<std::uint8_t>(c);
      cell.attr = static_cast<std::uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
    }
    ++n;
  }
  return n;
}

void DrawBuffer::MoveBuf(int indent, const Cell* source, int count) {
  for (int k = 0; k < count; ++k) {
    int i = indent + k;
    if (i >= MaxViewWidth) break;
    if (i >= 0) cells_[static_cast<std::size_t>(i)] = source[k];
  }
}

void DrawBuffer::PutChar(int indent, std::uint8_t ch) {
  if (indent >= 0 && indent < MaxViewWidth) cells_[static_cast<std::size_t>(indent)].ch = ch;
}

void DrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < MaxViewWidth) cells_[static_cast<std::size_t>(indent)].attr = attr;
}

}  // namespace tv
