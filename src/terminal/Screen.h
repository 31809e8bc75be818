#pragma once
// The screen: a grid of cells, each a character and a colour attribute (low nibble foreground
// 0-15, high nibble background 0-15, in the PC colour order: 0 black, 1 blue, 2 green, 3 cyan,
// 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 bright). A cell's character is a code-page-437
// byte, or a grapheme cluster of UTF-8 text: one Unicode character, or the code of a cluster of
// several (CellClusters). A cluster that takes more than one column takes as many cells, the
// ones after the first marked as its right half.
#include <cstdint>
#include <vector>

#include "terminal/Rect.h"

namespace terminal {

// How a cell's text is drawn beyond its colours, where the terminal can (Cell::video).
inline constexpr std::uint8_t VideoBold = 1;
inline constexpr std::uint8_t VideoItalic = 2;
inline constexpr std::uint8_t VideoUnderline = 4;

// The Unicode value of a cell that is the right half (or a further column) of the wide
// character or cluster in the cell before it.
inline constexpr char32_t WideRightHalf = 0x110000;

struct Cell {
  std::uint8_t ch = ' ';  // the code-page-437 character, when Uc is 0; else the nearest byte
  std::uint8_t attr = 0x07;
  // A Unicode character shown instead of Ch, the code of a cluster, WideRightHalf, or 0.
  char32_t uc = 0;
  std::uint8_t video = 0;  // VideoBold, VideoItalic, VideoUnderline
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer() = default;
  ScreenBuffer(int cols, int rows) { Resize(cols, rows); }

  void Resize(int cols, int rows) {
    size_ = {cols, rows};
    cells_.assign(static_cast<std::size_t>(cols) * rows, Cell{});
  }
  [[nodiscard]] Point Size() const { return size_; }
  [[nodiscard]] int Cols() const { return size_.x; }
  [[nodiscard]] int Rows() const { return size_.y; }

  [[nodiscard]] Cell& At(int x, int y) { return cells_[static_cast<std::size_t>(y) * size_.x + x]; }
  [[nodiscard]] const Cell& At(int x, int y) const {
    return cells_[static_cast<std::size_t>(y) * size_.x + x];
  }
  [[nodiscard]] Cell* Row(int y) { return &cells_[static_cast<std::size_t>(y) * size_.x]; }
  [[nodiscard]] const Cell* Row(int y) const {
    return &cells_[static_cast<std::size_t>(y) * size_.x];
  }

 private:
  Point size_;
  std::vector<Cell> cells_;
};

}  // namespace terminal
