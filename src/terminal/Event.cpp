/*
 * Translates between characters and PC key codes, and builds message events. One table made at
 * compile time gives the scan codes, and the Alt functions derive letter keys from it.
 */
#include "terminal/Event.h"

#include <array>

namespace terminal {

namespace {

// Scan codes of the US keyboard, by character. Shifted characters share their key's code.
constexpr std::array<std::uint8_t, 128> MakeScanTable() {
  std::array<std::uint8_t, 128> t{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  const std::uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      // Codes run on along a row: 'x' is third in the last row, so 0x2B + 2 = 0x2D. Both strings
      // of a row must have equal length.
      t[static_cast<unsigned char>(rows[r][i])] = static_cast<std::uint8_t>(first[r] + i);
      t[static_cast<unsigned char>(shifted[r][i])] = static_cast<std::uint8_t>(first[r] + i);
    }
  }
  t[' '] = 0x39;
  // Control characters: Ctrl+letter has the letter's key, except the keys that produce them.
  for (int c = 1; c <= 26; ++c) t[c] = t['a' + c - 1];
  // These must follow the loop, which gave Backspace, Tab, Enter and newline the keys of H, I, M
  // and J.
  t['\b'] = 0x0E;
  t['\t'] = 0x0F;
  t['\r'] = 0x1C;
  t['\n'] = 0x1C;
  t[0x1B] = 0x01;
  t[0x1C] = 0x2B;  // Ctrl+Backslash
  t[0x1D] = 0x1B;  // Ctrl+]
  t[0x7F] = 0x0E;
  return t;
}

constexpr std::array<std::uint8_t, 128> ScanTable = MakeScanTable();

}  // namespace

std::uint8_t ScanCodeOf(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < ScanTable.size() ? ScanTable[c] : 0;
}

std::uint16_t AltKeyOf(char ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint16_t>(ScanCodeOf(ch) << 8);
  // Alt digits have codes of their own, not their scan codes: '3' gives 0x7800 + 0x0200 = 0x7A00.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint16_t>(kbAlt1 + ((ch - '1') << 8));
  if (ch == '0') return kbAlt0;
  return 0;
}

char AltKeyChar(std::uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  if (keyCode >= kbAlt1 && keyCode <= kbAlt0) {
    // Zero follows 9 in the codes, so it can't be counted up from '1'.
    return keyCode == kbAlt0 ? '0' : static_cast<char>('1' + ((keyCode - kbAlt1) >> 8));
  }
  for (char ch = 'A'; ch <= 'Z'; ++ch) {
    if (AltKeyOf(ch) == keyCode) return ch;
  }
  return 0;
}

Event MakeEvent(std::uint16_t what, std::uint16_t command, void* infoPtr) {
  Event e;
  e.what = what;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  return e;
}

}  // namespace terminal
