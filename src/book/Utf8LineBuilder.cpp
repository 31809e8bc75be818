#include "book/Utf8LineBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "book/WrapStep.h"
#include "text/Utf8Cluster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace book {

// The one wrap step, on the line's state: the columns of the part stored go with it.
void Utf8LineBuilder::Wrap(LineState& at) {
  const bool broken = at.breakEnd != 0;
  at.length = WrapStep(store_, line_, at.length, at.breakEnd);
  at.columns = broken ? at.columns - at.breakColumns : 0;
  at.breakEnd = at.breakColumns = 0;
}

inline void Utf8LineBuilder::Put(LineState& at, const unsigned char* p, unsigned size,
                                 unsigned width, bool isBreak) {
  const unsigned limit = width_;
  if (at.columns + width > limit || at.length + size > MaxLineBytes) [[unlikely]] {
    while (at.length > 0 && (at.columns + width > limit || at.length + size > MaxLineBytes))
      Wrap(at);
  }
  // Most clusters are one character of up to four bytes: copied as four.
  if (size <= 4) [[likely]] {
    std::memcpy(line_ + at.length, p, 4);
  } else {
    std::memcpy(line_ + at.length, p, size);
  }
  at.length += size;
  at.columns += width;
  at.sourceColumn += width;
  if (isBreak) {
    at.breakEnd = at.length;
    at.breakColumns = at.columns;
  }
  if (at.columns >= limit || at.length >= MaxLineBytes) [[unlikely]]
    Wrap(at);
}

inline void Utf8LineBuilder::PutPlain(LineState& at, const unsigned char* p,
                                      const unsigned char* end) {
  const unsigned limit = width_;
  while (p != end) {
    // As many bytes as fit before the line is full; a byte is a column.
    const unsigned length = at.length;
    const unsigned columns = at.columns;
    const unsigned room = std::min(limit - columns, MaxLineBytes - length);
    const unsigned take = std::min(room, static_cast<unsigned>(end - p));
    unsigned lastBreak = 0;  // bytes of the taken part up to its last break; 0: none
#if defined(__SSE2__)
    unsigned char* line = line_ + length;
    for (unsigned i = 0; i < take; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), v);
      unsigned breaks = BreakBits(v);
      if (take - i < 16) breaks &= (1u << (take - i)) - 1;
      if (breaks) lastBreak = i + 32 - static_cast<unsigned>(__builtin_clz(breaks));
    }
#else
    std::memcpy(line_ + length, p, take);
    for (unsigned i = take; i > 0; --i) {
      if (IsBreak(p[i - 1])) {
        lastBreak = i;
        break;
      }
    }
#endif
    if (lastBreak) {
      at.breakEnd = length + lastBreak;
      at.breakColumns = columns + lastBreak;
    }
    at.length = length + take;
    at.columns = columns + take;
    at.sourceColumn += take;
    p += take;
    if (at.columns >= limit || at.length >= MaxLineBytes) Wrap(at);
  }
}

void Utf8LineBuilder::PutTab(LineState& at, unsigned spaces) {
  // The spaces as a run of plain bytes, with room to read beyond it.
  static constexpr char TabSpaces[TabStop + Slack + 1] = "                        ";
  const auto* tabSpaces = reinterpret_cast<const unsigned char*>(TabSpaces);
  PutPlain(at, tabSpaces, tabSpaces + spaces);
}

#if defined(__SSE2__)
inline std::size_t Utf8LineBuilder::PutShortRun(LineState& at, const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned other = NotPlainBits(v);
  if (other == 0) return 0;
  const unsigned run = static_cast<unsigned>(__builtin_ctz(other));
  const unsigned take = run - 1;
  if (take == 0) return run;
  if (at.columns + take >= width_ || at.length + take >= MaxLineBytes) {
    PutPlain(at, p, p + take);
    return run;
  }
  // The bytes fit without filling the line: stored as one group, those beyond Take past the
  // line's end.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + at.length), v);
  const unsigned breaks = BreakBits(v) & ((1u << take) - 1);
  if (breaks) {
    const unsigned lastBreak = 32 - static_cast<unsigned>(__builtin_clz(breaks));
    at.breakEnd = at.length + lastBreak;
    at.breakColumns = at.columns + lastBreak;
  }
  at.length += take;
  at.columns += take;
  at.sourceColumn += take;
  return run;
}
#endif

namespace {

std::string_view Rest(const unsigned char* p, const unsigned char* end) {
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)};
}

// The length of the run of plain bytes at P, at most up to End.
std::size_t PlainRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
#if defined(__SSE2__)
  while (end - q >= 16) {
    const unsigned other = NotPlainBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
    if (other != 0)
      return static_cast<std::size_t>(q - p) + static_cast<unsigned>(__builtin_ctz(other));
    q += 16;
  }
#endif
  while (q != end && IsPlain(*q)) ++q;
  return static_cast<std::size_t>(q - p);
}

}  // namespace

// All but the last byte of a run of plain bytes are clusters of their own: they go on the line.
inline std::size_t Utf8LineBuilder::PutPlainRun(LineState& at, const unsigned char* p,
                                                const unsigned char* end) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    if (const std::size_t run = PutShortRun(at, p)) return run;
  }
#endif
  const std::size_t run = PlainRun(p, end);
  if (run > 1) PutPlain(at, p, p + run - 1);
  return run;
}

// The character scan: a character at a time, each one decoded once and looked up in the
// character classes; text::NextUtf8Cluster only for a cluster that is not one character that
// stands alone, with or without one mark. Runs of plain bytes and of characters that stand
// alone go to the quick scans.
const unsigned char* Utf8LineBuilder::Scan(const unsigned char* p, const unsigned char* end,
                                           bool last) {
  const unsigned char* safeEnd =
      last ? end : (static_cast<std::size_t>(end - p) > KeepBack ? end - KeepBack : p);
  // The character classes, once a byte that is not ASCII comes.
  const std::uint8_t* classes = nullptr;
  // The last character read when it is a cluster of its own unless the next character joins
  // it: it goes on the line once the next character is known, so that each character is
  // decoded once.
  const unsigned char* pending = nullptr;
  unsigned pendingSize = 0;
  unsigned pendingWidth = 0;
  LineState at = at_;
  const auto putPending = [&] {
    Put(at, pending, pendingSize, pendingWidth, IsBreak(*pending));
    pending = nullptr;
  };
  // The pending character begins a cluster longer than itself: the cluster goes on the line,
  // and the scan goes on after it.
  const auto putPendingCluster = [&] {
    const text::Utf8Cluster cluster = text::NextUtf8Cluster(Rest(pending, end));
    Put(at, pending, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width),
        IsBreak(*pending));
    p = pending + cluster.size;
    pending = nullptr;
  };
#if defined(__SSE2__)
  // Whether the ASCII scan took any of the text at P (and moved P past it); it is tried where
  // the next 32 bytes are all ASCII: for less it does not pay.
  const auto tookAscii = [&] {
    if (end - p <= 32 ||
        _mm_movemask_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))))
      return false;
    const unsigned char* q = ScanAscii(at, p, end);
    const bool took = q != p;
    p = q;
    return took;
  };
  // Whether the chunk scan took any of the text at P (and moved P past it).
  const auto tookChunks = [&] {
    if (end - p < ChunkRead) return false;
    const unsigned char* q = ScanChunks(at, p, end);
    const bool took = q != p;
    p = q;
    return took;
  };
#endif
  while (p < safeEnd) {
    const unsigned char c = *p;
    if (IsPlain(c)) {
      if (pending) putPending();
      afterCr_ = false;
#if defined(__SSE2__)
      if (tookAscii() || tookChunks()) continue;
#endif
      p += PutPlainRun(at, p, end);
      pending = p - 1;
      pendingSize = pendingWidth = 1;
      continue;
    }
    if (c >= 0x80) {
      if (!classes) classes = text::Utf8Classes();
      char32_t code = 0;
      const std::size_t n = text::Utf8DecodeMultiByte(p, static_cast<std::size_t>(end - p), code);
      if (n != 0 && code >= text::Utf8ClassCount && pending) {
        // A character beyond the table may still be a mark that joins the pending one.
        putPendingCluster();
        continue;
      }
      if (n != 0 && code < text::Utf8ClassCount) {
        const unsigned bits = classes[code];
        if (bits & text::Utf8JoinsBefore) {
          if (pending && (bits & text::Utf8Extends) && p + n < end && p[n] < 0x80) {
            // A mark after a character that stands alone, with ASCII next: the two are the
            // cluster.
            Put(at, pending, pendingSize + static_cast<unsigned>(n), pendingWidth,
                IsBreak(*pending));
            pending = nullptr;
            p += n;
            continue;
          }
          if (pending) {
            putPendingCluster();
            continue;
          }
        } else if (bits & text::Utf8StandsAlone) {
          if (pending) putPending();
          afterCr_ = false;
#if defined(__SSE2__)
          if (tookChunks()) continue;
#endif
          pending = p;
          pendingSize = static_cast<unsigned>(n);
          pendingWidth = bits & text::Utf8WidthMask;
          p += n;
          continue;
        }
      }
    }
    if (pending) putPending();
    if (c == '\r' || c == '\n') {
      if (c == '\r' || !afterCr_) EndLine(at);
      afterCr_ = c == '\r';
      at.sourceColumn = 0;
      ++p;
      continue;
    }
    afterCr_ = false;
    if (c == '\t') {
      PutTab(at, TabStop - at.sourceColumn % TabStop);
      ++p;
      continue;
    }
    const text::Utf8Cluster cluster = text::NextUtf8Cluster(Rest(p, end));
    Put(at, p, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width),
        IsBreak(c));
    p += cluster.size;
  }
  if (pending) {
    // Whether the next character joins it is known once the next block is read.
    if (!last)
      p = pending;
    else
      putPending();
  }
  at_ = at;
  return p;
}

}  // namespace book
