#include "book/TextPlace.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether the bytes after a line may be read in the page it ends in: not where a sanitizer
// or the checked heap watches every byte beyond a block.
#if defined(__SANITIZE_ADDRESS__) || defined(VELOMAR_HEAP_CHECKED)
#define VELOMAR_READ_PAST_LINES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELOMAR_READ_PAST_LINES 0
#endif
#endif
#ifndef VELOMAR_READ_PAST_LINES
#define VELOMAR_READ_PAST_LINES 1
#endif

#include <vector>

#include "dos/Heap.h"
#include "dos/ParallelRun.h"

using namespace containers;

namespace book {

namespace {

// The bytes of Text that are not spaces.
std::size_t NonSpaces(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  std::size_t spaces = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, each group's spaces counted in byte lanes (a compare gives -1 a
  // space) that are summed every 255 groups at the latest, with no bit count: the processors
  // this is built for have no instruction for one.
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i zero = _mm_setzero_si128();
  auto sum = [&](__m128i lanes) {
    const __m128i halves = _mm_sad_epu8(lanes, zero);
    spaces += static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
  };
  while (i + 16 <= size) {
    __m128i lanes = zero;
    for (int groups = 0; groups < 255 && i + 16 <= size; ++groups, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, space));
    }
    sum(lanes);
  }
#if VELOMAR_READ_PAST_LINES
  // The last bytes as one group too, when the sixteen bytes from them lie in the page they
  // start in (which is there): the bytes beyond the text are masked off.
  if (i < size && (reinterpret_cast<std::uintptr_t>(p + i) & 4095) <= 4096 - 16) {
    alignas(16) static constexpr unsigned char Ones[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i inside =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ones + 16 - (size - i)));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    sum(_mm_sub_epi8(zero, _mm_and_si128(_mm_cmpeq_epi8(v, space), inside)));
    i = size;
  }
#endif
#endif
  for (; i < size; ++i) spaces += p[i] == ' ';
  return size - spaces;
}

// Calls Visit(index, text) for the lines of Lines from Begin up to End while it returns true.
// The lines are walked a block of items at a time, without a look-up for each: a long chapter
// is walked when it is wrapped again, while the user waits.
template <class Visit>
void ForEachLine(LargeStringCollection& lines, std::int32_t begin, std::int32_t end, Visit visit) {
  end = std::min(end, lines.Count());
  for (std::int32_t i = begin; i < end;) {
    const std::span<void* const> items = lines.ItemsFrom(i);
    if (items.empty()) return;
    for (void* item : items) {
      if (i == end) return;
      if (!visit(i, dos::StrView(static_cast<const unsigned char*>(item)))) return;
      ++i;
    }
  }
}

// Chapters of fewer lines are walked on the calling thread alone, in one piece.
constexpr std::int32_t ParallelLines = 1 << 16;
constexpr unsigned MaxThreads = 4;
// Many pieces, so that the walk to a place from the start of its piece is short, and the
// counting up to a place stops soon after it (on one processor too).
constexpr unsigned PiecesPerThread = 32;

// The non-space bytes of the lines from Begin to End.
std::uint64_t NonSpacesOf(LargeStringCollection& lines, std::int32_t begin, std::int32_t end) {
  std::uint64_t n = 0;
  ForEachLine(lines, begin, end, [&](std::int32_t, std::string_view text) {
    n += NonSpaces(text);
    return true;
  });
  return n;
}

// The lines before Line without a non-space byte, back to the last that has one.
std::int32_t BlankLinesBefore(LargeStringCollection& lines, std::int32_t line) {
  std::int32_t blank = 0;
  for (std::int32_t i = line - 1; i >= 0; --i, ++blank) {
    void* item = lines.At(i);
    if (NonSpaces(dos::StrView(static_cast<const unsigned char*>(item))) > 0) break;
  }
  return blank;
}

// The lines from Begin to End cut into pieces, a few for each thread that counts them (so that
// a walk from the start of one is short), and the non-space bytes of each piece; one piece for
// a few lines.
struct Pieces {
  std::vector<std::int32_t> starts;  // the first line of each piece, and End last
  std::vector<std::uint64_t> counts;
};

// Enough: the counting stops with the first pieces whose total reaches it, the later pieces
// left out. All pieces are handed out in one parallel run, in their order; one begun once the
// pieces counted reach Enough is skipped, and any skipped piece before the end is counted
// afterwards.
Pieces CountPieces(LargeStringCollection& lines, std::int32_t begin, std::int32_t end,
                   std::uint64_t enough = UINT64_MAX) {
  end = std::min(end, lines.Count());
  begin = std::clamp(begin, 0, std::max(end, 0));
  const unsigned processors = dos::UsableProcessors();
  const unsigned threads = std::min(processors, MaxThreads);
  const unsigned n = end - begin < ParallelLines ? 1 : threads * PiecesPerThread;
  Pieces pieces;
  for (unsigned k = 0; k <= n; ++k)
    pieces.starts.push_back(begin + static_cast<std::int32_t>(std::int64_t{end - begin} * k / n));
  pieces.counts.resize(n);
  std::vector<char> counted(n, 0);
  auto count = [&](std::size_t at) {
    pieces.counts[at] = NonSpacesOf(lines, pieces.starts[at], pieces.starts[at + 1]);
    counted[at] = 1;
  };
  if (n > 1) {
    // On one processor the pieces are counted on the calling thread, in order.
    std::atomic<std::uint64_t> total{0};
    auto job = [&](int k) {
      const auto at = static_cast<std::size_t>(k);
      if (total.load(std::memory_order_relaxed) >= enough) return;
      count(at);
      total.fetch_add(pieces.counts[at], std::memory_order_relaxed);
    };
    (void)dos::RunInParallel(static_cast<int>(n), threads, job);
  }
  std::uint64_t sum = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!counted[k]) count(k);
    sum += pieces.counts[k];
    if (sum >= enough) {
      pieces.counts.resize(k + 1);
      pieces.starts.resize(k + 2);
      break;
    }
  }
  return pieces;
}

}  // namespace

TextPlace PlaceOf(LargeStringCollection& lines, std::int32_t line, std::size_t byte,
                  std::int32_t from) {
  TextPlace place;
  if (lines.Count() == 0) return place;
  line = std::clamp(line, 0, lines.Count() - 1);
  const Pieces pieces = CountPieces(lines, from, line);
  for (std::uint64_t n : pieces.counts) place.before += n;
  void* item = lines.At(line);
  const std::string_view text = dos::StrView(static_cast<const unsigned char*>(item));
  const std::size_t inLine = NonSpaces(text.substr(0, std::min(byte, text.size())));
  place.before += inLine;
  place.blank = inLine > 0 ? 0 : BlankLinesBefore(lines, line);
  return place;
}

LinePlace LineOf(LargeStringCollection& lines, const TextPlace& place, std::int32_t from) {
  LinePlace found{std::max(lines.Count() - 1, 0), 0};
  // The walk starts with the first piece that reaches the place: no line before it can.
  const Pieces pieces = CountPieces(lines, from, lines.Count(), place.before);
  std::uint64_t before = 0;
  std::size_t piece = 0;
  while (piece + 1 < pieces.counts.size() && before + pieces.counts[piece] < place.before)
    before += pieces.counts[piece++];
  const std::int32_t first = pieces.starts[piece];
  std::int32_t blank = BlankLinesBefore(lines, first);
  ForEachLine(lines, first, lines.Count(), [&](std::int32_t i, std::string_view text) {
    const std::size_t n = NonSpaces(text);
    if (before == place.before && (blank >= place.blank || n > 0)) {
      // The place is this line's start, or its first non-space byte.
      found = {i, blank >= place.blank ? 0 : text.find_first_not_of(' ')};
      return false;
    }
    if (before + n > place.before) {
      // Inside the line: at its non-space byte number (place.before - before), from 0.
      std::uint64_t skip = place.before - before;
      std::size_t at = 0;
      while (true) {
        if (text[at] != ' ' && skip-- == 0) break;
        ++at;
      }
      found = {i, at};
      return false;
    }
    before += n;
    blank = n > 0 ? 0 : blank + 1;
    found = {i, text.size()};
    return true;
  });
  return found;
}

}  // namespace book
