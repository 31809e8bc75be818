#include "book/LineStore.h"

#include <algorithm>

using namespace containers;

namespace book {

void LineStore::Done() {
  Flush(true);
  lines_.ExpectText(0);
  if (refused_) lines_.ClearError();
  // Lines that join another collection keep their last block whole (to its end, or to the room
  // taken if that is less): only the blocks beyond it go.
  const std::int32_t block = LargeStringCollection::SlotsPerBlock;
  std::int32_t keep = lines_.Count();
  if (lines_.JoinsAnother()) keep = std::min(lines_.Limit(), (keep + block - 1) / block * block);
  if (lines_.Limit() > keep && !lines_.SetLimit(keep)) lines_.ClearError();
  lines_.TrimText();
}

void LineStore::Flush(bool exact) {
  if (waiting_ < 0) return;
  const std::int32_t n = waiting_;
  waiting_ = -1;
  if (n == 0) return;
  if (!refused_ && lines_.Status() == coOk && lines_.Limit() - lines_.Count() < n) {
    // Room ahead as for the next line, when more are to come; at least room for these.
    if (!exact) Reserve();
    if (lines_.Limit() - lines_.Count() < n && !lines_.SetLimit(lines_.Count() + n)) {
      lines_.ClearError();
    }
  }
  if (!refused_ && lines_.AppendItems({wait_, static_cast<std::size_t>(n)})) return;
  // Without the room for all of them, one at a time, as the collection's own growth has it.
  for (std::int32_t i = 0; i < n; ++i) {
    if (refused_) {
      lines_.FreeItem(wait_[i]);
    } else {
      Append(static_cast<dos::HeapString>(wait_[i]));
    }
  }
}

// Growing by the collection's own step of 10 would copy the last block of pointers every ten
// lines. Room is taken ahead instead, doubling up to the end of the current block (or at once
// for the lines expected, within it), so a long chapter copies each pointer about twice. When that
// room cannot be had the collection's own growth takes over, with its own outcome.
void LineStore::Reserve() {
  if (lines_.Status() != coOk) return;
  const std::int32_t count = lines_.Count();
  const std::int32_t block = LargeStringCollection::SlotsPerBlock;
  std::int32_t blockEnd = (count / block + 1) * block;
  const std::int32_t grown = count + std::max<std::int32_t>(count, lines_.Delta());
  std::int32_t want = std::min(blockEnd, std::max(grown, expected_));
  if (want > count && !lines_.SetLimit(want)) lines_.ClearError();
}

}  // namespace book
