#pragma once
// What the quick scan of UTF-8 text needs to know of a character that begins with a byte from
// 0xC0 up, found from its bytes in three table steps instead of decoding it.
#include <bit>
#include <cstdint>
#include <cstring>

namespace text {

// The form of a character that is a cluster of its own unless the next character joins it
// (Utf8StandsAlone without Utf8JoinsBefore), below Utf8ClassCount:
// its continuation bytes as bits after its lead byte's, in the low four bits (bit 0 clear), and
// its bytes beyond its columns in the high four. Any other character, and a sequence that is
// not valid UTF-8 (an overlong form, a surrogate, a byte that begins no character), has form
// 0. Only the low six bits of the bytes after the lead byte count: whether they are
// continuation bytes is for the caller to check.
class Utf8FormTable {
 public:
  // The table, made from Utf8Classes on first use, once for all threads.
  static const Utf8FormTable& Get();

  // The form of the character whose lead byte (0xC0 up) is at P, with three bytes readable
  // after it.
  [[nodiscard]] std::uint8_t FormOf(const unsigned char* p) const {
    // The lead byte and the second byte pick the 64 characters that share them (for a
    // character of two bytes, only itself); the third byte, and for four bytes the fourth,
    // pick within them. Rows that do not depend on a byte are the same for all its values.
    std::uint16_t word;
    std::memcpy(&word, p, 2);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap16(word);
    const unsigned second = first_[word & 0x3F3Fu];
    const unsigned third = second_[second | (p[2] & 0x3Fu)];
    return forms_[third | (p[3] & 0x3Fu)];
  }

  // For each lead byte from 0xC0 to 0xFF, the form that every character of two or three bytes
  // beginning with it has, whatever its other bytes are (Utf8FormTable::FormOf of all of them);
  // else, where every one of them is a mark that joins any character that stands alone before
  // it (IsJoiningMark), MarkForm; else 0, and for the lead bytes of four bytes. A scan may so
  // take the form of most characters from their lead byte, for many lead bytes at once.
  [[nodiscard]] const std::uint8_t* LeadForms() const { return leadForms_; }

  // The form of a mark of N bytes among the lead bytes' forms: its continuation bytes, and all
  // its bytes beyond its columns (which no form of FormOf has: bit 4, its lead byte).
  static constexpr std::uint8_t MarkForm(unsigned n) {
    return static_cast<std::uint8_t>((((1u << n) - 1) & ~1u) | ((1u << n) - 1) << 4);
  }
  // Whether Code, as a character of N bytes, is valid and joins any character that stands alone
  // before it (Utf8Extends) without a character that stands alone joining it in turn: every
  // such character but the zero width joiner, which an emoji after it joins.
  static bool IsJoiningMark(const std::uint8_t* classes, std::uint32_t code, unsigned n);

  // The rows a step can hold, each found by where it starts (its number times 64, which fits
  // the 16 bits of an entry). Far more than the character classes need; were they to need more,
  // the characters that did not get a row would have form 0, and be taken by the cluster
  // rules.
  static constexpr unsigned MaxRows = 1024;

 private:
  Utf8FormTable() = default;
  void Make();

  // By the lead byte and the second, each with its two high bits dropped (which leaves the two
  // bytes as a 16-bit word masked, unused entries between): a row of Second.
  std::uint16_t first_[64 * 256];
  std::uint16_t second_[MaxRows * 64];  // by the third byte: a row of Forms
  std::uint8_t forms_[MaxRows * 64];    // by the fourth byte: the form
  std::uint8_t leadForms_[64];
};

}  // namespace text
