#pragma once
// A row of cells that a view fills before it writes it with WriteBuf or WriteLine. Positions
// beyond the end of the buffer are ignored.
#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/Screen.h"
#include "text/Utf8Cluster.h"

#include "tv/Layers.h"

namespace tv {

// The widest row a view can write.
inline constexpr int MaxViewWidth = 512;

class DrawBuffer {
 public:
  // Puts Count copies of Ch from Indent on, in attribute Attr. Ch 0 keeps the characters there,
  // Attr 0 keeps the attributes.
  void MoveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count);

  // Puts the characters of Str from Indent on, in Attr (0 keeps the attributes). Returns the
  // number of cells written.
  int MoveStr(int indent, std::string_view str, std::uint8_t attr);

  // Like MoveStr for a text with "~" marks: characters outside the marks get the low byte of
  // Attrs, those between a "~" and the next one the high byte; the tildes are not shown.
  // Returns the number of cells written.
  int MoveCStr(int indent, std::string_view str, std::uint16_t attrs);

  // Puts the UTF-8 text Text from Indent on, in Attr (0 keeps the attributes): its display
  // columns from Skip on, at most Width of them, a grapheme cluster to a cell (and its right
  // halves). A cluster cut by either end leaves blanks for its columns that are there; clusters
  // that take no column are not shown. Returns the number of cells written.
  int MoveUtf8(int indent, std::string_view text, int skip, int width, std::uint8_t attr);

  // MoveCStr for UTF-8 text: the "~" marks switch between the two attributes of Attrs.
  int MoveUtf8CStr(int indent, std::string_view text, std::uint16_t attrs);

  void PutChar(int indent, std::uint8_t ch);
  void PutAttribute(int indent, std::uint8_t attr);
  // Sets how the cell at Indent is drawn beyond its colours (terminal::VideoBold, ...).
  void PutVideo(int indent, std::uint8_t video);

  [[nodiscard]] const Cell* Data() const { return cells_.data(); }
  [[nodiscard]] const Cell& operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }

 private:
  // Puts Cluster at cell I, and its right halves after it; Shown is what it shows when it is
  // not a single character.
  void PutCluster(int i, const text::Utf8Cluster& cluster, const text::ShownCluster& shown);

  std::array<Cell, MaxViewWidth> cells_{};
};

}  // namespace tv
