#pragma once
// Code page 437: the character set of the screen cells. Every byte has a glyph, including the
// control bytes 0x01-0x1F and 0x7F (the IBM graphic symbols), so that no cell is ever sent to a
// terminal as a control character.
#include <cstdint>

#include "dos/Cp437.h"
#include "dos/Utf8Char.h"

namespace terminal {

// The code page itself, and UTF-8, are the system layer's (dos/Cp437.h, dos/Utf8Char.h); the
// screen uses them as they are.
using dos::AppendUtf8;
using dos::Cp437FromUnicode;
using dos::Cp437ToUnicode;
using dos::Cp437ToUtf8;
using dos::NextUtf8Char;
using dos::Utf8ToCp437;
using dos::Utf8ToCp437Exactly;

// How a byte is shown where the terminal cannot show Unicode: Acs is the VT100 line-drawing
// character (the letter of the terminal's alternate character set, 'q' for a horizontal line)
// or 0 when there is none; Ascii is the plain character used otherwise.
struct Cp437Fallback {
  char ascii;
  char acs;
};
[[nodiscard]] Cp437Fallback Cp437FallbackOf(std::uint8_t ch);

}  // namespace terminal
