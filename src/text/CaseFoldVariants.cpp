#include "text/CaseFoldVariants.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "text/CaseFold.h"

namespace text {

namespace {

// Every character with its folding, sorted by the folding, for the characters of all planes
// that fold to a character of their own or are the folding of one. Made on first use (about
// 1,500 pairs, from a look at the properties of every character: a few milliseconds once).
struct FoldPairs {
  FoldPairs() {
    std::vector<char32_t> targets;
    for (utf8proc_int32_t c = 0; c < 0x110000; ++c) {
      if (!utf8proc_codepoint_valid(c)) continue;
      // Only a character with a case folding of its own folds to another one.
      if (utf8proc_get_property(c)->casefold_seqindex == UINT16_MAX) continue;
      const char32_t folded = SimpleCaseFold(static_cast<char32_t>(c));
      if (folded == static_cast<char32_t>(c)) continue;
      pairs.emplace_back(folded, static_cast<char32_t>(c));
      targets.push_back(folded);
    }
    // The targets themselves, where they fold to themselves.
    for (char32_t t : targets)
      if (SimpleCaseFold(t) == t) pairs.emplace_back(t, t);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  }
  std::vector<std::pair<char32_t, char32_t>> pairs;  // (folding, character)
};

const FoldPairs& Pairs() {
  static const FoldPairs pairs;
  return pairs;
}

}  // namespace

CaseFoldVariantList CaseFoldVariants(char32_t folded) {
  const FoldPairs& table = Pairs();
  const auto [from, to] = std::equal_range(
      table.pairs.begin(), table.pairs.end(), std::pair<char32_t, char32_t>{folded, 0},
      [](const auto& a, const auto& b) { return a.first < b.first; });
  CaseFoldVariantList list;
  if (from == to) {
    // No other character folds to it: itself, when it folds to itself.
    if (SimpleCaseFold(folded) == folded) list.chars[list.count++] = folded;
    return list;
  }
  for (auto it = from; it != to && list.count < MaxCaseFoldVariants; ++it)
    list.chars[list.count++] = it->second;
  return list;
}

}  // namespace text
