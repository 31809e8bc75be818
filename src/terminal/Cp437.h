#pragma once
// Code page 437: the character set of the screen cells. Every byte has a glyph, including the
// control bytes 0x01-0x1F and 0x7F (the IBM graphic symbols), so that no cell is ever sent to a
// terminal as a control character.
#include <cstdint>

#include "dos/Cp437.h"

namespace terminal {

// The code page itself is the system layer's (dos/Cp437.h); the screen uses it as it is.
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
