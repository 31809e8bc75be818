/*
 * Checks the mapping between characters and 16-bit key codes, in which the high byte is the scan
 * code and the low byte the character, and the mapping between characters and their Alt codes in
 * both directions.
 */
#include <gtest/gtest.h>

#include "terminal/Event.h"

namespace terminal {
namespace {

TEST(KeyCode, CodesOfCharacterKeys) {
  const struct {
    char ch;
    // For a, 0x1E61 is scan code 0x1E and character 0x61. Shift changes just the low byte: A is
    // 0x1E41.
    std::uint16_t code;
  } cases[] = {
      {'a', 0x1E61},       {'A', 0x1E41},    {'z', 0x2C7A},    {'q', 0x1071},    {'m', 0x326D},
      {'1', 0x0231},       {'0', 0x0B30},    {'!', 0x0221},    {')', 0x0B29},    {'-', 0x0C2D},
      {'=', 0x0D3D},       {'[', 0x1A5B},    {';', 0x273B},    {'\'', 0x2827},   {'`', 0x2960},
      {'\\', 0x2B5C},      {',', 0x332C},    {'.', 0x342E},    {'/', 0x352F},    {'?', 0x353F},
      {' ', kbSpace},      {'\r', kbEnter},  {'\t', kbTab},    {'\b', kbBack},   {'\x1b', kbEsc},
      {'\n', kbCtrlEnter}, {'\x01', 0x1E01}, {'\x03', 0x2E03}, {'\x1a', 0x2C1A},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOf(c.ch), c.code) << "char " << int(c.ch);
  }
  EXPECT_EQ(ScanCodeOf('\x82'), 0);
}

TEST(KeyCode, AltKeysBothWays) {
  EXPECT_EQ(AltKeyOf('x'), kbAltX);
  EXPECT_EQ(AltKeyOf('X'), kbAltX);
  EXPECT_EQ(AltKeyOf('a'), kbAltA);
  EXPECT_EQ(AltKeyOf('1'), kbAlt1);
  EXPECT_EQ(AltKeyOf('9'), kbAlt9);
  EXPECT_EQ(AltKeyOf('0'), kbAlt0);
  EXPECT_EQ(AltKeyOf('-'), 0);
  EXPECT_EQ(AltKeyOf(' '), 0);
  // AltKeyOf ignores case, so the way back gives the capital letter.
  for (char ch = 'A'; ch <= 'Z'; ++ch) EXPECT_EQ(AltKeyChar(AltKeyOf(ch)), ch);
  for (char ch = '0'; ch <= '9'; ++ch) EXPECT_EQ(AltKeyChar(AltKeyOf(ch)), ch);
  EXPECT_EQ(AltKeyChar(kbF1), 0);
  // A plain x carries its character in the low byte, so it must not pass for Alt+X.
  EXPECT_EQ(AltKeyChar(KeyCodeOf('x')), 0);
  EXPECT_EQ(AltKeyChar(kbAltSpace), 0);
}

}  // namespace
}  // namespace terminal
