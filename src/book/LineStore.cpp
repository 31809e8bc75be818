#include "book/LineStore.h"

#include <algorithm>
#include <cstring>

#include "dos/Heap.h"

void LineStore::Add(const unsigned char* text, unsigned length) {
  if (refused_) return;
  dos::HeapString s = nullptr;
  if (length > 0) {
    // The heap copy NewStr would make (a length byte, then the characters, allocated to exactly
    // that size), made here so that the copy of every line is one plain memcpy.
    s = static_cast<dos::HeapString>(dos::HeapAlloc(length + 1));
    // A line whose copy cannot be made is dropped rather than stored as an empty line.
    if (!s) {
      refused_ = true;
      return;
    }
    s[0] = static_cast<unsigned char>(length);
    std::memcpy(s + 1, text, length);
  }
  if (lines_.Count() == lines_.Limit()) Reserve();
  if (!lines_.Insert(s)) {
    dos::DisposeStr(s);
    refused_ = true;
  }
}

void LineStore::Done() {
  if (refused_) lines_.ClearError();
  if (lines_.Limit() > lines_.Count() && !lines_.SetLimit(lines_.Count())) lines_.ClearError();
}

// Growing by the collection's own step of 10 would copy the last block of pointers every ten
// lines. Room is taken ahead instead, doubling up to the end of the current block, so a long
// chapter copies each pointer about twice. When that room cannot be had the collection's own
// growth takes over, with its own outcome.
void LineStore::Reserve() {
  if (lines_.Status() != coOk) return;
  const std::int32_t count = lines_.Count();
  const std::int32_t block = LargeStringCollection::SlotsPerBlock;
  std::int32_t blockEnd = (count / block + 1) * block;
  std::int32_t want = std::min(blockEnd, count + std::max<std::int32_t>(count, lines_.Delta()));
  if (want > count && !lines_.SetLimit(want)) lines_.ClearError();
}
