#include "book/Utf8LineBuilder.h"

#include <algorithm>
#include <cstring>

#include "book/WrapStep.h"

namespace book {

#if defined(__SSE2__)
// In ASCII a byte is a cluster and a column, and a tab's spaces are bytes of their own, so a line
// is built as DOS text's is: each group of 16 bytes is stored whole, the bytes up to the first
// that stops the scan or up to the end of the line taken, and the byte that stopped it dealt
// with on its own. Only bytes are counted: while the scan runs, the line's columns, the columns
// up to its last break and its column in the file's own line differ from the bytes they stand
// for by amounts that change only where a line is wrapped.
const unsigned char* Utf8LineBuilder::ScanAscii(LineState& at, const unsigned char* p,
                                                const unsigned char* end) {
  const int limit = static_cast<int>(width_);
  unsigned char* const line = line_;
  // The state in plain locals, so that it stays in registers.
  unsigned length = 0;
  unsigned breakEnd = 0;
  int columnsOff = 0;      // the line's columns less its length
  int breakOff = 0;        // the columns up to its last break less the bytes; 0 without a break
  unsigned sourceOff = 0;  // the column in the file's line less the length, modulo 2^32
  unsigned full = 0;       // the length at which the line is full
  const auto setFull = [&] {
    full = static_cast<unsigned>(std::min(limit - columnsOff, static_cast<int>(MaxLineBytes)));
  };
  const auto load = [&] {
    length = at.length;
    breakEnd = at.breakEnd;
    columnsOff = static_cast<int>(at.columns) - static_cast<int>(at.length);
    breakOff = static_cast<int>(at.breakColumns) - static_cast<int>(at.breakEnd);
    sourceOff = at.sourceColumn - at.length;
    setFull();
  };
  const auto save = [&] {
    at = {length, static_cast<unsigned>(static_cast<int>(length) + columnsOff), breakEnd,
          static_cast<unsigned>(static_cast<int>(breakEnd) + breakOff), length + sourceOff};
  };
  load();
  // Bit I tells that byte I of the group V at Q stops the scan: a byte that is not plain, or a
  // plain byte before one that is not ASCII (whose high bit is set), which may join it. The
  // byte after the group must be known.
  const auto stopBits = [](__m128i v, const unsigned char* q) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(NotPlain(v), next)));
  };
  while (end - p > 16) {
    // First whole groups, while they fit in the line.
    while (full - length >= 16 && end - p > 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (const unsigned stops = stopBits(v, p)) [[unlikely]] {
        // A tab after plain bytes, whose spaces leave the line short of full, goes on the line
        // here with them, as spaces, the last one a break.
        const unsigned tab = static_cast<unsigned>(__builtin_ctz(stops));
        if (p[tab] != '\t') break;
        const unsigned spaces = TabStop - (sourceOff + length + tab) % TabStop;
        if (length + tab + spaces >= full) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
        std::memset(line + length + tab, ' ', TabStop);
        length += tab + spaces;
        breakEnd = length;
        breakOff = columnsOff;
        p += tab + 1;
        continue;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
      if (const unsigned breaks = BreakBits(v)) {
        breakEnd = length + 32 - static_cast<unsigned>(__builtin_clz(breaks));
        breakOff = columnsOff;
      }
      length += 16;
      p += 16;
    }
    if (length < full) {
      if (end - p <= 16) break;
      // Then one group up to the first byte that stops the scan, and no further than the
      // line's end. The group is stored whole; the bytes beyond those taken lie past the end.
      const unsigned room = std::min(16u, full - length);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned stops = stopBits(v, p) & ((2u << (room - 1)) - 1);
      const unsigned take = stops ? static_cast<unsigned>(__builtin_ctz(stops)) : room;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
      if (const unsigned breaks = take > 0 ? BreakBits(v) & ((2u << (take - 1)) - 1) : 0) {
        breakEnd = length + 32 - static_cast<unsigned>(__builtin_clz(breaks));
        breakOff = columnsOff;
      }
      length += take;
      p += take;
      if (stops) {
        // The bytes taken stopped short of the line's end, so no wrap is due.
        const unsigned char c = *p;
        if (c == '\r' || c == '\n') {
          store_.Add(line, length);
          length = breakEnd = 0;
          columnsOff = breakOff = 0;
          sourceOff = 0;
          setFull();
          // The byte after is known: an LF after a CR ends no other line.
          p += c == '\r' && p[1] == '\n' ? 2 : 1;
        } else if (c == '\t') {
          const unsigned spaces = TabStop - (sourceOff + length) % TabStop;
          if (length + spaces < full) {
            std::memset(line + length, ' ', TabStop);
            length += spaces;
            breakEnd = length;
            breakOff = columnsOff;
          } else {
            // The spaces fill the line: put as plain bytes, which wraps it.
            save();
            PutTab(at, spaces);
            load();
          }
          ++p;
        } else {
          // A control byte, a byte that is not ASCII or the plain byte before one.
          break;
        }
        continue;
      }
    }
    if (length != full) continue;
    // The line is full: the wrap step, on the locals. The bytes stored leave the source
    // column's offset, and the columns up to the break leave the columns' offset.
    const unsigned rest = WrapStep(store_, line, length, breakEnd);
    sourceOff += length - rest;
    columnsOff = breakEnd != 0 ? columnsOff - breakOff : 0;
    length = rest;
    breakEnd = 0;
    breakOff = 0;
    setFull();
  }
  save();
  return p;
}
#endif

}  // namespace book
