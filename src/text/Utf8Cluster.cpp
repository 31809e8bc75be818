#include "text/Utf8Cluster.h"

#include <utf8proc.h>

#include <array>
#include <atomic>
#include <mutex>

#include "text/CharColumns.h"
#include "text/ShownCluster.h"

namespace text {

static_assert(ShownCluster::MaxChars >= MaxClusterLookahead);

namespace {

// Decodes the character at P; 0 bytes when the text there is not valid UTF-8.
std::size_t Decode(const unsigned char* p, std::size_t left, utf8proc_int32_t& c) {
  const utf8proc_ssize_t n =
      utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(left > 4 ? 4 : left), &c);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The bits of any character, from utf8proc.
unsigned char BitsOf(utf8proc_int32_t c) {
  if (!utf8proc_codepoint_valid(c)) return 0;
  const utf8proc_property_t* property = utf8proc_get_property(c);
  const int columns = CharColumns(static_cast<char32_t>(c));
  const int width = columns < 0 ? 0 : columns;
  unsigned char bits = static_cast<unsigned char>(width & Utf8WidthMask);
  const auto bound = property->boundclass;
  // A Hangul syllable joins only the vowel and final jamo after it, which count as joiners.
  if ((bound == UTF8PROC_BOUNDCLASS_OTHER || bound == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
       bound == UTF8PROC_BOUNDCLASS_LV || bound == UTF8PROC_BOUNDCLASS_LVT) &&
      property->category != UTF8PROC_CATEGORY_CC && width > 0)
    bits |= Utf8StandsAlone;
  if (bound == UTF8PROC_BOUNDCLASS_EXTEND || bound == UTF8PROC_BOUNDCLASS_ZWJ ||
      bound == UTF8PROC_BOUNDCLASS_SPACINGMARK || bound == UTF8PROC_BOUNDCLASS_E_MODIFIER ||
      bound == UTF8PROC_BOUNDCLASS_E_ZWG || bound == UTF8PROC_BOUNDCLASS_V ||
      bound == UTF8PROC_BOUNDCLASS_T)
    bits |= Utf8JoinsBefore;
  if ((bound == UTF8PROC_BOUNDCLASS_EXTEND || bound == UTF8PROC_BOUNDCLASS_ZWJ ||
       bound == UTF8PROC_BOUNDCLASS_SPACINGMARK) &&
      columns == 0)
    bits |= Utf8Extends;
  return bits;
}

// The bits of C, from a table made once for the first two planes (the Basic Multilingual
// Plane, and the emoji and other symbols of the next).
constexpr utf8proc_int32_t TableSize = static_cast<utf8proc_int32_t>(Utf8ClassCount);

// Made on first use: 128 KB that cost a few milliseconds once. Chapters may load on several
// threads, so the first use makes it once for all of them.
std::array<unsigned char, TableSize> gTable;
std::atomic<bool> gTableMade{false};
std::once_flag gTableOnce;

[[gnu::noinline]] void MakeTable() {
  std::call_once(gTableOnce, [] {
    for (utf8proc_int32_t i = 0; i < TableSize; ++i)
      gTable[static_cast<std::size_t>(i)] = BitsOf(i);
    gTableMade.store(true, std::memory_order_release);
  });
}

inline unsigned char Bits(char32_t c) {
  if (c >= static_cast<char32_t>(TableSize)) return BitsOf(static_cast<utf8proc_int32_t>(c));
  if (!gTableMade.load(std::memory_order_acquire)) MakeTable();
  return gTable[c];
}

// The cluster at the start of Text by the full rules.
Utf8Cluster FullCluster(std::string_view text);

}  // namespace

Utf8Cluster NextUtf8Cluster(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // The common case first: a printable ASCII character, or a character of the Basic
  // Multilingual Plane that stands alone, with nothing after it that joins it.
  char32_t c = p[0];
  std::size_t n = 1;
  unsigned bits = Utf8StandsAlone | 1;
  if (c < 0x20 || c >= 0x7F) {
    n = Utf8DecodeMultiByte(p, size, c);
    if (n == 0) return FullCluster(text);
    bits = Bits(c);
  }
  if (bits & Utf8StandsAlone) {
    bool alone = n == size || p[n] < 0x80;
    if (!alone) {
      char32_t next = 0;
      // After a character that stands alone, only a mark or joiner continues the cluster; a
      // byte that starts no valid character ends it.
      alone =
          Utf8DecodeMultiByte(p + n, size - n, next) == 0 || (Bits(next) & Utf8JoinsBefore) == 0;
    }
    if (alone) {
      Utf8Cluster cluster;
      cluster.size = n;
      cluster.width = static_cast<int>(bits & Utf8WidthMask);
      cluster.base = c;
      cluster.single = true;
      return cluster;
    }
  }
  return FullCluster(text);
}

const std::uint8_t* Utf8Classes() {
  if (!gTableMade) MakeTable();
  return gTable.data();
}

namespace {

Utf8Cluster FullCluster(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  Utf8Cluster cluster;
  utf8proc_int32_t first = 0;
  std::size_t n = Decode(p, size, first);
  // A byte that is no character, and a control character, are clusters of their own.
  cluster.size = n == 0 ? 1 : n;
  if (n != 0 && utf8proc_category(first) != UTF8PROC_CATEGORY_CC) {
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = first;
    while (cluster.size < size && cluster.size < MaxClusterLookahead) {
      utf8proc_int32_t next = 0;
      n = Decode(p + cluster.size, size - cluster.size, next);
      if (n == 0 || utf8proc_grapheme_break_stateful(previous, next, &state)) break;
      cluster.size += n;
      previous = next;
    }
  }
  const ShownCluster shown = ShowUtf8Cluster(text.substr(0, cluster.size));
  cluster.width = shown.width;
  cluster.base = shown.count > 0 ? shown.chars[0] : 0;
  cluster.single = shown.count == 1;
  return cluster;
}

}  // namespace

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

}  // namespace text
