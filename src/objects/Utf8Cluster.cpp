#include "objects/Utf8Cluster.h"

#include <utf8proc.h>

namespace tv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The symbol a control character is shown as: the Control Pictures block for C0 and DEL, the
// replacement character for the C1 controls, which have no pictures.
char32_t ControlPicture(char32_t c) {
  if (c < 0x20) return 0x2400 + c;
  if (c == 0x7F) return 0x2421;
  return kReplacement;
}

bool IsCombiningMark(utf8proc_category_t category) {
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

// Decodes the character at P; 0 bytes when the text there is not valid UTF-8.
std::size_t Decode(const unsigned char* p, std::size_t left, utf8proc_int32_t& c) {
  const utf8proc_ssize_t n =
      utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(left > 4 ? 4 : left), &c);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

Utf8Cluster NextUtf8Cluster(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  Utf8Cluster cluster;
  // The common case first: a printable ASCII character with no mark after it.
  if (p[0] >= 0x20 && p[0] < 0x7F && (size == 1 || p[1] < 0x80)) {
    cluster.size = 1;
    cluster.width = 1;
    cluster.base = p[0];
    return cluster;
  }
  utf8proc_int32_t first = 0;
  std::size_t n = Decode(p, size, first);
  if (n == 0) {
    cluster.size = 1;
    cluster.width = 1;
    cluster.base = kReplacement;
    return cluster;
  }
  cluster.size = n;
  const auto category = utf8proc_category(first);
  if (category == UTF8PROC_CATEGORY_CC) {
    // Controls never join with what follows.
    cluster.width = 1;
    cluster.base = ControlPicture(static_cast<char32_t>(first));
    return cluster;
  }
  cluster.width = utf8proc_charwidth(first);
  cluster.base = static_cast<char32_t>(first);
  if (cluster.width == 0) {
    if (IsCombiningMark(category)) {
      // A mark with no character before it is shown over a blank.
      cluster.width = 1;
      cluster.base = ' ';
      cluster.mark = static_cast<char32_t>(first);
    } else {
      cluster.base = 0;  // a format character: it takes no column and shows nothing
    }
  }
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = first;
  while (cluster.size < size && cluster.size < MaxClusterLookahead) {
    utf8proc_int32_t next = 0;
    n = Decode(p + cluster.size, size - cluster.size, next);
    if (n == 0 || utf8proc_grapheme_break_stateful(previous, next, &state)) break;
    if (cluster.mark == 0 && cluster.base != 0 && IsCombiningMark(utf8proc_category(next)))
      cluster.mark = static_cast<char32_t>(next);
    cluster.size += n;
    previous = next;
  }
  return cluster;
}

int Utf8Width(std::string_view text) {
  int width = 0;
  while (!text.empty()) {
    const Utf8Cluster c = NextUtf8Cluster(text);
    width += c.width;
    text.remove_prefix(c.size);
  }
  return width;
}

std::size_t Utf8ClusterPrefix(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (; count > 0 && bytes < text.size(); --count)
    bytes += NextUtf8Cluster(text.substr(bytes)).size;
  return bytes;
}

std::size_t Utf8ColumnPrefix(std::string_view text, int columns) {
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    const Utf8Cluster c = NextUtf8Cluster(text.substr(bytes));
    if (c.width > columns) break;
    columns -= c.width;
    bytes += c.size;
  }
  return bytes;
}

}  // namespace tv
