#pragma once
// How a character screen shows a grapheme cluster (Utf8Cluster): the characters it sends the
// terminal for the cluster, in order, and the columns the terminal gives them, so that every
// character of the cluster is drawn and the columns counted are those the terminal takes.
//
// The terminal measures each character by itself (CharColumns) and adds them up; a character
// that is not ASCII right after a zero-width joiner joins the joiner's cell and takes no
// column of its own. So a cluster may take more than two columns: an emoji with a skin tone
// is two wide characters, four columns. A byte that is not valid UTF-8 shows as U+FFFD, a
// control character as a symbol of the Control Pictures block (the C1 controls, which have no
// pictures of their own, as U+2426), a character the terminal does not know as U+FFFD (or,
// when it is a mark, not at all), a mark with no character before it over a blank. A joiner
// that ends a cluster is not sent: the terminal would join the next cell's character to it.
#include <cstddef>
#include <string_view>

namespace text {

struct ShownCluster {
  // As many characters as the longest cluster holds (MaxClusterLookahead bytes).
  static constexpr std::size_t MaxChars = 64;
  char32_t chars[MaxChars];
  std::size_t count = 0;  // none for a cluster that shows nothing (a format character)
  int width = 0;
};

// Cluster: the bytes of one cluster, as NextUtf8Cluster marks them off.
[[nodiscard]] ShownCluster ShowUtf8Cluster(std::string_view cluster);

}  // namespace text
