#pragma once
// UTF-8 text as a character screen shows it: one grapheme cluster (a character with the marks
// that go with it) after another, each with the columns it takes. Widths, cluster breaks and
// character classes come from utf8proc.
//
// Every byte of a text belongs to exactly one cluster, so nothing is lost: a byte that is not
// part of valid UTF-8 is a cluster of its own, one column wide, shown as U+FFFD. A control
// character is shown as a visible symbol, never as itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/Utf8Char.h"

namespace text {

struct Utf8Cluster {
  std::size_t size = 0;  // the bytes of the text it takes, at least 1
  int width = 0;         // display columns, as ShowUtf8Cluster counts them
  char32_t base = 0;     // the first character shown; 0 when it shows none
  bool single = false;   // whether Base is all it shows (else ShowUtf8Cluster tells the rest)
};

// The cluster at the start of Text, which must not be empty. A cluster that reaches the end of
// Text ends there: a caller that has more text to come keeps back the last few bytes
// (MaxClusterLookahead) until it knows the text goes no further.
[[nodiscard]] Utf8Cluster NextUtf8Cluster(std::string_view text);

struct ShownCluster;
// NextUtf8Cluster that also gives, for a cluster that is not Single, what it shows in Shown (as
// ShowUtf8Cluster tells it), found once for both; Shown stays as it was for a single character.
[[nodiscard]] Utf8Cluster NextUtf8Cluster(std::string_view text, ShownCluster& shown);

// How many bytes after the end of a text can still change its last cluster (marks joining it).
// A cluster of more bytes than this is cut there.
inline constexpr std::size_t MaxClusterLookahead = 64;

// What a quick scan of text needs to know of a character below U+20000 (the Basic Multilingual
// Plane and the next), made from utf8proc on first use: its columns and how it joins its
// neighbours. A character without Utf8StandsAlone or Utf8JoinsBefore needs NextUtf8Cluster.
// The columns are CharColumns' (0 for a character the terminal does not show).
enum : std::uint8_t {
  Utf8WidthMask = 3,
  // A cluster on its own unless the next character joins it: it takes a column or two, and no
  // rule joins it to what follows.
  Utf8StandsAlone = 4,
  // May join a Utf8StandsAlone character before it: a mark, a joiner, a Hangul vowel or final
  // jamo.
  Utf8JoinsBefore = 8,
  // Joins any Utf8StandsAlone character before it, takes no column, and no character that
  // stands alone joins it in turn: an extending mark, a zero-width joiner.
  Utf8Extends = 16,
};
inline constexpr char32_t Utf8ClassCount = 0x20000;
// The classes of the characters below Utf8ClassCount.
[[nodiscard]] const std::uint8_t* Utf8Classes();

// The decoder of the quick scans: a valid sequence of two to four bytes, else 0 bytes.
using dos::Utf8DecodeMultiByte;

// The display columns of Text.
[[nodiscard]] int Utf8Width(std::string_view text);

// The bytes of Text's first Count clusters (all of Text when it has fewer).
[[nodiscard]] std::size_t Utf8ClusterPrefix(std::string_view text, std::size_t count);

// The bytes of Text that fit in Columns display columns, never splitting a cluster.
[[nodiscard]] std::size_t Utf8ColumnPrefix(std::string_view text, int columns);

}  // namespace text
