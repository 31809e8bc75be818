#pragma once
// Code page 437: the character set of the programs' text, of the screen cells and of the names
// the programs give to the system (see HostNames.h). Every byte has a glyph, including the
// control bytes 0x01-0x1F and 0x7F (the IBM graphic symbols).
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The Unicode character shown for a byte. Byte 0 shows as a blank.
[[nodiscard]] char32_t Cp437ToUnicode(std::uint8_t ch);

// The byte whose glyph is C (the inverse of Cp437ToUnicode; U+0020 gives 0x20), or -1 when
// code page 437 has no such glyph.
[[nodiscard]] int Cp437FromUnicode(char32_t c);

// UTF-8 text of CP437 bytes, and back (characters without a glyph, and sequences that are not
// valid UTF-8, become '?').
[[nodiscard]] std::string Cp437ToUtf8(std::string_view text);
[[nodiscard]] std::string Utf8ToCp437(std::string_view text);

// The CP437 bytes of the UTF-8 text Text in Out; false when a character has no glyph there (or
// is not valid UTF-8), so that the text cannot occur in CP437 text.
[[nodiscard]] bool Utf8ToCp437Exactly(std::string_view text, std::string& out);

}  // namespace dos
