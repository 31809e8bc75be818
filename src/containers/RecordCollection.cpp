/*
 * Keeps records by value in one heap block and finds each by multiplying its offset by itemSize_.
 * Inserting and deleting shift the tail, then let AtPut write the one slot left over; SetLimit
 * swaps the block when the capacity changes, so addresses from At go stale. A negative status_
 * makes the indexed operations refuse, so an error persists until ClearError.
 */
#include "containers/RecordCollection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/Heap.h"

namespace containers {

std::unique_ptr<RecordCollection> RecordCollection::Init(std::uint16_t limit, std::uint16_t delta,
                                                         std::uint16_t itemSize) {
  if (itemSize == 0) return nullptr;
  std::unique_ptr<RecordCollection> c(new RecordCollection(limit, delta, itemSize));
  if (c->status_ < 0) return nullptr;
  // limit_ is still 0 here, so this call makes the first allocation; a failure destroys the
  // half-made object.
  if (!c->SetLimit(limit)) return nullptr;
  return c;
}

RecordCollection::RecordCollection(std::uint16_t limit, std::uint16_t delta, std::uint16_t itemSize)
    : RecordArray(0, std::int32_t{limit} - 1, itemSize) {
  if (status_ < 0) return;
  // The product is taken in 32 bits: 4095 records of 16 bytes give 65520 and pass, 4096 give 65536
  // and fail.
  if (std::uint32_t{limit} * itemSize > MaxBlockSize) {
    Error(coInitError, &MaxBlockSize);
    return;
  }
  delta_ = delta;
  // The base constructor counted Limit records as present, but none is in use yet.
  count_ = 0;
}

RecordCollection::~RecordCollection() {
  if (!data_) return;
  // A pending error would make ClearAt and DeleteAll refuse their work.
  ClearError();
  (void)FreeAll();  // a destructor has no one to report a failure to
  dos::HeapFree(data_, std::size_t{limit_} * itemSize_);
}

bool RecordCollection::DeleteAll() {
  if (status_ < 0) return false;
  if (count_ > 0) std::memset(data_, 0, static_cast<std::size_t>(count_) * itemSize_);
  count_ = 0;
  return true;
}

bool RecordCollection::Free(void* item) {
  FreeItem(item);
  (void)Delete(item);  // an item that is not there is no error; Status holds any other
  return status_ >= 0;
}

bool RecordCollection::FreeAll() {
  // An error stays in Status, which DeleteAll then reports.
  for (std::int32_t i = LastIndex(); i >= low_; --i) (void)ClearAt(i);
  return DeleteAll();
}

void RecordCollection::FreeItem(void* /*item*/) {}

void* RecordCollection::GetItem(objects::Stream& s) {
  void* item = dos::HeapAlloc(itemSize_);
  if (!item) {
    Error(coNoMemory, &itemSize_);
    return nullptr;
  }
  s.Read(item, itemSize_);
  return item;
}

void RecordCollection::PutItem(objects::Stream& s, void* item) {
  if (item) {
    s.Write(item, itemSize_);
    return;
  }
  static constexpr unsigned char zeros[256] = {};
  // Zeros go out in pieces of at most 256 bytes: a 600-byte record takes 256, 256 and 88.
  for (std::size_t left = itemSize_; left > 0;) {
    std::size_t n = std::min(left, sizeof zeros);
    s.Write(zeros, n);
    left -= n;
  }
}

void* RecordCollection::At(std::int32_t index) {
  if (status_ < 0 || BadIndex(index)) return nullptr;
  return Record(index);
}

bool RecordCollection::AtDelete(std::int32_t index) {
  if (status_ < 0 || BadIndex(index)) return false;
  std::int32_t last = LastIndex();
  if (index != last) {
    std::memmove(Record(index), Record(index + 1),
                 static_cast<std::size_t>(last - index) * itemSize_);
  }
  // The vacated last slot is zeroed while count_ still includes it, since AtPut checks the index.
  // Deleting index 1 of 5 moves three records down and clears slot 4.
  if (!AtPut(last, nullptr)) return false;
  --count_;
  return true;
}

bool RecordCollection::AtFree(std::int32_t index) {
  void* item = At(index);
  FreeItem(item);
  (void)AtDelete(index);  // its failure is in Status, the result
  return status_ >= 0;
}

bool RecordCollection::AtInsert(std::int32_t index, void* item) {
  if (status_ < 0) return false;
  // One past the last index is allowed and appends; an index below Low is left to BadIndex further
  // down.
  if (index > LastIndex() + 1) {
    Error(coIndexError, &index);
    return false;
  }
  // A record taken from this collection's own storage would move or be freed below; insert a
  // copy of it instead.
  std::vector<unsigned char> own;
  auto* bytes = static_cast<const unsigned char*>(item);
  if (bytes && data_ && bytes >= data_ && bytes < data_ + std::size_t{limit_} * itemSize_) {
    own.assign(bytes, bytes + itemSize_);
    item = own.data();
  }
  if (count_ == limit_) {
    if (delta_ == 0 || limit_ == MaxLimit()) {
      Error(coOverflow, &limit_);
      return false;
    }
    // The sum is capped before narrowing: 65000 + 1000 would otherwise wrap to 464. SetLimit then
    // lowers it to MaxLimit if needed.
    auto grown = static_cast<std::uint16_t>(std::min(std::uint32_t{limit_} + delta_, 65535u));
    if (!SetLimit(grown)) return false;
  }
  // Counting the new record first makes its slot a valid index for BadIndex and AtPut; each
  // failure below takes the count back.
  ++count_;
  if (BadIndex(index)) {
    --count_;
    return false;
  }
  if (index != LastIndex()) {
    std::memmove(Record(index + 1), Record(index),
                 static_cast<std::size_t>(LastIndex() - index) * itemSize_);
  }
  if (!AtPut(index, item)) {
    --count_;
    return false;
  }
  return true;
}

bool RecordCollection::AtPut(std::int32_t index, void* item) {
  if (status_ < 0 || BadIndex(index)) return false;
  if (item) {
    // memmove, because Item may be the address of this very record, as At returns it.
    std::memmove(Record(index), item, itemSize_);
  } else {
    std::memset(Record(index), 0, itemSize_);
  }
  return true;
}

bool RecordCollection::AtReplace(std::int32_t index, void* item) {
  void* old = At(index);
  FreeItem(old);
  return AtPut(index, item);
}

std::int32_t RecordCollection::IndexOf(void* item) {
  if (!item) return low_ - 1;
  std::int32_t cursor;
  void* found =
      FirstThat([&](void* record) { return std::memcmp(record, item, itemSize_) == 0; }, cursor);
  ReleaseItem(found);
  return found ? cursor : low_ - 1;
}

bool RecordCollection::ClearAt(std::int32_t index) {
  void* item = At(index);
  FreeItem(item);
  (void)AtPut(index, nullptr);  // its failure is in Status, the result
  return status_ >= 0;
}

bool RecordCollection::SetLimit(std::uint16_t newLimit) {
  if (status_ < 0) return false;
  // With 100-byte records and 20 in use, a request for 5 becomes 20 and one for 1000 becomes 655,
  // so no record is cut off.
  newLimit = std::clamp<std::uint16_t>(newLimit, static_cast<std::uint16_t>(count_), MaxLimit());
  if (newLimit == limit_) return true;
  unsigned char* block = nullptr;
  if (newLimit > 0) {
    std::size_t bytes = std::size_t{newLimit} * itemSize_;
    block = static_cast<unsigned char*>(dos::HeapAlloc(bytes));
    if (!block) {
      Error(coNoMemory, &bytes);
      return false;
    }
    if (count_ > 0 && data_)
      std::memcpy(block, data_, static_cast<std::size_t>(count_) * itemSize_);
  }
  // The old block goes only after the copy, which is why a failed allocation changes nothing; both
  // blocks exist for a moment.
  if (limit_ > 0) dos::HeapFree(data_, std::size_t{limit_} * itemSize_);
  data_ = block;
  limit_ = newLimit;
  return true;
}

}  // namespace containers
