#pragma once
// UTF-8, strictly: a character is decoded only from its shortest form, and never as a
// surrogate or beyond U+10FFFF. Everything of the project that reads UTF-8 decodes it here;
// what it makes of bytes that are no character is its own choice.
#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// Decodes a valid sequence of two to four bytes at P (Left bytes readable, at least one) into
// C: its bytes; 0 for anything else (ASCII, or not valid UTF-8).
inline std::size_t Utf8DecodeMultiByte(const unsigned char* p, std::size_t left, char32_t& c) {
  const auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  const unsigned char b0 = p[0];
  if (b0 >= 0xC2 && b0 < 0xE0) {
    if (left < 2 || !continues(p[1])) return 0;
    c = static_cast<char32_t>((b0 & 0x1F) << 6 | (p[1] & 0x3F));
    return 2;
  }
  if (b0 >= 0xE0 && b0 < 0xF0) {
    if (left < 3 || !continues(p[1]) || !continues(p[2])) return 0;
    // Neither an overlong form nor a surrogate.
    if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] >= 0xA0)) return 0;
    c = static_cast<char32_t>((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    return 3;
  }
  if (b0 >= 0xF0 && b0 < 0xF5) {
    if (left < 4 || !continues(p[1]) || !continues(p[2]) || !continues(p[3])) return 0;
    // Neither an overlong form nor beyond U+10FFFF.
    if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] >= 0x90)) return 0;
    c = static_cast<char32_t>((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 |
                              (p[3] & 0x3F));
    return 4;
  }
  return 0;
}

// Decodes the character at P (Left bytes readable, at least one) into C: its bytes, 1 to 4;
// 0 when the bytes there are not valid UTF-8.
inline std::size_t Utf8Decode(const unsigned char* p, std::size_t left, char32_t& c) {
  if (p[0] < 0x80) {
    c = p[0];
    return 1;
  }
  return Utf8DecodeMultiByte(p, left, c);
}

// The bytes at P (Left readable, at least one) that a reader taking a whole bad sequence for
// one mark passes over, where Utf8Decode finds no character: a byte that continues a sequence
// alone, else the byte that starts one with the continuation bytes after it, at most as many as
// it announces.
[[nodiscard]] std::size_t Utf8BadSequenceSize(const unsigned char* p, std::size_t left);

// The character at byte I of the UTF-8 text Text (I below its size), moving I past it; a
// sequence that is not valid UTF-8 gives U+FFFD, and I moves past it (Utf8BadSequenceSize).
[[nodiscard]] char32_t NextUtf8Char(std::string_view text, std::size_t& i);

// Appends C to Out as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace dos
