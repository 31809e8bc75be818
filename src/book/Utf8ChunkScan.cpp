// The chunk scan built with SSE2 (Utf8ChunkScan.h), and the choice of the build that the
// processor runs best.
#include <array>
#include <cstdint>
#include <cstring>

#include "book/Utf8LineBuilder.h"
#include "text/Utf8Cluster.h"
#include "text/Utf8FormTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "book/Utf8ChunkScan.h"

namespace book {

#if defined(__SSE2__)
namespace {

// For each byte value, the bits set in it and where each of them stands, lowest first.
struct ByteBits {
  std::uint8_t count[256];
  std::uint8_t at[256][8];
};

constexpr ByteBits MakeByteBits() {
  ByteBits bits{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned i = 0; i < 8; ++i) {
      if (b >> i & 1) bits.at[b][bits.count[b]++] = static_cast<std::uint8_t>(i);
    }
  }
  return bits;
}
constexpr ByteBits BitsOfBytes = MakeByteBits();

// SSE2: a group in four registers; every lead byte is looked up in the form table.
struct Sse2 {
  // The bits set in a mask, without the popcnt instruction that the target may lack.
  static unsigned Count(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555);
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<unsigned>((x * 0x0101010101010101) >> 56);
  }

  // Where the set bit of X with N set bits below it stands; None where X has no more than N
  // set bits. Found a byte at a time, not a bit at a time.
  static unsigned NthSetBit(std::uint64_t x, unsigned n, unsigned none) {
    for (unsigned shift = 0; shift < 64; shift += 8) {
      const unsigned byte = x >> shift & 0xFF;
      const unsigned count = BitsOfBytes.count[byte];
      if (n < count) return shift + BitsOfBytes.at[byte][n];
      n -= count;
    }
    return none;
  }

  // Copies the 64 bytes at From to To.
  static void CopyGroup(unsigned char* to, const unsigned char* from) {
    const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i w2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i w3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), w1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), w2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), w3);
  }

  [[gnu::always_inline]] static GroupBits Classify(const unsigned char* p,
                                                   const text::Utf8FormTable*& forms) {
    const __m128i low = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lowestLead = _mm_set1_epi8(static_cast<char>(0xC0));
    // Signed, bytes from 0x80 up are below 0x20 too, and continuation bytes below 0xC0.
    const auto controlBits = [&](__m128i v) -> std::uint64_t {
      const __m128i control = _mm_andnot_si128(v, _mm_cmplt_epi8(v, low));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, tab), control),
                                         _mm_cmpeq_epi8(v, del))) &
          0xFFFF);
    };
    const auto continueBits = [&](__m128i v) -> std::uint64_t {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, lowestLead)));
    };
    const auto tabBits = [&](__m128i v) -> std::uint64_t {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
    };
    const auto highBits = [](__m128i v) -> std::uint64_t {
      return static_cast<unsigned>(_mm_movemask_epi8(v));
    };
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const auto all = [&](auto bits) {
      return bits(v0) | bits(v1) << 16 | bits(v2) << 32 | bits(v3) << 48;
    };
    GroupBits group{};
    group.high = all(highBits);
    group.controls = all(controlBits);
    group.continues = all(continueBits);
    group.tabs = all(tabBits);
    group.breaks = all([](__m128i v) -> std::uint64_t { return BreakBits(v); });
    if ((group.high & ~group.continues) != 0 && !forms) forms = &text::Utf8FormTable::Get();
    return group;
  }
};

}  // namespace

bool Utf8LineBuilder::UseAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return Avx2Usable() && !sse2Only_.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

const unsigned char* Utf8LineBuilder::ScanChunks(LineState& at, const unsigned char* p,
                                                 const unsigned char* end) {
#if defined(__x86_64__) || defined(__i386__)
  if (avx2_) return ScanChunksAvx2(at, p, end);
#endif
  return ScanChunksWith<Sse2>(at, p, end);
}
#endif

}  // namespace book
