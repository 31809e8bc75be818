#include "tv/DrawBuffer.h"
#include <algorithm>

#include "terminal/CellClusters.h"
#include "terminal/Cp437.h"
#include "text/ShownCluster.h"
#include "text/Utf8Cluster.h"

namespace tv {

namespace {

void SetByte(Cell& cell, std::uint8_t ch) {
  cell.ch = ch;
  // Drops the code a cluster may have left here, which would otherwise stay beside the new byte.
  cell.uc = 0;
}

}  // namespace

// A zero ch or attr leaves that part of each cell as it was; MoveUtf8 relies on this to blank a
// cut cluster without touching its attribute.
void DrawBuffer::MoveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < MaxViewWidth; ++i) {
    if (i < 0) continue;
    if (ch) SetByte(cells_[static_cast<std::size_t>(i)], ch);
    if (attr) cells_[static_cast<std::size_t>(i)].attr = attr;
  }
}

int DrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr) {
  int n = 0;
  for (char c : str) {
    int i = indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      SetByte(cells_[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(c));
      if (attr) cells_[static_cast<std::size_t>(i)].attr = attr;
    }
    // Characters left of column 0 count too: with indent -2 the third one lands in cell 0.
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
      SetByte(cell, static_cast<std::uint8_t>(c));
      // Written even when zero, whereas MoveStr then keeps the old attribute.
      cell.attr = static_cast<std::uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
    }
    ++n;
  }
  return n;
}

void DrawBuffer::PutCluster(int i, const text::Utf8Cluster& cluster,
                            const text::ShownCluster& shown) {
  if (i < 0 || i >= MaxViewWidth) return;
  Cell& cell = cells_[static_cast<std::size_t>(i)];
  const char32_t base = cluster.base;
  if (cluster.single) {
    cell.uc = base;
  } else {
    cell.uc = terminal::CellCodeOf(shown.chars, shown.count, shown.width);
  }
  // The code-page-437 byte of the same glyph stands in for readers of the bytes.
  const int byte = Cp437FromUnicode(base);
  cell.ch = static_cast<std::uint8_t>(byte > 0 ? byte : '?');
  // The right-hand cells copy the first cell's attribute, so that has to be set before the call.
  for (int k = 1; k < cluster.width && i + k < MaxViewWidth; ++k) {
    Cell& right = cells_[static_cast<std::size_t>(i + k)];
    right.ch = ' ';
    right.uc = WideRightHalf;
    right.attr = cell.attr;
  }
}

int DrawBuffer::MoveUtf8(int indent, std::string_view text, int skip, int width,
                         std::uint8_t attr) {
  int column = 0;            // display column of Text
  int n = 0;                 // cells written
  text::ShownCluster shown;  // what the last cluster of several characters shows
  while (!text.empty() && n < width) {
    const text::Utf8Cluster c = text::NextUtf8Cluster(text, shown);
    text.remove_prefix(c.size);
    if (c.width == 0) continue;
    const int end = column + c.width;
    if (end <= skip) {
      column = end;
      continue;
    }
    // Coloured first, because PutCluster copies the attribute and the blanks below leave it alone.
    if (attr) {
      for (int k = 0; k < c.width && n + k < width; ++k) {
        const int i = indent + n + k;
        if (i >= 0 && i < MaxViewWidth) cells_[static_cast<std::size_t>(i)].attr = attr;
      }
    }
    // With skip 4, a cluster two columns wide at column 3 ends at 5, so one blank stands for its
    // visible half. At the right edge, width - n limits the blanks instead.
    if (column < skip || n + c.width > width) {
      // The columns of a cut cluster that are in view show as blanks.
      const int blanks = std::min(end - std::max(column, skip), width - n);
      MoveChar(indent + n, ' ', 0, blanks);
      n += blanks;
    } else {
      PutCluster(indent + n, c, shown);
      n += c.width;
    }
    column = end;
  }
  return n;
}

int DrawBuffer::MoveUtf8CStr(int indent, std::string_view text, std::uint16_t attrs) {
  bool hot = false;
  int n = 0;
  while (!text.empty()) {
    if (text[0] == '~') {
      hot = !hot;
      text.remove_prefix(1);
      continue;
    }
    // Without another tilde, find gives npos and the piece runs to the end of the text.
    const std::size_t end = std::min(text.find('~'), text.size());
    n += MoveUtf8(indent + n, text.substr(0, end), 0, MaxViewWidth,
                  static_cast<std::uint8_t>(hot ? attrs >> 8 : attrs & 0xFF));
    text.remove_prefix(end);
  }
  return n;
}

void DrawBuffer::PutChar(int indent, std::uint8_t ch) {
  if (indent >= 0 && indent < MaxViewWidth) SetByte(cells_[static_cast<std::size_t>(indent)], ch);
}

void DrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < MaxViewWidth) cells_[static_cast<std::size_t>(indent)].attr = attr;
}

void DrawBuffer::PutVideo(int indent, std::uint8_t video) {
  if (indent >= 0 && indent < MaxViewWidth) cells_[static_cast<std::size_t>(indent)].video = video;
}

}  // namespace tv
