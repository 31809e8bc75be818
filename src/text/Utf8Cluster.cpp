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

// The cluster at the start of Text by the full rules, with what it shows in Shown.
Utf8Cluster FullCluster(std::string_view text, ShownCluster& shown);

// The common case, in Cluster: a printable ASCII character, or a character of the Basic
// Multilingual Plane that stands alone, with nothing after it that joins it. False for any
// other, which needs the full rules.
inline bool QuickCluster(std::string_view text, Utf8Cluster& cluster) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  char32_t c = p[0];
  std::size_t n = 1;
  unsigned bits = Utf8StandsAlone | 1;
  if (c < 0x20 || c >= 0x7F) {
    n = Utf8DecodeMultiByte(p, size, c);
    if (n == 0) return false;
    bits = Bits(c);
  }
  if ((bits & Utf8StandsAlone) == 0) return false;
  if (n < size && p[n] >= 0x80) {
    char32_t next = 0;
    // After a character that stands alone, only a mark or joiner continues the cluster; a
    // byte that starts no valid character ends it.
    if (Utf8DecodeMultiByte(p + n, size - n, next) != 0 && (Bits(next) & Utf8JoinsBefore) != 0)
      return false;
  }
  cluster.size = n;
  cluster.width = static_cast<int>(bits & Utf8WidthMask);
  cluster.base = c;
  cluster.single = true;
  return true;
}

}  // namespace

Utf8Cluster NextUtf8Cluster(std::string_view text) {
  Utf8Cluster cluster;
  if (QuickCluster(text, cluster)) return cluster;
  ShownCluster shown;
  return FullCluster(text, shown);
}

Utf8Cluster NextUtf8Cluster(std::string_view text, ShownCluster& shown) {
  Utf8Cluster cluster;
  if (QuickCluster(text, cluster)) return cluster;
  return FullCluster(text, shown);
}

const std::uint8_t* Utf8Classes() {
  if (!gTableMade) MakeTable();
  return gTable.data();
}

namespace {

Utf8Cluster FullCluster(std::string_view text, ShownCluster& shown) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  Utf8Cluster cluster;
  char32_t first = 0;
  std::size_t n = dos::Utf8Decode(p, size, first);
  // A byte that is no character, and a control character, are clusters of their own.
  cluster.size = n == 0 ? 1 : n;
  if (n != 0 && utf8proc_category(static_cast<utf8proc_int32_t>(first)) != UTF8PROC_CATEGORY_CC) {
    utf8proc_int32_t state = 0;
    auto previous = static_cast<utf8proc_int32_t>(first);
    while (cluster.size < size && cluster.size < MaxClusterLookahead) {
      char32_t next = 0;
      n = dos::Utf8Decode(p + cluster.size, size - cluster.size, next);
      if (n == 0) break;
      const auto code = static_cast<utf8proc_int32_t>(next);
      if (utf8proc_grapheme_break_stateful(previous, code, &state)) break;
      cluster.size += n;
      previous = code;
    }
  }
  shown = ShowUtf8Cluster(text.substr(0, cluster.size));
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
