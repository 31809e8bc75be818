/*
 * Converts between bytes of code page 437 and Unicode, by two constant glyph tables with the ASCII
 * range between them. The way back searches a sorted table that is built at compile time from
 * those same tables, so a change to a glyph reaches both directions. The text functions pass one
 * character at a time through these lookups. Each byte but 0 survives the trip to UTF-8 and back;
 * byte 0 returns as a blank, 0x20.
 */
#include "dos/Cp437.h"

#include <algorithm>
#include <array>

#include "dos/Utf8Char.h"

namespace dos {

namespace {

// 0x00-0x1F: the IBM graphic symbols of the control bytes.
constexpr std::array<char16_t, 32> LowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t House = 0x2302;  // 0x7F

// 0x80-0xFF: the Unicode consortium's mapping of code page 437.
constexpr std::array<char16_t, 128> HighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) {
  if (ch < 0x20) return LowGlyphs[ch];
  if (ch < 0x7F) return ch;
  if (ch == 0x7F) return House;
  // 0x80 is the first entry and 0xFF the last, number 127; byte 0x82 takes entry 2, U+00E9.
  return HighGlyphs[ch - 0x80];
}

namespace {

struct GlyphByte {
  char16_t glyph;
  std::uint8_t byte;
};

// The bytes beyond ASCII by their glyphs, in the order of the glyphs (byte 0, a blank, is the
// space's, which is ASCII).
constexpr std::array<GlyphByte, 160> GlyphBytes = [] {
  // Bytes 0x01-0x1F, 0x7F and 0x80-0xFF make 31 + 1 + 128 = 160 entries and fill the table
  // exactly. A spare entry would stay zero at the end and break the order the search relies on.
  std::array<GlyphByte, 160> table{};
  std::size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    const char16_t glyph = b < 0x20    ? LowGlyphs[static_cast<std::size_t>(b)]
                           : b == 0x7F ? House
                                       : HighGlyphs[static_cast<std::size_t>(b - 0x80)];
    const GlyphByte entry{glyph, static_cast<std::uint8_t>(b)};
    std::size_t i = n++;
    // An insertion sort: larger glyphs move up one place until the gap is where the new entry
    // belongs. Byte 7 (0x2022), for one, goes in front of bytes 1 to 6, whose glyphs are all
    // larger.
    for (; i > 0 && table[i - 1].glyph > entry.glyph; --i) table[i] = table[i - 1];
    table[i] = entry;
  }
  return table;
}();

}  // namespace

int Cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  if (c > 0xFFFF) return -1;
  const auto* it = std::lower_bound(
      GlyphBytes.begin(), GlyphBytes.end(), c,
      [](const GlyphByte& e, char32_t glyph) { return static_cast<char32_t>(e.glyph) < glyph; });
  // lower_bound gives the first glyph not below C, which may be a different one or the end of the
  // table, so both are tested.
  return it != GlyphBytes.end() && it->glyph == c ? it->byte : -1;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = NextUtf8Char(text, i);
    // Codes below 0x20 are not in the glyph table and are kept as control bytes. A line feed
    // therefore gives byte 10, as does U+25D9, the glyph of byte 10.
    const int b = c < 0x20 ? static_cast<int>(c) : Cp437FromUnicode(c);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

bool Utf8ToCp437Exactly(std::string_view text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = NextUtf8Char(text, i);
    const int b = c < 0x20 ? static_cast<int>(c) : Cp437FromUnicode(c);
    // Out then holds the part converted so far, so the result must be tested before Out is used.
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace dos
