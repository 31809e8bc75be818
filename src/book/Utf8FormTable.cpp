#include "book/Utf8FormTable.h"

#include <cstring>

#include "objects/Utf8Cluster.h"

namespace book {

namespace {

constexpr unsigned Unmade = 0xFFFF;

// The size of a character that begins with Lead.
constexpr unsigned SizeOf(unsigned lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

const Utf8FormTable& Utf8FormTable::Get() {
  // Chapters may load on several threads: the first use makes it once for all of them.
  static const Utf8FormTable* const table = [] {
    static Utf8FormTable made;
    made.Make();
    return &made;
  }();
  return *table;
}

void Utf8FormTable::Make() {
  const std::uint8_t* classes = objects::Utf8Classes();
  // The form of Code as a character of N bytes.
  const auto formOf = [classes](std::uint32_t code, unsigned n) -> std::uint8_t {
    // Below its least code a character is an overlong form.
    const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (code < least || code >= objects::Utf8ClassCount) return 0;
    const unsigned bits = classes[code];
    if ((bits & (objects::Utf8StandsAlone | objects::Utf8JoinsBefore)) != objects::Utf8StandsAlone)
      return 0;
    const unsigned columns = bits & objects::Utf8WidthMask;
    const unsigned bytes = (1u << n) - 1;
    const unsigned extra = columns == 0 ? 0 : bytes & ~((1u << columns) - 1);
    return static_cast<std::uint8_t>((bytes & ~1u) | extra << 4);
  };
  unsigned formRows = 0;
  unsigned secondRows = 0;
  // The rows that are the same for any value of their byte, by form.
  std::uint16_t sameForms[256];
  std::uint16_t sameSecond[256];
  for (unsigned f = 0; f < 256; ++f) sameForms[f] = sameSecond[f] = Unmade;
  const auto formsAll = [&](std::uint8_t form) -> std::uint16_t {
    if (sameForms[form] == Unmade) {
      sameForms[form] = static_cast<std::uint16_t>(formRows++);
      std::memset(forms_ + sameForms[form] * 64, form, 64);
    }
    return sameForms[form];
  };
  const auto secondAll = [&](std::uint8_t form) -> std::uint16_t {
    if (sameSecond[form] == Unmade) {
      const std::uint16_t row = formsAll(form);
      sameSecond[form] = static_cast<std::uint16_t>(secondRows++);
      for (unsigned i = 0; i < 64; ++i) second_[sameSecond[form] * 64 + i] = row;
    }
    return sameSecond[form];
  };
  // The row of Forms for the 64 four-byte characters from Base.
  const auto formsRow = [&](std::uint32_t base) -> std::uint16_t {
    std::uint8_t forms[64];
    bool same = true;
    for (unsigned i = 0; i < 64; ++i) {
      forms[i] = formOf(base + i, 4);
      same = same && forms[i] == forms[0];
    }
    if (same) return formsAll(forms[0]);
    const auto row = static_cast<std::uint16_t>(formRows++);
    std::memcpy(forms_ + row * 64, forms, 64);
    return row;
  };
  for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
    const unsigned n = SizeOf(lead);
    for (unsigned next = 0; next < 64; ++next) {
      std::uint16_t& first = first_[next << 8 | (lead & 0x3F)];
      const std::uint32_t base =
          n == 3 ? (lead & 0x0F) << 12 | next << 6 : (lead & 0x07) << 18 | next << 12;
      if (lead >= 0xF5 || (n == 4 && (base >= objects::Utf8ClassCount || base < 0x10000))) {
        // Bytes from 0xF5 up begin no character; four-byte characters outside the table, or
        // overlong, take none of these forms.
        first = secondAll(0);
      } else if (n == 2) {
        first = secondAll(formOf((lead & 0x1F) << 6 | next, 2));
      } else {
        // A row of Second for the 64 characters (three bytes) or blocks of 64 (four bytes)
        // from Base, shared where one form holds for all of them.
        std::uint16_t row[64];
        bool same = true;
        for (unsigned i = 0; i < 64; ++i) {
          row[i] = n == 3 ? formsAll(formOf(base + i, 3)) : formsRow(base + (i << 6));
          same = same && row[i] == row[0];
        }
        if (same && row[0] == formsAll(forms_[row[0] * 64])) {
          first = secondAll(forms_[row[0] * 64]);
        } else {
          first = static_cast<std::uint16_t>(secondRows++);
          std::memcpy(second_ + first * 64, row, sizeof row);
        }
      }
    }
  }
}

}  // namespace book
