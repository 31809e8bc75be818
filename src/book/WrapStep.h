#pragma once
// The wrap step of a full line, the one place where DOS text and UTF-8 text break a line: the
// part of the line up to and including its last break (a space or a comma), without its
// leading spaces, is stored, and the rest moves to the start of the line to begin the next
// one; a line without a break is stored whole. What the step leaves of the line's columns is
// for the caller, who counts them (a byte is not always a column).
#include <cstring>

#include "book/LineStore.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace book {

// Stores the line of Length bytes at Line, whose last break ends at byte BreakEnd (0: none),
// into Store, and returns the length of the rest, now at the start of Line. Line has room to
// load and store 16 bytes at any length below Length.
inline unsigned WrapStep(LineStore& store, unsigned char* line, unsigned length,
                         unsigned breakEnd) {
  if (breakEnd == 0) {
    store.Add(line, length);
    return 0;
  }
  unsigned start = 0;
  while (start < breakEnd && line[start] == ' ') ++start;
  store.Add(line + start, breakEnd - start);
  const unsigned rest = length - breakEnd;
#if defined(__SSE2__)
  // Moved down in groups of 16 bytes, lowest first: each group is loaded before a store can
  // reach it.
  for (unsigned i = 0; i < rest; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + breakEnd + i)));
  }
#else
  std::memmove(line, line + breakEnd, rest);
#endif
  return rest;
}

}  // namespace book
