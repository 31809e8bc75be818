#include "text/ShownCluster.h"

#include <utf8proc.h>

#include "dos/Utf8Char.h"
#include "text/CharColumns.h"

namespace text {

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t Joiner = 0x200D;

bool IsMark(char32_t c) {
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME ||
         category == UTF8PROC_CATEGORY_MC;
}

// The symbol shown for the control character C (below U+0020, U+007F, or U+0080 to U+009F).
char32_t ControlPicture(char32_t c) {
  if (c < 0x20) return 0x2400 + c;
  if (c == 0x7F) return 0x2421;
  return 0x2426;
}

}  // namespace

ShownCluster ShowUtf8Cluster(std::string_view cluster) {
  ShownCluster shown;
  if (cluster.empty()) return shown;
  const auto* p = reinterpret_cast<const unsigned char*>(cluster.data());
  const std::size_t size = cluster.size();
  char32_t c = 0;
  std::size_t n = dos::Utf8Decode(p, size, c);
  if (n == 0 || utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_CC) {
    // A byte that is no character, or a control character: a cluster of its own.
    shown.chars[shown.count++] = n == 0 ? Replacement : ControlPicture(c);
    shown.width = 1;
    return shown;
  }
  for (std::size_t i = 0; i < size && shown.count + 1 < ShownCluster::MaxChars; i += n) {
    n = dos::Utf8Decode(p + i, size - i, c);
    if (n == 0) break;  // the cluster holds valid characters only; never reached
    int columns = CharColumns(c);
    if (columns < 0) {
      // A character the terminal does not know: dropped there, so not sent.
      if (IsMark(c) || utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) == 0) continue;
      c = Replacement;
      columns = 1;
    }
    if (shown.count > 0 && shown.chars[shown.count - 1] == Joiner && c >= 0x80) columns = 0;
    if (shown.count == 0 && columns == 0) {
      // Nothing before it to join: a mark goes over a blank, anything else shows nothing.
      if (!IsMark(c)) continue;
      shown.chars[shown.count++] = ' ';
      shown.width = 1;
    }
    shown.chars[shown.count++] = c;
    shown.width += columns;
  }
  while (shown.count > 0 && shown.chars[shown.count - 1] == Joiner) --shown.count;
  return shown;
}

}  // namespace text
