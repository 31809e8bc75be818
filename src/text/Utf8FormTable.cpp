#include "text/Utf8FormTable.h"

#include <cstring>

#include "text/Utf8Cluster.h"

namespace text {

namespace {

constexpr unsigned Unmade = 0xFFFFFFFF;

// The size of a character that begins with Lead.
constexpr unsigned SizeOf(unsigned lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

bool Utf8FormTable::IsJoiningMark(const std::uint8_t* classes, std::uint32_t code, unsigned n) {
  const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (code < least || code >= Utf8ClassCount || (code >= 0xD800 && code < 0xE000) || code == 0x200D)
    return false;
  return (classes[code] & Utf8Extends) != 0;
}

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
  const std::uint8_t* classes = Utf8Classes();
  // The form of Code as a character of N bytes.
  const auto formOf = [classes](std::uint32_t code, unsigned n) -> std::uint8_t {
    // Below its least code a character is an overlong form.
    const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (code < least || code >= Utf8ClassCount) return 0;
    const unsigned bits = classes[code];
    if ((bits & (Utf8StandsAlone | Utf8JoinsBefore)) != Utf8StandsAlone) return 0;
    const unsigned columns = bits & Utf8WidthMask;
    const unsigned bytes = (1u << n) - 1;
    const unsigned extra = columns == 0 ? 0 : bytes & ~((1u << columns) - 1);
    return static_cast<std::uint8_t>((bytes & ~1u) | extra << 4);
  };
  unsigned formRows = 0;
  unsigned secondRows = 0;
  // Where a new row of each step starts; Unmade once the step is full.
  const auto newFormsRow = [&]() -> unsigned {
    return formRows < MaxRows ? formRows++ * 64 : Unmade;
  };
  const auto newSecondRow = [&]() -> unsigned {
    return secondRows < MaxRows ? secondRows++ * 64 : Unmade;
  };
  // The rows that are the same for any value of their byte, by form. The rows of form 0 come
  // first, so that they are there when a step is full.
  unsigned sameForms[256];
  unsigned sameSecond[256];
  for (unsigned f = 0; f < 256; ++f) sameForms[f] = sameSecond[f] = Unmade;
  const auto formsAll = [&](std::uint8_t form) -> unsigned {
    if (sameForms[form] == Unmade) {
      const unsigned row = newFormsRow();
      if (row == Unmade) return sameForms[0];
      std::memset(forms_ + row, form, 64);
      sameForms[form] = row;
    }
    return sameForms[form];
  };
  const auto secondAll = [&](std::uint8_t form) -> unsigned {
    if (sameSecond[form] == Unmade) {
      const unsigned forms = formsAll(form);
      const unsigned row = newSecondRow();
      if (row == Unmade) return sameSecond[0];
      for (unsigned i = 0; i < 64; ++i) second_[row + i] = static_cast<std::uint16_t>(forms);
      sameSecond[form] = row;
    }
    return sameSecond[form];
  };
  secondAll(0);
  // The row of Forms for the 64 four-byte characters from Base.
  const auto formsRow = [&](std::uint32_t base) -> unsigned {
    std::uint8_t forms[64];
    bool same = true;
    for (unsigned i = 0; i < 64; ++i) {
      forms[i] = formOf(base + i, 4);
      same = same && forms[i] == forms[0];
    }
    if (same) return formsAll(forms[0]);
    const unsigned row = newFormsRow();
    if (row == Unmade) return sameForms[0];
    std::memcpy(forms_ + row, forms, 64);
    return row;
  };
  for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
    const unsigned n = SizeOf(lead);
    for (unsigned next = 0; next < 64; ++next) {
      unsigned first = 0;
      const std::uint32_t base =
          n == 3 ? (lead & 0x0F) << 12 | next << 6 : (lead & 0x07) << 18 | next << 12;
      if (lead >= 0xF5 || (n == 4 && (base >= Utf8ClassCount || base < 0x10000))) {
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
          row[i] = static_cast<std::uint16_t>(n == 3 ? formsAll(formOf(base + i, 3))
                                                     : formsRow(base + (i << 6)));
          same = same && row[i] == row[0];
        }
        if (same && row[0] == formsAll(forms_[row[0]])) {
          first = secondAll(forms_[row[0]]);
        } else {
          first = newSecondRow();
          if (first == Unmade)
            first = sameSecond[0];
          else
            std::memcpy(second_ + first, row, sizeof row);
        }
      }
      first_[next << 8 | (lead & 0x3F)] = static_cast<std::uint16_t>(first);
    }
  }
  // The forms shared by all characters of a lead byte: a character of two bytes depends on its
  // second byte only, one of three on its second and third (the rows of the last step are the
  // same for every fourth byte). Or else, where all of them are marks that join any character
  // that stands alone, the form of a mark.
  for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
    const unsigned n = SizeOf(lead);
    std::uint8_t shared = 0;
    if (n < 4) {
      const unsigned char first[4] = {static_cast<unsigned char>(lead), 0x80, 0x80, 0x80};
      shared = FormOf(first);
      for (unsigned second = 0x80; second < 0xC0 && shared != 0; ++second) {
        for (unsigned third = 0x80; third < (n == 3 ? 0xC0u : 0x81u); ++third) {
          const unsigned char bytes[4] = {static_cast<unsigned char>(lead),
                                          static_cast<unsigned char>(second),
                                          static_cast<unsigned char>(third), 0x80};
          if (FormOf(bytes) != shared) {
            shared = 0;
            break;
          }
        }
      }
      if (shared == 0) {
        const std::uint32_t base = (lead & (n == 2 ? 0x1Fu : 0x0Fu)) << (6 * (n - 1));
        bool marks = true;
        for (std::uint32_t code = base; code < base + (1u << (6 * (n - 1))) && marks; ++code)
          marks = IsJoiningMark(classes, code, n);
        if (marks) shared = MarkForm(n);
      }
    }
    leadForms_[lead - 0xC0] = shared;
  }
}

}  // namespace text
