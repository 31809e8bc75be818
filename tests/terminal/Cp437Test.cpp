#include "terminal/Cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

TEST(Cp437, GlyphsOfSelectedBytes) {
  const struct {
    int byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
      {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'},
      {0xB0, U'\u2591'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFA, U'\u00B7'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
  }
}

TEST(Cp437, NoControlCharacterLeavesTheTable) {
  // A glyph sent to a terminal must not act as a control code, so C0, DEL and C1 are all barred.
  // Byte 0xFF just clears the last bound: its U+00A0 is one past 0x9F.
  for (int b = 0; b < 256; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && (g < 0x80 || g > 0x9F)) << "byte " << b;
  }
}

// Every byte has a glyph of its own, so the table inverts; a slip in the table shows here.
TEST(Cp437, FromUnicodeInvertsTheTable) {
  // Starts at 1 because bytes 0x00 and 0x20 both show a space, and a space goes back to 0x20.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << "byte " << b;
  }
  EXPECT_EQ(Cp437FromUnicode(U' '), 0x20);
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(Cp437FromUnicode(U'\u00C0'), -1);  // A with grave
}

TEST(Cp437, Utf8BothWays) {
  EXPECT_EQ(Cp437ToUtf8("\x01\xC9\xCD\xBB A\x82\xFF"), "☺╔═╗ Aé\u00A0");
  EXPECT_EQ(Utf8ToCp437("☺╔═╗ Aé"), "\x01\xC9\xCD\xBB A\x82");
  EXPECT_EQ(Utf8ToCp437("\t\r"), "\t\r");  // control characters stay as they are
  // Characters without a glyph and broken UTF-8 become '?'.
  EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a?");
  // The bytes of one cut-off character share a single '?', and the x that breaks it off is kept.
  EXPECT_EQ(Utf8ToCp437("\xE2\x95x"), "?x");
  EXPECT_EQ(Utf8ToCp437("\x80z"), "?z");
  EXPECT_EQ(Utf8ToCp437("😀"), "?");
  // Only the shortest form of a character is one: an overlong 'A' is broken UTF-8.
  EXPECT_EQ(Utf8ToCp437("\xC1\x81z"), "?z");
  std::string exact;
  EXPECT_TRUE(Utf8ToCp437Exactly("A\xE2\x95\x94", exact));
  EXPECT_EQ(exact, "A\xC9");
  // The two bytes spell 0x41 in overlong form; the exact conversion reports failure where the
  // plain one puts '?'.
  EXPECT_FALSE(Utf8ToCp437Exactly("\xC1\x81", exact));
  EXPECT_FALSE(Utf8ToCp437Exactly("\xE2\x82\xAC", exact));  // the euro sign has no glyph
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, FallbackKeepsEveryByteVisible) {
  // Letters of the VT100 alternate character set, as terminfo names them; an acs of 0 means the
  // byte has none.
  const std::string vt100 = "+,-.0`afgjklmnqtuvwxyz{}~";
  for (int b = 0; b < 256; ++b) {
    const Cp437Fallback f = Cp437FallbackOf(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(f.ascii >= 0x20 && f.ascii < 0x7F) << "byte " << b;
    EXPECT_TRUE(f.acs == 0 || vt100.find(f.acs) != std::string::npos) << "byte " << b;
  }
}

// Single and double corners fall together, 0xDA and 0xC9 both giving '+' and 'l', but level lines
// stay apart in ASCII: '-' for 0xC4, '=' for 0xCD.
TEST(Cp437, FallbackOfSelectedBytes) {
  const struct {
    int byte;
    char ascii;
    char acs;
  } cases[] = {
      {'A', 'A', 0},    {0x00, ' ', 0},   {0x82, 'e', 0},   {0x8E, 'A', 0},   {0xC4, '-', 'q'},
      {0xCD, '=', 'q'}, {0xB3, '|', 'x'}, {0xBA, '|', 'x'}, {0xDA, '+', 'l'}, {0xC9, '+', 'l'},
      {0xBB, '+', 'k'}, {0xC8, '+', 'm'}, {0xD9, '+', 'j'}, {0xC3, '+', 't'}, {0xB4, '+', 'u'},
      {0xC1, '+', 'v'}, {0xC2, '+', 'w'}, {0xC5, '+', 'n'}, {0xB1, '#', 'a'}, {0xDB, '#', '0'},
      {0x1E, '^', '-'}, {0x1F, 'v', '.'}, {0x10, '>', '+'}, {0x11, '<', ','}, {0x01, 'o', 0},
      {0xF8, 'o', 'f'}, {0xFF, ' ', 0},
  };
  for (const auto& c : cases) {
    const Cp437Fallback f = Cp437FallbackOf(static_cast<std::uint8_t>(c.byte));
    EXPECT_EQ(f.ascii, c.ascii) << "byte " << c.byte;
    EXPECT_EQ(f.acs, c.acs) << "byte " << c.byte;
  }
}

}  // namespace
}  // namespace terminal
