#include "book/TextSniffer.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "book/TextUtils.h"
#include "dos/Path.h"

namespace book {

namespace {

// At most one byte in this many may be neither valid UTF-8 nor printable: a Latin-1 text
// passes, a binary file does not.
constexpr std::size_t StrayShare = 10;

// The length of the valid UTF-8 sequence at P (before End), or 0 when it is not one. A
// sequence cut short by End counts as valid.
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  std::size_t n;
  std::uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  std::uint32_t code = c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if (p + i == end) return i;  // cut by the end of the head
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = code << 6 | (p[i] & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

constexpr bool IsTextControl(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1B || c == '\b' ||
         c == 0x1A;  // Ctrl+Z ends many a DOS text
}

}  // namespace

bool IsTextContent(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const unsigned char* end = p + head.size();
  std::size_t stray = 0;
  while (p < end) {
#if defined(__SSE2__)
    // Sixteen bytes of printable ASCII, tabs and line ends at a time: most of any text.
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));  // controls, and 0x80 up
      const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
      if (_mm_movemask_epi8(_mm_andnot_si128(allowed, low)) == 0) {
        p += 16;
        continue;
      }
    }
#endif
    const unsigned char c = *p;
    if (c == 0) return false;
    if (c < 0x80) {
      if (c < 0x20 && !IsTextControl(c)) ++stray;
      ++p;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(p, end);
    if (n > 0) {
      p += n;
      continue;
    }
    // A byte of a single-byte code page is printable unless it is one of the C1 controls.
    if (c < 0xA0) ++stray;
    ++p;
  }
  return stray * StrayShare <= head.size();
}

bool IsHtmlContent(std::string_view head) {
  if (head.starts_with("%!PS")) return true;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  const std::size_t start = head.find_first_not_of(" \t\r\n\f");
  if (start == std::string_view::npos) return false;
  const std::string upper = UpperCase(std::string(head.substr(start, 14)));
  return upper.starts_with("<!DOCTYPE HTML") || upper.starts_with("<HTML");
}

bool IsPlainTextName(std::string_view name) {
  const std::string ext = UpperCase(dos::SplitPath(name).Ext);
  return ext == ".TXT" || ext == ".MD" || ext == ".TEXT";
}

bool IsHtmlName(std::string_view name) {
  const std::string ext = UpperCase(dos::SplitPath(name).Ext);
  return ext == ".HTML" || ext == ".HTM" || ext == ".XHTML";
}

}  // namespace book
