#include "terminal/Cp437.h"

#include <array>
#include <string_view>

namespace terminal {

namespace {

// Plain characters for the bytes below 0x20, 0x7F and from 0x80 on.
constexpr std::string_view LowAscii = " oO*****#o#mfdd*><|!PS_|^v><L-^v";
// Indexed by byte - 0x80, so each row must stay exactly 32 characters long; one too few or too
// many shifts every later substitute.
constexpr std::string_view HighAscii =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 0x80-0x9F
    "aiounNao?--%%!<>###|++++++|+++++"   // 0xA0-0xBF
    "++++-++++++++=+++++++++++++#####"   // 0xC0-0xDF
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // 0xE0-0xFF

// VT100 alternate character set letters for the bytes that have a line-drawing equivalent.
constexpr std::array<char, 256> MakeAcsTable() {
  // Starts all zero, and a byte that no call below names keeps 0, the sign for "no line-drawing
  // letter".
  std::array<char, 256> t{};
  const auto set = [&t](std::string_view bytes, char acs) {
    // Where char is signed, a byte such as 0xC4 is negative, so it needs the cast before it can be
    // an index.
    for (char b : bytes) t[static_cast<unsigned char>(b)] = acs;
  };
  set("\xC4\xCD", 'q');                  // horizontal lines
  set("\xB3\xBA", 'x');                  // vertical lines
  set("\xDA\xC9\xD5\xD6", 'l');          // upper left corners
  set("\xBF\xBB\xB8\xB7", 'k');          // upper right
  set("\xC0\xC8\xD4\xD3", 'm');          // lower left
  set("\xD9\xBC\xBE\xBD", 'j');          // lower right
  set("\xC3\xCC\xC6\xC7", 't');          // tee pointing right
  set("\xB4\xB9\xB5\xB6", 'u');          // tee pointing left
  set("\xC1\xCA\xCF\xD0", 'v');          // tee pointing up
  set("\xC2\xCB\xD1\xD2", 'w');          // tee pointing down
  set("\xC5\xCE\xD7\xD8", 'n');          // crossings
  set("\xB0\xB1\xB2", 'a');              // shades
  set("\xDB\xDC\xDD\xDE\xDF\xFE", '0');  // blocks
  set("\x1E\x18", '-');                  // up arrows
  set("\x1F\x19", '.');                  // down arrows
  set("\x11\x1B", ',');                  // left arrows
  set("\x10\x1A", '+');                  // right arrows
  set("\x04", '`');                      // diamond
  set("\x07\xF9\xFA", '~');              // bullets
  set("\xF8", 'f');                      // degree
  set("\xF1", 'g');                      // plus/minus
  set("\xF3", 'y');                      // less or equal
  set("\xF2", 'z');                      // greater or equal
  set("\xE3", '{');                      // pi
  set("\x9C", '}');                      // pound sterling
  return t;
}

constexpr std::array<char, 256> AcsTable = MakeAcsTable();

}  // namespace

// Both answers are looked up independently: 0xC4 gives '-' and 'q', 0xCD gives '=' and also 'q',
// and 'A' gives itself and 0.
Cp437Fallback Cp437FallbackOf(std::uint8_t ch) {
  char ascii = 0;
  if (ch < 0x20) {
    ascii = LowAscii[ch];
  } else if (ch < 0x7F) {
    ascii = static_cast<char>(ch);
  } else if (ch == 0x7F) {
    ascii = '^';
  } else {
    ascii = HighAscii[ch - 0x80];
  }
  return {ascii, AcsTable[ch]};
}

}  // namespace terminal
