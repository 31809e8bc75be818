// The one UTF-8 decoder: which byte sequences are characters, and how far a reader that takes a
// bad sequence for one mark skips.
#include "dos/Utf8Char.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Utf8Char, DecodesShortestFormsOnly) {
  struct Case {
    std::string_view bytes;
    std::size_t size;  // what Utf8Decode gives: 0 for no character
    char32_t c;        // the character, or U+FFFD from NextUtf8Char
    std::size_t skip;  // the bytes NextUtf8Char moves past
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      // Valid forms of one to four bytes, at the ends of their ranges; what follows is not read.
      {"\0z"sv, 1, 0, 1},
      {"A\x80", 1, 'A', 1},
      {"\x7F", 1, 0x7F, 1},
      {"\xC2\x80z", 2, 0x80, 2},
      {"\xDF\xBF", 2, 0x7FF, 2},
      {"\xE0\xA0\x80", 3, 0x800, 3},
      {"\xED\x9F\xBF", 3, 0xD7FF, 3},
      {"\xEE\x80\x80", 3, 0xE000, 3},
      {"\xEF\xBF\xBD", 3, 0xFFFD, 3},
      {"\xEF\xBF\xBF", 3, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 4, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF\x80", 4, 0x10FFFF, 4},
      // Overlong forms.
      {"\xC0\x80", 0, 0xFFFD, 2},
      {"\xC1\xBF", 0, 0xFFFD, 2},
      {"\xE0\x9F\xBF", 0, 0xFFFD, 3},
      {"\xF0\x8F\xBF\xBF", 0, 0xFFFD, 4},
      // Surrogates.
      {"\xED\xA0\x80", 0, 0xFFFD, 3},
      {"\xED\xBF\xBFz", 0, 0xFFFD, 3},
      // Beyond U+10FFFF.
      {"\xF4\x90\x80\x80", 0, 0xFFFD, 4},
      {"\xF5\x80\x80\x80", 0, 0xFFFD, 4},
      {"\xF8\x88\x80\x80\x80", 0, 0xFFFD, 4},
      {"\xFF", 0, 0xFFFD, 1},
      // Sequences cut short, by the end of the text or by a byte that continues nothing.
      {"\xC3", 0, 0xFFFD, 1},
      {"\xE2\x82", 0, 0xFFFD, 2},
      {"\xF0\x9F\x98", 0, 0xFFFD, 3},
      {"\xE2\x82x", 0, 0xFFFD, 2},
      {"\xF0\x9F\xC3\xA9", 0, 0xFFFD, 2},
      // Continuation bytes where a character should start.
      {"\x80", 0, 0xFFFD, 1},
      {"\xBF\x80\x80", 0, 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    char32_t decoded = 0;
    const std::size_t size = dos::Utf8Decode(p, c.bytes.size(), decoded);
    EXPECT_EQ(size, c.size) << testing::PrintToString(std::string(c.bytes));
    if (size > 0) {
      EXPECT_EQ(decoded, c.c) << testing::PrintToString(std::string(c.bytes));
    }
    // The multi-byte decoder is the same, less ASCII.
    EXPECT_EQ(dos::Utf8DecodeMultiByte(p, c.bytes.size(), decoded), c.size > 1 ? c.size : 0);
    std::size_t i = 0;
    EXPECT_EQ(dos::NextUtf8Char(c.bytes, i), c.c) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(i, c.skip) << testing::PrintToString(std::string(c.bytes));
  }

  // A valid sequence is cut short by the bytes readable, not by the bytes after them.
  char32_t c = 0;
  EXPECT_EQ(dos::Utf8Decode(reinterpret_cast<const unsigned char*>("\xC3\xA9"), 1, c), 0u);
  std::size_t i = 0;
  EXPECT_EQ(dos::NextUtf8Char(std::string_view("\xC3\xA9", 1), i), U'\uFFFD');
  EXPECT_EQ(i, 1u);
}

TEST(Utf8Char, EncodesWhatItDecodes) {
  for (const char32_t c :
       {U'\0', U'A', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    dos::AppendUtf8(bytes, c);
    std::size_t i = 0;
    EXPECT_EQ(dos::NextUtf8Char(bytes, i), c);
    EXPECT_EQ(i, bytes.size());
  }
}

}  // namespace
