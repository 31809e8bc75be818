#pragma once
// The clusters of several characters that screen cells show (a letter with its marks, an
// emoji sequence): each kept once, and named in a cell's Unicode value by a code above the
// Unicode range, so that cells stay small and compare by that code. Cells are drawn on one
// thread; so is this table used.
#include <cstddef>
#include <cstdint>
#include <string>

namespace terminal {

// The first code that names a cluster (WideRightHalf is just below it).
inline constexpr char32_t FirstClusterCode = 0x110001;

// The most clusters kept; beyond them a new cluster shows as its first character alone.
inline constexpr std::size_t MaxCellClusters = 1 << 16;

struct CellCluster {
  const char32_t* chars = nullptr;
  std::size_t count = 0;
  int width = 0;  // the columns the cell and its right halves take
};

// The Unicode value of a cell that shows the Count characters Chars (at least one) in Width
// columns: the character itself when there is one, else the code of the cluster.
[[nodiscard]] char32_t CellCodeOf(const char32_t* chars, std::size_t count, int width);

[[nodiscard]] inline bool IsClusterCode(char32_t uc) {
  return uc >= FirstClusterCode;
}

// The cluster a code names (no characters for a code that names none).
[[nodiscard]] CellCluster ClusterOfCode(char32_t code);

// Appends the characters of a cell's Unicode value Uc (a character or a cluster's code) to Out
// as UTF-8.
void AppendCellText(std::string& out, char32_t uc);

}  // namespace terminal
