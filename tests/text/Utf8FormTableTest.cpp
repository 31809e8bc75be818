#include "text/Utf8FormTable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "text/Utf8Cluster.h"

using namespace text;

namespace {

// The form of Code as a character of N bytes, straight from the character classes.
std::uint8_t ExpectedForm(std::uint32_t code, unsigned n) {
  if (code >= text::Utf8ClassCount) return 0;
  if ((code >= 0xD800 && code < 0xE000) || code < (n == 2 ? 0x80u : n == 3 ? 0x800u : 0x10000u))
    return 0;
  const unsigned bits = text::Utf8Classes()[code];
  if ((bits & (text::Utf8StandsAlone | text::Utf8JoinsBefore)) != text::Utf8StandsAlone) return 0;
  const unsigned columns = bits & text::Utf8WidthMask;
  const unsigned bytes = (1u << n) - 1;
  const unsigned extra = columns == 0 ? 0 : bytes & ~((1u << columns) - 1);
  return static_cast<std::uint8_t>((bytes & ~1u) | extra << 4);
}

// Code as N bytes of UTF-8 (or of an overlong form, for codes below N's least), followed by
// Filler up to four bytes.
void Encode(std::uint32_t code, unsigned n, unsigned char filler, unsigned char* out) {
  out[0] = out[1] = out[2] = out[3] = filler;
  if (n == 2) {
    out[0] = static_cast<unsigned char>(0xC0 | code >> 6);
  } else if (n == 3) {
    out[0] = static_cast<unsigned char>(0xE0 | code >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  } else {
    out[0] = static_cast<unsigned char>(0xF0 | code >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  }
  out[n - 1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
}

}  // namespace

// Every character of two, three and four bytes, overlong forms and surrogates included, and
// every lead byte beyond: the table's compressed rows give each the form its class makes,
// whatever the bytes after the character are. A table whose rows ran out would give form 0 to
// the characters that got none.
TEST(Utf8FormTableTest, EveryCharacterHasTheFormOfItsClass) {
  const Utf8FormTable& table = Utf8FormTable::Get();
  const std::uint32_t ends[] = {0x800, 0x10000, 0x200000};
  int wrong = 0;
  for (unsigned n = 2; n <= 4; ++n) {
    for (std::uint32_t code = 0; code < ends[n - 2]; ++code) {
      for (unsigned char filler : {0x00, 0xBF}) {
        unsigned char bytes[4];
        Encode(code, n, filler, bytes);
        const std::uint8_t want = code < 0x110000 ? ExpectedForm(code, n) : 0;
        if (table.FormOf(bytes) != want && ++wrong <= 10)
          ADD_FAILURE() << "U+" << std::hex << code << " in " << n << " bytes: form "
                        << int{table.FormOf(bytes)} << ", want " << int{want};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  for (unsigned lead = 0xF8; lead <= 0xFF; ++lead) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(lead), 0x80, 0x80, 0x80};
    EXPECT_EQ(table.FormOf(bytes), 0) << "lead byte " << lead;
  }
}

// A lead byte's own form is that of every character of two or three bytes that begins with it,
// overlong forms included; lead bytes whose characters differ, and those of four bytes, have
// none, unless all of them are marks that join any character that stands alone. Latin letters
// (0xC3), CJK ideographs (0xE6) and the first combining marks (0xCC) share one, so that a scan
// finds them from the lead byte alone.
TEST(Utf8FormTableTest, ALeadByteFormIsTheFormOfAllItsCharacters) {
  const Utf8FormTable& table = Utf8FormTable::Get();
  for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
    const std::uint8_t form = table.LeadForms()[lead - 0xC0];
    if (lead >= 0xF0) {
      EXPECT_EQ(form, 0) << "lead byte " << lead;
      continue;
    }
    const unsigned n = lead >= 0xE0 ? 3 : 2;
    const std::uint32_t first = (lead & (n == 2 ? 0x1Fu : 0x0Fu)) << (6 * (n - 1));
    bool same = true;
    bool marks = true;
    for (std::uint32_t code = first; code < first + (1u << (6 * (n - 1))); ++code) {
      same = same && ExpectedForm(code, n) == ExpectedForm(first, n);
      // A mark that joins any character that stands alone, and that no such character joins.
      marks = marks && code >= (n == 2 ? 0x80u : 0x800u) && (code < 0xD800 || code >= 0xE000) &&
              code != 0x200D && (text::Utf8Classes()[code] & text::Utf8Extends) != 0;
    }
    const std::uint8_t want = same && ExpectedForm(first, n) != 0 ? ExpectedForm(first, n)
                              : marks                             ? Utf8FormTable::MarkForm(n)
                                                                  : 0;
    EXPECT_EQ(form, want) << "lead byte " << lead;
  }
  EXPECT_EQ(table.LeadForms()[0xC3 - 0xC0], 0x22);
  EXPECT_EQ(table.LeadForms()[0xE6 - 0xC0], 0x46);
  // The combining diacritical marks U+0300..U+033F.
  EXPECT_EQ(table.LeadForms()[0xCC - 0xC0], 0x32);
}
