#pragma once
// UTF-8 text as a character screen shows it: one grapheme cluster (a character with the marks
// that go with it) after another, each with the columns it takes. Widths, cluster breaks and
// character classes come from utf8proc.
//
// Every byte of a text belongs to exactly one cluster, so nothing is lost: a byte that is not
// part of valid UTF-8 is a cluster of its own, one column wide, shown as U+FFFD. A control
// character is shown as a visible symbol, never as itself.
#include <cstddef>
#include <string_view>

namespace objects {

struct Utf8Cluster {
  std::size_t size = 0;  // the bytes of the text it takes, at least 1
  int width = 0;         // display columns: 0, 1 or 2
  char32_t base = 0;     // the character shown in its first column; 0 when it takes none
  char32_t mark = 0;     // a combining mark shown over Base, or 0
};

// The cluster at the start of Text, which must not be empty. A cluster that reaches the end of
// Text ends there: a caller that has more text to come keeps back the last few bytes
// (MaxClusterLookahead) until it knows the text goes no further.
[[nodiscard]] Utf8Cluster NextUtf8Cluster(std::string_view text);

// Whether the first character of Text (not empty) may belong to the cluster of a character
// before it: a mark or a joiner. False for ASCII and for bytes that are not valid UTF-8.
[[nodiscard]] bool Utf8MayJoinBefore(std::string_view text);

// How many bytes after the end of a text can still change its last cluster (marks joining it).
// A cluster of more bytes than this is cut there.
inline constexpr std::size_t MaxClusterLookahead = 64;

// The display columns of Text.
[[nodiscard]] int Utf8Width(std::string_view text);

// The bytes of Text's first Count clusters (all of Text when it has fewer).
[[nodiscard]] std::size_t Utf8ClusterPrefix(std::string_view text, std::size_t count);

// The bytes of Text that fit in Columns display columns, never splitting a cluster.
[[nodiscard]] std::size_t Utf8ColumnPrefix(std::string_view text, int columns);

}  // namespace objects
