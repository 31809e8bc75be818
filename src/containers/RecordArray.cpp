/*
 * Sets the index range; a reversed one records coIndexError and leaves itemSize_ at 0.
 */
#include "containers/RecordArray.h"

namespace containers {

RecordArray::RecordArray(std::int32_t low, std::int32_t high, std::uint16_t itemSize) {
  if (high < low) {
    Error(coIndexError, &high);
    return;
  }
  low_ = low;
  count_ = high - low + 1;
  itemSize_ = itemSize;
}

}  // namespace containers
