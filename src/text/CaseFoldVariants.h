#pragma once
// The other way round from case folding: every character that folds to a given one, so that a
// search can look for the characters of a folded text in text that is not folded.
#include <cstddef>

namespace text {

// More characters than fold to any one character (four at most, in Unicode 15).
inline constexpr std::size_t MaxCaseFoldVariants = 8;

struct CaseFoldVariantList {
  char32_t chars[MaxCaseFoldVariants] = {};
  std::size_t count = 0;
  [[nodiscard]] const char32_t* begin() const { return chars; }
  [[nodiscard]] const char32_t* end() const { return chars + count; }
};

// The characters whose simple case folding (SimpleCaseFold) is Folded, in increasing order:
// Folded itself when it folds to itself, and the capitals and other forms that fold to it
// ("k": "K", "k" and the Kelvin sign). Empty for a character that no character folds to.
[[nodiscard]] CaseFoldVariantList CaseFoldVariants(char32_t folded);

}  // namespace text
