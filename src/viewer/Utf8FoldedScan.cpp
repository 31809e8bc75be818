#include "viewer/Utf8FoldedScan.h"

#include <bit>

#include "text/Utf8Cluster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

bool Continues(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Roughly how often byte B occurs in text, to pick the characters whose bytes are rarest for
// the filter: small letters by their share of English text, capitals far less often, the
// bytes of other characters evenly.
double ShareOf(std::uint8_t b) {
  static constexpr double Letters[26] = {8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0,
                                         0.2, 0.8, 4.0, 2.4, 6.7,  7.5, 1.9, 0.1, 6.0,
                                         6.3, 9.1, 2.8, 1.0, 2.4,  0.2, 2.0, 0.1};
  if (b >= 'a' && b <= 'z') return Letters[b - 'a'] / 100 * 0.8;
  if (b >= 'A' && b <= 'Z') return Letters[b - 'A'] / 100 * 0.04;
  if (b == ' ') return 0.16;
  if (b >= 0x80) return 0.005;
  return 0.01;
}

// The UTF-8 form of C in Out; its size.
std::size_t Encode(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | c >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the character at P (before End) into C; its size, or 0 when the byte at P is not
// part of a valid character (it then stands for itself, and matches no character).
std::size_t DecodeAt(const unsigned char* p, const unsigned char* end, char32_t& c) {
  if (*p < 0x80) {
    c = *p;
    return 1;
  }
  return text::Utf8DecodeMultiByte(p, static_cast<std::size_t>(end - p), c);
}

}  // namespace

Utf8FoldedScan::ByteSet Utf8FoldedScan::LastBytes(const Char& c) {
  ByteSet set;
  for (char32_t v : c.variants) {
    unsigned char bytes[4];
    const std::uint8_t last = bytes[Encode(v, bytes) - 1];
    if (!set.Has(last)) set.bytes[set.count++] = last;
  }
  return set;
}

bool Utf8FoldedScan::Folds(const Char& c, char32_t code) {
  for (char32_t v : c.variants)
    if (v == code) return true;
  return false;
}

Utf8FoldedScan::Utf8FoldedScan(std::string_view folded) {
  const auto* p = reinterpret_cast<const unsigned char*>(folded.data());
  const auto* end = p + folded.size();
  while (p < end) {
    char32_t code = 0;
    const std::size_t n = DecodeAt(p, end, code);
    if (n == 0) {
      chars_.clear();
      return;
    }
    Char c;
    c.variants = text::CaseFoldVariants(code);
    if (c.variants.count == 0) {
      // Nothing folds to it: the text is not a folded one, and is found nowhere.
      chars_.clear();
      return;
    }
    for (char32_t v : c.variants) {
      unsigned char bytes[4];
      const auto size = static_cast<std::uint8_t>(Encode(v, bytes));
      c.minSize = std::min(c.minSize, size);
      c.maxSize = std::max(c.maxSize, size);
    }
    chars_.push_back(c);
    p += n;
  }
  if (chars_.empty()) return;
  // The filter: the last bytes of one character, and where the characters after it up to a
  // second one each take the same size whatever their case, the last bytes of that one too,
  // at their fixed distance. The pair (or the single character) whose bytes are rarest.
  std::vector<ByteSet> sets;
  std::vector<double> shares;
  for (const Char& c : chars_) {
    sets.push_back(LastBytes(c));
    double share = 0;
    for (std::size_t k = 0; k < sets.back().count; ++k) share += ShareOf(sets.back().bytes[k]);
    shares.push_back(share);
  }
  double best = 2;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    if (shares[i] < best) {
      best = shares[i];
      anchor_ = i;
      distance_ = 0;
      secondBytes_ = {};
    }
    std::ptrdiff_t distance = 0;
    for (std::size_t j = i + 1; j < chars_.size() && chars_[j].minSize == chars_[j].maxSize; ++j) {
      distance += chars_[j].minSize;
      if (shares[i] * shares[j] < best) {
        best = shares[i] * shares[j];
        anchor_ = i;
        distance_ = distance;
        secondBytes_ = sets[j];
      }
    }
  }
  anchorBytes_ = sets[anchor_];
  for (std::size_t k = 0; k < anchorBytes_.count; ++k) inAnchor_[anchorBytes_.bytes[k]] = true;
  for (std::size_t k = 0; k < secondBytes_.count; ++k) inSecond_[secondBytes_.bytes[k]] = true;
  if (distance_ == 0)
    for (bool& b : inSecond_) b = true;
}

const unsigned char* Utf8FoldedScan::NextCandidatePortable(const unsigned char* begin,
                                                           const unsigned char* end) const {
  if (chars_.empty() || begin == nullptr) return nullptr;
  for (const unsigned char* p = begin; end - p > distance_; ++p)
    if (inAnchor_[*p] && inSecond_[p[distance_]]) return p;
  return nullptr;
}

#if defined(__SSE2__)
namespace {

// A set of N bytes (one to four) as N compares.
template <std::size_t N>
struct Probe {
  __m128i b[N];
  explicit Probe(const std::uint8_t* bytes) {
    for (std::size_t k = 0; k < N; ++k) b[k] = _mm_set1_epi8(static_cast<char>(bytes[k]));
  }
  [[nodiscard]] __m128i In(__m128i v) const {
    __m128i in = _mm_cmpeq_epi8(v, b[0]);
    for (std::size_t k = 1; k < N; ++k) in = _mm_or_si128(in, _mm_cmpeq_epi8(v, b[k]));
    return in;
  }
};

const __m128i* At(const unsigned char* p) {
  return reinterpret_cast<const __m128i*>(p);
}

// The first place from P on, up to where a step of 32 places would read past End, with a byte
// of Anchor there and (Second not null) a byte of Second Distance bytes on; where the steps
// stopped when there is none.
template <std::size_t A, std::size_t B>
const unsigned char* Filter(const unsigned char* p, const unsigned char* end,
                            const std::uint8_t* anchorBytes, const std::uint8_t* secondBytes,
                            std::ptrdiff_t distance, bool& found) {
  const Probe<A> anchor(anchorBytes);
  const Probe<B> second(secondBytes);
  found = false;
  for (; end - p >= 32 + distance; p += 32) {
    __m128i in0 = anchor.In(_mm_loadu_si128(At(p)));
    __m128i in1 = anchor.In(_mm_loadu_si128(At(p + 16)));
    if (distance != 0) {
      in0 = _mm_and_si128(in0, second.In(_mm_loadu_si128(At(p + distance))));
      in1 = _mm_and_si128(in1, second.In(_mm_loadu_si128(At(p + distance + 16))));
    }
    const auto places = static_cast<std::uint32_t>(_mm_movemask_epi8(in0)) |
                        static_cast<std::uint32_t>(_mm_movemask_epi8(in1)) << 16;
    if (places != 0) {
      found = true;
      return p + std::countr_zero(places);
    }
  }
  return p;
}

template <std::size_t A>
const unsigned char* FilterBy(std::size_t b, const unsigned char* p, const unsigned char* end,
                              const std::uint8_t* anchorBytes, const std::uint8_t* secondBytes,
                              std::ptrdiff_t distance, bool& found) {
  switch (b) {
    case 0:
    case 1:
      return Filter<A, 1>(p, end, anchorBytes, secondBytes, distance, found);
    case 2:
      return Filter<A, 2>(p, end, anchorBytes, secondBytes, distance, found);
    case 3:
      return Filter<A, 3>(p, end, anchorBytes, secondBytes, distance, found);
    default:
      return Filter<A, 4>(p, end, anchorBytes, secondBytes, distance, found);
  }
}

}  // namespace
#endif

const unsigned char* Utf8FoldedScan::NextCandidate(const unsigned char* begin,
                                                   const unsigned char* end) const {
#if defined(__SSE2__)
  if (chars_.empty() || begin == nullptr) return nullptr;
  const unsigned char* p = begin;
  if (anchorBytes_.count <= 4 && secondBytes_.count <= 4) {
    bool found = false;
    const std::uint8_t* a = anchorBytes_.bytes;
    const std::uint8_t* b = secondBytes_.bytes;
    const std::size_t nb = secondBytes_.count;
    switch (anchorBytes_.count) {
      case 1:
        p = FilterBy<1>(nb, p, end, a, b, distance_, found);
        break;
      case 2:
        p = FilterBy<2>(nb, p, end, a, b, distance_, found);
        break;
      case 3:
        p = FilterBy<3>(nb, p, end, a, b, distance_, found);
        break;
      default:
        p = FilterBy<4>(nb, p, end, a, b, distance_, found);
        break;
    }
    if (found) return p;
  }
  return NextCandidatePortable(p, end);
#else
  return NextCandidatePortable(begin, end);
#endif
}

bool Utf8FoldedScan::MatchesAt(const unsigned char* lineBegin, const unsigned char* lineEnd,
                               const unsigned char* candidate) const {
  if (chars_.empty() || candidate < lineBegin || candidate >= lineEnd) return false;
  // The character that ends at Candidate. A byte that is no continuation byte always starts
  // a character (or stands alone, not being part of one), so the character's start is the
  // nearest such byte at most three bytes back, and the bytes from there must make one
  // character that ends exactly at Candidate.
  const unsigned char* start = candidate;
  while (start > lineBegin && candidate - start < 3 && Continues(*start)) --start;
  if (Continues(*start)) return false;
  char32_t code = 0;
  std::size_t n = DecodeAt(start, lineEnd, code);
  if (n == 0 || start + n != candidate + 1 || !Folds(chars_[anchor_], code)) return false;
  // The characters after it.
  const unsigned char* p = candidate + 1;
  for (std::size_t k = anchor_ + 1; k < chars_.size(); ++k) {
    if (p == lineEnd) return false;
    n = DecodeAt(p, lineEnd, code);
    if (n == 0 || !Folds(chars_[k], code)) return false;
    p += n;
  }
  // The characters before it, each found back from where the one after it starts.
  p = start;
  for (std::size_t k = anchor_; k-- > 0;) {
    if (p == lineBegin) return false;
    const unsigned char* q = p - 1;
    while (q > lineBegin && p - q < 4 && Continues(*q)) --q;
    n = DecodeAt(q, lineEnd, code);
    if (Continues(*q) || n == 0 || q + n != p || !Folds(chars_[k], code)) return false;
    p = q;
  }
  return true;
}

bool Utf8FoldedScan::FoundIn(std::string_view line) const {
  const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = begin + line.size();
  for (const unsigned char* p = NextCandidate(begin, end); p != nullptr;
       p = NextCandidate(p + 1, end))
    if (MatchesAt(begin, end, p)) return true;
  return false;
}

}  // namespace viewer
