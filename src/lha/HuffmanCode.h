#pragma once
// A length-limited Huffman code, given by its code lengths and the canonical codes an LZH
// decoder rebuilds from them: shorter codes first, and codes of one length in symbol order.
#include <cstdint>
#include <vector>

namespace lha {

// The longest code any table of the -lh5- method may hold.
inline constexpr unsigned MaxCodeLength = 16;

struct HuffmanCode {
  std::vector<std::uint8_t> Lengths;  // 0 for a symbol that does not occur
  std::vector<std::uint16_t> Codes;

  // The code for Freq (one count per symbol). Symbols with a count of 0 get no code; when
  // fewer than two symbols occur, every length is 0 (the caller stores the single symbol).
  [[nodiscard]] static HuffmanCode Build(const std::vector<std::uint32_t>& freq);
  // The canonical codes for the lengths already in Lengths.
  void AssignCodes();
};

}  // namespace lha
