/*
 * Keeps owned object pointers in one contiguous heap block, in order and without gaps. Insertion
 * and removal shift the tail of that block, and SetLimit is the one place that replaces it, for
 * construction and growth alike. A failed insertion changes neither the items nor their order.
 */
#include "objects/Collection.h"

#include <algorithm>
#include <cstring>

#include "dos/Heap.h"

namespace objects {

// The same formula sizes the allocation, the copies and the release. With 8-byte pointers a full
// collection takes 16380 * 8 = 131040 bytes.
static std::size_t BlockBytes(int limit) {
  return static_cast<std::size_t>(limit) * sizeof(Object*);
}

Collection::Collection(int limit, int delta) : delta_(std::max(delta, 0)) {
  (void)SetLimit(limit);
}

Collection::~Collection() {
  FreeAll();
  dos::HeapFree(items_, BlockBytes(limit_));
}

Object* Collection::At(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

bool Collection::Insert(Object* item) {
  return AtInsert(count_, item);
}

bool Collection::AtInsert(int index, Object* item) {
  if (!item || index < 0 || index > count_) return false;
  if (count_ == limit_) {
    // Growth is also refused while memory is low, even if the block itself could still be had.
    if (delta_ == 0 || limit_ >= MaxCollectionSize || dos::LowMemory()) return false;
    if (!SetLimit(limit_ + delta_)) return false;
  }
  // Inserting at 2 among 5 items moves 3 pointers up; appending moves none.
  std::memmove(items_ + index + 1, items_ + index, BlockBytes(count_ - index));
  items_[index] = item;
  ++count_;
  return true;
}

Object* Collection::AtRemove(int index) {
  if (index < 0 || index >= count_) return nullptr;
  Object* item = items_[index];
  std::memmove(items_ + index, items_ + index + 1, BlockBytes(count_ - index - 1));
  --count_;
  return item;
}

int Collection::IndexOf(const Object* item) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i] == item) return i;
  }
  return -1;
}

void Collection::FreeAll() {
  // Items go last first, so an item that looks at the ones before it still finds them.
  while (count_ > 0) delete items_[--count_];
}

bool Collection::SetLimit(int newLimit) {
  // The lower bound keeps a smaller limit from cutting off items.
  newLimit = std::clamp(newLimit, count_, MaxCollectionSize);
  if (newLimit == limit_) return true;
  Object** grown = nullptr;
  if (newLimit > 0) {
    grown = static_cast<Object**>(dos::HeapAlloc(BlockBytes(newLimit)));
    if (!grown) return false;
    if (count_ > 0) std::memcpy(grown, items_, BlockBytes(count_));
  }
  dos::HeapFree(items_, BlockBytes(limit_));
  items_ = grown;
  limit_ = newLimit;
  return true;
}

}  // namespace objects
