/*
 * Hands buffered bytes to the sink; one failure stops all later writes.
 */
#include "lha/BitWriter.h"

namespace lha {

void BitWriter::Drain() {
  if (!failed_ && !sink_.Put(buffer_, used_)) failed_ = true;
  drained_ += used_;
  used_ = 0;
}

bool BitWriter::Flush() {
  // With 3 bits pending, 5 zeros fill the byte.
  if (pending_ > 0) Put(8 - pending_, 0);
  Drain();
  return !failed_;
}

}  // namespace lha
