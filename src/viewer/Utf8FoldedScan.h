#pragma once
// Finding a case-folded UTF-8 text in stored text that is not folded, at the speed of memory:
// the text is turned once into the sets of characters that fold to each of its characters. The
// memory is filtered sixteen bytes at a time (SSE2, which every x86-64 has) for the last bytes
// of two of those characters at their distance apart, and only around a place that passes the
// filter are characters decoded and compared. The outcome is that of folding every line and
// looking for the folded text in it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/CaseFoldVariants.h"

namespace viewer {

class Utf8FoldedScan {
 public:
  // The scan for Folded: a text folded by text::AppendCaseFolded.
  explicit Utf8FoldedScan(std::string_view folded);

  // False when the text is empty or not valid UTF-8 (a byte that is not part of a character
  // matches only itself, in folded lines too): such a text is looked for in folded lines.
  [[nodiscard]] bool Usable() const { return !chars_.empty(); }

  // The first place in [Begin, End) that passes the filter: a byte that may end the anchor
  // character of a match. Null when there is none.
  [[nodiscard]] const unsigned char* NextCandidate(const unsigned char* begin,
                                                   const unsigned char* end) const;
  // The same, one byte at a time: the form used where there is no SSE2.
  [[nodiscard]] const unsigned char* NextCandidatePortable(const unsigned char* begin,
                                                           const unsigned char* end) const;

  // Whether the characters of the line [LineBegin, LineEnd) around Candidate (a place in it
  // that NextCandidate gave) fold to the text, with the anchor character ending at Candidate.
  [[nodiscard]] bool MatchesAt(const unsigned char* lineBegin, const unsigned char* lineEnd,
                               const unsigned char* candidate) const;

  // Whether Line holds the text.
  [[nodiscard]] bool FoundIn(std::string_view line) const;

 private:
  // A character of the text: what folds to it, and the sizes they take in UTF-8.
  struct Char {
    text::CaseFoldVariantList variants;
    std::uint8_t minSize = 4;
    std::uint8_t maxSize = 1;
  };
  // The last bytes that characters of one set may end with.
  struct ByteSet {
    std::uint8_t bytes[text::MaxCaseFoldVariants] = {};
    std::size_t count = 0;
    [[nodiscard]] bool Has(std::uint8_t b) const {
      for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] == b) return true;
      return false;
    }
  };
  static ByteSet LastBytes(const Char& c);
  [[nodiscard]] static bool Folds(const Char& c, char32_t code);

  std::vector<Char> chars_;
  std::size_t anchor_ = 0;       // the character whose last byte the filter looks for
  ByteSet anchorBytes_;          // its last bytes
  std::ptrdiff_t distance_ = 0;  // from there to the last byte of a second character; 0: none
  ByteSet secondBytes_;          // that character's last bytes
  bool inAnchor_[256] = {};
  bool inSecond_[256] = {};
};

}  // namespace viewer
