// The chunk scan built for processors with AVX2 and BMI2 (Utf8ChunkScan.h): a group in two
// registers, the forms of most lead bytes found for all of them at once by a table lookup in
// the registers (Utf8FormTable::LeadForms), so that only the others are visited one at a time,
// and the bit counts in one instruction each. Chosen at run time (Utf8LineBuilder::Avx2Usable).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "book/Utf8LineBuilder.h"
#include "text/Utf8Cluster.h"
#include "text/Utf8FormTable.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// What follows, and only that, is built for AVX2 and BMI2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif

#include "book/Utf8ChunkScan.h"

namespace book {
namespace {

struct Avx2 {
  static unsigned Count(std::uint64_t x) { return static_cast<unsigned>(__builtin_popcountll(x)); }

  // Where the set bit of X with N set bits below it stands; None where X has no more than N
  // set bits.
  static unsigned NthSetBit(std::uint64_t x, unsigned n, unsigned none) {
    if (n >= 64) return none;
    const std::uint64_t bit = _pdep_u64(std::uint64_t{1} << n, x);
    return bit != 0 ? static_cast<unsigned>(_tzcnt_u64(bit)) : none;
  }

  // Copies the 64 bytes at From to To.
  static void CopyGroup(unsigned char* to, const unsigned char* from) {
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), w0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), w1);
  }

  // Bit I of the result for byte I of X and Y (64 bytes).
  static std::uint64_t Bits(__m256i x, __m256i y) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(y))) << 32;
  }

  // The control bytes of V other than tabs, as 0xFF. Signed, bytes from 0x80 up are below 0x20
  // too.
  static __m256i Controls(__m256i v) {
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i below = _mm256_andnot_si256(v, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v));
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, tab), below),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)));
  }

  // The continuation bytes of V, as 0xFF: signed, they are those below 0xC0.
  static __m256i Continuations(__m256i v) {
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), v);
  }

  static __m256i Breaks(__m256i v) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
  }

  // The form each byte of V would have as a lead byte whose form is known from it alone: by
  // its low four bits in the table of its high four (0xC, 0xD or 0xE, FormsC..FormsE, each
  // LeadForms' 16 bytes in both halves); 0 for the others.
  static __m256i FormOfLead(__m256i v, __m256i formsC, __m256i formsD, __m256i formsE) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lowBits = _mm256_and_si256(v, nibble);
    const __m256i highBits = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
    const __m256i c = _mm256_and_si256(_mm256_shuffle_epi8(formsC, lowBits),
                                       _mm256_cmpeq_epi8(highBits, _mm256_set1_epi8(0xC)));
    const __m256i d = _mm256_and_si256(_mm256_shuffle_epi8(formsD, lowBits),
                                       _mm256_cmpeq_epi8(highBits, _mm256_set1_epi8(0xD)));
    const __m256i e = _mm256_and_si256(_mm256_shuffle_epi8(formsE, lowBits),
                                       _mm256_cmpeq_epi8(highBits, _mm256_set1_epi8(0xE)));
    return _mm256_or_si256(_mm256_or_si256(c, d), e);
  }

  // Bit K of each byte of the forms A and B (64 bytes).
  template <int K>
  static std::uint64_t FormBit(__m256i a, __m256i b) {
    return Bits(_mm256_slli_epi16(a, 7 - K), _mm256_slli_epi16(b, 7 - K));
  }

  static __m256i Table(const std::uint8_t* forms16) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(forms16)));
  }

  [[gnu::always_inline]] static GroupBits Classify(const unsigned char* p,
                                                   const text::Utf8FormTable*& forms) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i tab = _mm256_set1_epi8('\t');
    GroupBits group{};
    group.high = Bits(a, b);
    group.controls = Bits(Controls(a), Controls(b));
    group.continues = Bits(Continuations(a), Continuations(b));
    group.tabs = Bits(_mm256_cmpeq_epi8(a, tab), _mm256_cmpeq_epi8(b, tab));
    group.breaks = Bits(Breaks(a), Breaks(b));
    const std::uint64_t leads = group.high & ~group.continues;
    if (leads == 0) return group;
    if (!forms) forms = &text::Utf8FormTable::Get();
    const std::uint8_t* leadForms = forms->LeadForms();
    const __m256i formsC = Table(leadForms);
    const __m256i formsD = Table(leadForms + 16);
    const __m256i formsE = Table(leadForms + 32);
    const __m256i formA = FormOfLead(a, formsC, formsD, formsE);
    const __m256i formB = FormOfLead(b, formsC, formsD, formsE);
    const __m256i zero = _mm256_setzero_si256();
    const std::uint64_t known =
        ~Bits(_mm256_cmpeq_epi8(formA, zero), _mm256_cmpeq_epi8(formB, zero)) & leads;
    // Every character of two bytes or more continues at the byte after its lead byte.
    group.continueAt1 = ~std::uint64_t{0};
    group.continueAt2 = FormBit<2>(formA, formB);
    group.extraAt1 = FormBit<5>(formA, formB);
    group.extraAt2 = FormBit<6>(formA, formB);
    // The marks, taken where what stands before them and after them is known to let them join
    // the one and not the other: not at the start of the group, not after a tab, and before
    // ASCII or a character of known form (not a mark: a mark before another stops the chunk
    // there, in the form table's scan). The others are left to that scan.
    const std::uint64_t marks = FormBit<4>(formA, formB) & known;
    const std::uint64_t threes = marks & group.continueAt2;
    const std::uint64_t nextAlone = ~group.high | (known & ~marks);
    group.marks =
        ((marks & ~threes & nextAlone >> 2) | (threes & nextAlone >> 3)) & ~(group.tabs << 1 | 1);
    group.known = (known & ~marks) | group.marks;
    return group;
  }
};

}  // namespace

const unsigned char* Utf8LineBuilder::ScanChunksAvx2(LineState& at, const unsigned char* p,
                                                     const unsigned char* end) {
  return ScanChunksWith<Avx2>(at, p, end);
}

}  // namespace book

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace book {

bool Utf8LineBuilder::Avx2Usable() {
  static const bool usable = [] {
    // The processor's features are read at startup, unless a builder is made before that.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }();
  return usable;
}

}  // namespace book
#endif
