/*
 * Searches by the Horspool method: the constructor folds the text and builds the skip table, and
 * FoundIn compares at each place, then moves on by the skip of the byte under the text's last
 * character.
 */
#include "viewer/SearchPattern.h"

#include <algorithm>

namespace viewer {

namespace {

constexpr unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

constexpr std::array<unsigned char, 256> FoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = Fold(static_cast<unsigned char>(c));
  return table;
}();

}  // namespace

SearchPattern::SearchPattern(std::string_view text) {
  length_ = std::min<std::size_t>(text.size(), text_.size());
  for (std::size_t i = 0; i < length_; ++i) text_[i] = Fold(static_cast<unsigned char>(text[i]));
  if (length_ == 0) return;
  std::array<std::uint8_t, 256> folded;
  folded.fill(static_cast<std::uint8_t>(length_));
  // The last character is left out, or its skip would be 0 and the scan would stand still. For
  // "ABA", A gets 2, B gets 1 and other bytes 3.
  for (std::size_t i = 0; i + 1 < length_; ++i) {
    folded[text_[i]] = static_cast<std::uint8_t>(length_ - 1 - i);
  }
  for (int c = 0; c < 256; ++c) skip_[c] = folded[FoldTable[c]];
}

bool SearchPattern::FoundIn(std::string_view line) const {
  const std::size_t m = length_;
  if (m == 0 || line.size() < m) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t last = m - 1;
  const unsigned char lastChar = text_[last];
  // Cannot wrap below zero, as shorter lines have already returned.
  const std::size_t end = line.size() - m;
  for (std::size_t i = 0; i <= end; i += skip_[s[i + last]]) {
    if (FoldTable[s[i + last]] != lastChar) continue;
    std::size_t k = 0;
    while (k < last && FoldTable[s[i + k]] == text_[k]) ++k;
    if (k == last) return true;
  }
  return false;
}

}  // namespace viewer
