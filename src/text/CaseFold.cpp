#include "text/CaseFold.h"

#include <utf8proc.h>

#include "dos/Utf8Char.h"

namespace text {

char32_t SimpleCaseFold(char32_t c) {
  const auto cp = static_cast<utf8proc_int32_t>(c);
  if (!utf8proc_codepoint_valid(cp)) return c;
  // The full folding, where it gives a single character, is the simple one. Where it gives
  // more (the sharp s becomes "ss"), the simple folding keeps one character: the lower case of
  // its upper case.
  utf8proc_int32_t folded[4];
  int boundClass = 0;
  const utf8proc_ssize_t n = utf8proc_decompose_char(cp, folded, 4, UTF8PROC_CASEFOLD, &boundClass);
  if (n == 1) return static_cast<char32_t>(folded[0]);
  return static_cast<char32_t>(utf8proc_tolower(utf8proc_toupper(cp)));
}

std::size_t CaseFoldedPrefix(std::string_view text, std::string_view folded) {
  std::size_t used = 0;
  std::string one;
  while (!folded.empty()) {
    if (used == text.size()) return 0;
    // One character (or one byte that is not valid UTF-8) of Text at a time.
    char32_t c = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + used;
    const std::size_t n = dos::Utf8Decode(p, text.size() - used, c);
    const std::size_t size = n > 0 ? n : 1;
    one.clear();
    AppendCaseFolded(one, text.substr(used, size));
    if (folded.substr(0, one.size()) != one) return 0;
    folded.remove_prefix(one.size());
    used += size;
  }
  return used;
}

void AppendCaseFolded(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t n = dos::Utf8DecodeMultiByte(p + i, size - i, c);
    if (n == 0) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    dos::AppendUtf8(out, SimpleCaseFold(c));
    i += n;
  }
}

}  // namespace text
