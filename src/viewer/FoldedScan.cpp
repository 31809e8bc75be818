/*
 * Searches bytes for a text already folded to capitals, ignoring the case of a to z. The fast form
 * tests sixteen starting places at once by the text's first and last bytes, then compares the
 * middle of the candidates through the fold table. What is too short for a full block goes to the
 * portable form, which also does the whole search without SSE2. Both return the earliest match.
 */
#include "viewer/FoldedScan.h"

#include <array>
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

constexpr std::array<unsigned char, 256> FoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  return table;
}();

// The small letter of a capital, any other byte itself.
unsigned char OtherCase(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Whether the M bytes at S match the folded text.
bool MatchesAt(const unsigned char* s, const unsigned char* folded, std::size_t m) {
  // Only the memory is folded here, so a small letter in the searched text would never match.
  for (std::size_t k = 0; k < m; ++k) {
    if (FoldTable[s[k]] != folded[k]) return false;
  }
  return true;
}

}  // namespace

const unsigned char* FindFoldedPortable(const unsigned char* begin, const unsigned char* end,
                                        std::string_view folded) {
  const std::size_t m = folded.size();
  // The length test comes before the loop so that p + m starts out within the range.
  if (m == 0 || begin == nullptr || static_cast<std::size_t>(end - begin) < m) return nullptr;
  const auto* text = reinterpret_cast<const unsigned char*>(folded.data());
  const unsigned char first = text[0];
  const unsigned char firstOther = OtherCase(first);
  for (const unsigned char* p = begin; p + m <= end; ++p) {
    if ((*p == first || *p == firstOther) && MatchesAt(p + 1, text + 1, m - 1)) return p;
  }
  return nullptr;
}

const unsigned char* FindFolded(const unsigned char* begin, const unsigned char* end,
                                std::string_view folded) {
#if defined(__SSE2__)
  const std::size_t m = folded.size();
  if (m == 0 || begin == nullptr || static_cast<std::size_t>(end - begin) < m) return nullptr;
  const auto* text = reinterpret_cast<const unsigned char*>(folded.data());
  const auto byte = [](unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); };
  const __m128i first = byte(text[0]);
  const __m128i firstOther = byte(OtherCase(text[0]));
  const __m128i last = byte(text[m - 1]);
  const __m128i lastOther = byte(OtherCase(text[m - 1]));
  const unsigned char* p = begin;
  // Sixteen places at a time, while the last character of the sixteenth lies before End.
  for (; end - p >= static_cast<std::ptrdiff_t>(m + 15); p += 16) {
    // The second load starts m - 1 bytes later, so lane i of both belongs to the same starting
    // place. For m = 5 it reads p + 4 to p + 19, which is why the loop asks for m + 15 = 20 bytes.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m - 1));
    const __m128i atFirst = _mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, firstOther));
    const __m128i atLast = _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, lastOther));
    auto places = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(atFirst, atLast)));
    while (places != 0) {
      // Bit i stands for place p + i; taking the lowest set bit first gives the earliest match.
      const unsigned i = static_cast<unsigned>(std::countr_zero(places));
      // Both ends have matched already, leaving m - 2 bytes. Lengths 1 and 2 have no middle, and
      // for 1 the unsigned subtraction would wrap.
      if (m <= 2 || MatchesAt(p + i + 1, text + 1, m - 2)) return p + i;
      // Drops the lowest set bit: binary 10100 becomes 10000.
      places &= places - 1;
    }
  }
  // Places before p are ruled out; fewer than m + 15 bytes remain.
  return FindFoldedPortable(p, end, folded);
#else
  return FindFoldedPortable(begin, end, folded);
#endif
}

}  // namespace viewer
