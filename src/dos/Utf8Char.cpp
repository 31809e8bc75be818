/*
 * Walks UTF-8 text character by character and writes characters back as UTF-8. NextUtf8Char leaves
 * the validity rules to Utf8Decode and steps over what that refuses by Utf8BadSequenceSize, which
 * is at least 1, so a loop over the text moves on at each call.
 */
#include "dos/Utf8Char.h"

namespace dos {

std::size_t Utf8BadSequenceSize(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  // E2 82 before an 'A' announces two bytes, finds one and gives 2, so the 'A' is still read.
  const std::size_t announced = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  std::size_t n = 1;
  while (n <= announced && n < left && (p[n] & 0xC0) == 0x80) ++n;
  return n;
}

char32_t NextUtf8Char(std::string_view text, std::size_t& i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
  const std::size_t left = text.size() - i;
  char32_t c = 0;
  const std::size_t n = Utf8Decode(p, left, c);
  if (n > 0) {
    i += n;
    return c;
  }
  i += Utf8BadSequenceSize(p, left);
  return U'\uFFFD';
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00DC becomes C3 9C.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace dos
