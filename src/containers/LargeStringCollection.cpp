#include "containers/LargeStringCollection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "containers/RecordCollection.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"

namespace containers {

namespace {

constexpr std::int32_t S = LargeStringCollection::SlotsPerBlock;
// Collections of fewer items free their strings on the calling thread alone.
constexpr std::int32_t ParallelFreeItems = 1 << 18;

std::int32_t BlockCount(std::int32_t limit) {
  return limit <= 0 ? 0 : (limit - 1) / S + 1;
}

// Slots of block B of a collection with the given Limit.
std::int32_t BlockSlots(std::int32_t b, std::int32_t limit) {
  return b < BlockCount(limit) - 1 ? S : limit - S * b;
}

std::size_t SlotBytes(std::int32_t slots) {
  return static_cast<std::size_t>(slots) * LargeStringCollection::SlotSize;
}

std::size_t DirectoryBytes(std::int32_t blocks) {
  return static_cast<std::size_t>(blocks) * sizeof(void**);
}

// The allocations of one growth step, so that a failed step can give them all back. A record
// is a word that is not used, the address of one allocation and its size in bytes. One record
// collection holds MaxBlockSize / RecordSize records, fewer than the largest step can need, so
// the journal opens further pages as it fills.
class AllocationJournal {
 public:
  static constexpr std::uint16_t RecordSize = 2 + sizeof(void*) + 4;

  // Room for Expected records; false when not even the first page can be made.
  [[nodiscard]] bool Open(std::int32_t expected) {
    left_ = expected;
    return OpenPage();
  }

  // Records one allocation; false when the record cannot be stored.
  [[nodiscard]] bool Log(void* block, std::size_t size) {
    RecordCollection* page = pages_[used_ - 1].get();
    if (page->Count() == page->MaxLimit() && !OpenPage()) return false;
    unsigned char record[RecordSize] = {};
    auto size32 = static_cast<std::uint32_t>(size);
    std::memcpy(record + 2, &block, sizeof block);
    std::memcpy(record + 2 + sizeof block, &size32, sizeof size32);
    if (!pages_[used_ - 1]->Insert(record)) return false;
    --left_;
    return true;
  }

  // Frees every recorded allocation, newest first, and forgets it.
  void Undo() {
    for (std::size_t p = used_; p-- > 0;) {
      RecordCollection& page = *pages_[p];
      page.ClearError();
      while (page.Count() > 0) {
        auto* record = static_cast<const unsigned char*>(page.At(page.LastIndex()));
        void* block;
        std::uint32_t size;
        std::memcpy(&block, record + 2, sizeof block);
        std::memcpy(&size, record + 2 + sizeof block, sizeof size);
        dos::HeapFree(block, size);
        if (!page.AtDelete(page.LastIndex())) break;  // never loop on a removal that failed
      }
    }
  }

 private:
  // Up to MaxBlocks new blocks and a directory.
  static constexpr std::size_t MaxPages =
      (LargeStringCollection::MaxBlocks + 2) / (RecordCollection::MaxBlockSize / RecordSize) + 1;

  bool OpenPage() {
    if (used_ == MaxPages) return false;
    auto most = static_cast<std::int32_t>(RecordCollection::MaxBlockSize / RecordSize);
    auto limit = static_cast<std::uint16_t>(std::clamp(left_, 1, most));
    pages_[used_] = RecordCollection::Init(limit, 10, RecordSize);
    if (!pages_[used_]) return false;
    ++used_;
    return true;
  }

  std::array<std::unique_ptr<RecordCollection>, MaxPages> pages_;
  std::size_t used_ = 0;
  std::int32_t left_ = 0;
};

}  // namespace

std::unique_ptr<LargeStringCollection> LargeStringCollection::Init(std::int32_t limit,
                                                                   std::uint16_t delta) {
  std::unique_ptr<LargeStringCollection> c(new LargeStringCollection(delta));
  if (!c->SetLimit(limit)) return nullptr;
  return c;
}

LargeStringCollection::~LargeStringCollection() {
  if (limit_ == 0) return;
  ClearError();
  FreeItems();
  FreeStorage();
}

void LargeStringCollection::FreeItems(unsigned threads) {
  // What FreeAll does, block by block rather than through At and AtDelete for every index; the
  // strings of the regions are counted and given back together, the others one at a time.
  std::atomic<std::size_t> owned{0};
  auto freeBlock = [this, &owned](int b) {
    const std::int32_t n = std::min(S, count_ - b * S);
    // The strings of the region of the last one found are counted without a branch, as are
    // the null items: only the others take a look-up (the lines of a chapter lie in a few large
    // regions, one after the other).
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::size_t mine = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      void* item = blocks_[b][i];
      const auto at = reinterpret_cast<std::uintptr_t>(item);
      const bool inRegion = at - begin < end - begin;
      mine += inRegion;
      if (inRegion | !item) [[likely]]
        continue;
      if (text_.RegionOf(item, begin, end)) {
        ++mine;
      } else {
        dos::DisposeStr(static_cast<dos::HeapString>(item));
      }
    }
    owned.fetch_add(mine, std::memory_order_relaxed);
  };
  const std::int32_t blocks = BlockCount(count_);
  if (threads > 1 && count_ >= ParallelFreeItems) {
    (void)dos::RunInParallel(blocks, threads, freeBlock);
  } else {
    for (std::int32_t b = 0; b < blocks; ++b) freeBlock(b);
  }
  text_.Release(owned.load());
  count_ = 0;
}

bool LargeStringCollection::FreeAll(unsigned threads) {
  if (status_ < 0) return false;
  FreeItems(threads);
  return true;
}

bool LargeStringCollection::DeleteAll() {
  if (status_ >= 0) count_ = 0;
  return status_ >= 0;
}

void LargeStringCollection::FreeItem(void* item) {
  if (item && text_.Owns(item)) {
    text_.Release();
  } else {
    dos::DisposeStr(static_cast<dos::HeapString>(item));
  }
}

void* LargeStringCollection::GetItem(objects::Stream& s) {
  return s.ReadStr();
}

bool LargeStringCollection::Pack() {
  if (status_ < 0) return false;
  // One pass that closes the gaps, instead of one removal (and one move of the tail) per null.
  std::int32_t kept = 0;
  for (std::int32_t k = 0; k < count_; ++k) {
    Slot item = SlotAt(k);
    if (!item) continue;
    if (kept != k) SlotAt(kept) = item;
    ++kept;
  }
  count_ = kept;
  return true;
}

void LargeStringCollection::PutItem(objects::Stream& s, void* item) {
  s.WriteStr(static_cast<const unsigned char*>(item));
}

void* LargeStringCollection::At(std::int32_t index) {
  if (status_ < 0 || BadIndex(index)) return nullptr;
  return SlotAt(index - low_);
}

bool LargeStringCollection::AtDelete(std::int32_t index) {
  if (status_ < 0 || BadIndex(index)) return false;
  std::int32_t k = index - low_;
  std::int32_t last = count_ - 1;
  if (k < last) {
    // Close slot k: every item after it moves down one slot, one move per block.
    std::int32_t first = k / S;
    std::int32_t lastBlock = last / S;
    for (std::int32_t b = first; b <= lastBlock; ++b) {
      Slot* block = blocks_[b];
      if (b > first) blocks_[b - 1][S - 1] = block[0];
      std::int32_t start = b == first ? k % S : 0;
      std::int32_t end = b == lastBlock ? last % S : S - 1;
      if (end > start) std::memmove(block + start, block + start + 1, SlotBytes(end - start));
    }
  }
  --count_;
  return true;
}

bool LargeStringCollection::AtInsert(std::int32_t index, void* item) {
  if (status_ < 0) return false;
  if (index < low_ || index > LastIndex() + 1) {
    Error(coIndexError, &index);
    return false;
  }
  if (count_ == limit_) {
    if (delta_ == 0 || limit_ == MaxLimit) {
      Error(coOverflow, &limit_);
      return false;
    }
    if (!SetLimit(limit_ + delta_)) return false;
  }
  std::int32_t k = index - low_;
  if (k < count_) {
    // Open slot k: every item from it on moves up one slot, one move per block, from the last
    // used block down; the last slot of a full block carries over into the next block.
    std::int32_t first = k / S;
    std::int32_t last = count_ - 1;
    for (std::int32_t b = last / S; b >= first; --b) {
      Slot* block = blocks_[b];
      std::int32_t start = b == first ? k % S : 0;
      std::int32_t end = b == last / S ? last % S : S - 1;
      if (end == S - 1) {
        blocks_[b + 1][0] = block[S - 1];
        --end;
      }
      if (end >= start) std::memmove(block + start + 1, block + start, SlotBytes(end - start + 1));
    }
  }
  SlotAt(k) = item;
  ++count_;
  return true;
}

bool LargeStringCollection::AtPut(std::int32_t index, void* item) {
  if (status_ < 0 || BadIndex(index)) return false;
  SlotAt(index - low_) = item;
  return true;
}

std::int32_t LargeStringCollection::IndexOf(void* item) {
  if (!item) return low_ - 1;
  std::int32_t cursor;
  void* found = FirstThat([item](void* candidate) { return candidate == item; }, cursor);
  ReleaseItem(found);
  return found ? cursor : low_ - 1;
}

bool LargeStringCollection::SetLimit(std::int32_t newLimit) {
  if (status_ < 0) return false;
  newLimit = std::clamp(newLimit, count_, MaxLimit);
  if (newLimit == limit_) return true;
  return newLimit < limit_ ? Shrink(newLimit) : Grow(newLimit);
}

bool LargeStringCollection::AppendItems(std::span<void* const> items) {
  const auto n = static_cast<std::int32_t>(items.size());
  if (status_ < 0 || items.size() > static_cast<std::size_t>(limit_ - count_)) return false;
  // A run of slots at a time, up to the end of each block.
  for (std::int32_t k = 0; k < n;) {
    const std::int32_t to = count_ + k;
    const std::int32_t run = std::min(S - to % S, n - k);
    std::memcpy(&blocks_[to / S][to % S], items.data() + k, SlotBytes(run));
    k += run;
  }
  count_ += n;
  return true;
}

bool LargeStringCollection::AppendAll(std::span<LargeStringCollection* const> parts,
                                      unsigned threads) {
  if (status_ < 0) return false;
  // Where each part's items go: behind the items of the parts before it.
  std::vector<std::int32_t> offsets(parts.size());
  std::int64_t total = count_;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i]->status_ < 0) return false;
    offsets[i] = static_cast<std::int32_t>(std::min<std::int64_t>(total, MaxLimit));
    total += parts[i]->count_;
  }
  if (total > MaxLimit) {
    Error(coOverflow, &limit_);
    return false;
  }
  if (total > limit_ && !SetLimit(static_cast<std::int32_t>(total))) return false;
  auto move = [this, parts, &offsets](int index) {
    const auto i = static_cast<std::size_t>(index);
    parts[i]->MoveItemsTo(*this, offsets[i]);
  };
  if (parts.size() == 1) {
    move(0);
  } else {
    (void)dos::RunInParallel(static_cast<int>(parts.size()), threads, move);
  }
  count_ = static_cast<std::int32_t>(total);
  for (LargeStringCollection* part : parts) text_.Adopt(part->text_);
  return true;
}

void LargeStringCollection::MoveItemsTo(LargeStringCollection& target, std::int32_t offset) {
  // A run of slots at a time: as long as neither this block nor the target's ends.
  for (std::int32_t b = 0; b < BlockCount(limit_); ++b) {
    const std::int32_t end = std::min(count_, S * (b + 1));
    for (std::int32_t k = S * b; k < end;) {
      const std::int32_t to = offset + k;
      const std::int32_t run = std::min(S - to % S, end - k);
      std::memcpy(&target.blocks_[to / S][to % S], &blocks_[b][k % S], SlotBytes(run));
      k += run;
    }
    dos::HeapFree(blocks_[b], SlotBytes(BlockSlots(b, limit_)));
  }
  dos::HeapFree(blocks_, DirectoryBytes(BlockCount(limit_)));
  blocks_ = nullptr;
  limit_ = 0;
  count_ = 0;
}

void LargeStringCollection::Store(objects::Stream& s) {
  s.WriteU32(static_cast<std::uint32_t>(low_));
  s.WriteU32(static_cast<std::uint32_t>(limit_));
  s.WriteU16(delta_);
  for (std::int32_t k = 0; k < count_; ++k) PutItem(s, SlotAt(k));
}

// Growth is all or nothing: every allocation is checked against the largest free block before
// it is made and logged in a journal; on the first failure the journal gives them all back and
// the collection is as it was. The directory is replaced only when the block count changes;
// the old last block is always allocated again (at full size when blocks are added) and its
// items copied over. Nothing is committed before every allocation has succeeded.
bool LargeStringCollection::Grow(std::int32_t newLimit) {
  std::int32_t oldBlocks = BlockCount(limit_);
  std::int32_t newBlocks = BlockCount(newLimit);
  AllocationJournal journal;
  if (!journal.Open(newBlocks - oldBlocks + 2)) {
    Error(coNoMemory, &status_);
    return false;
  }
  auto guarded = [&journal](std::size_t bytes) -> void* {
    if (dos::MaxAvail() < bytes) return nullptr;
    void* block = dos::HeapAlloc(bytes);
    if (block && !journal.Log(block, bytes)) {
      dos::HeapFree(block, bytes);
      return nullptr;
    }
    return block;
  };
  auto rollback = [&] {
    journal.Undo();
    Error(coNoMemory, &status_);
    return false;
  };

  Slot** directory = blocks_;
  if (newBlocks != oldBlocks) {
    directory = static_cast<Slot**>(guarded(DirectoryBytes(newBlocks)));
    if (!directory) return rollback();
    if (oldBlocks > 0) std::memcpy(directory, blocks_, DirectoryBytes(oldBlocks));
  }
  std::int32_t oldLast = oldBlocks - 1;
  std::int32_t oldLastSlots = oldBlocks > 0 ? BlockSlots(oldLast, limit_) : 0;
  Slot* replacedLast = nullptr;
  for (std::int32_t b = std::max(oldLast, 0); b < newBlocks; ++b) {
    auto* block = static_cast<Slot*>(guarded(SlotBytes(BlockSlots(b, newLimit))));
    if (!block) return rollback();
    if (b == oldLast) replacedLast = directory[b];
    directory[b] = block;
  }

  if (replacedLast) {
    std::int32_t used = count_ - S * oldLast;
    if (used > 0) std::memcpy(directory[oldLast], replacedLast, SlotBytes(used));
    dos::HeapFree(replacedLast, SlotBytes(oldLastSlots));
  }
  if (directory != blocks_) {
    if (blocks_) dos::HeapFree(blocks_, DirectoryBytes(oldBlocks));
    blocks_ = directory;
  }
  limit_ = newLimit;
  return true;
}

// Shrinking allocates the new last block and, when blocks go, a smaller directory. Both are
// allocated before anything is freed, so a failure changes nothing.
bool LargeStringCollection::Shrink(std::int32_t newLimit) {
  if (newLimit == 0) {
    FreeStorage();
    limit_ = 0;
    return true;
  }
  std::int32_t oldBlocks = BlockCount(limit_);
  std::int32_t newBlocks = BlockCount(newLimit);
  std::int32_t last = newBlocks - 1;
  std::int32_t newSlots = BlockSlots(last, newLimit);
  std::int32_t oldSlots = BlockSlots(last, limit_);
  bool newDirectory = newBlocks != oldBlocks;
  std::size_t need = SlotBytes(newSlots) + (newDirectory ? DirectoryBytes(newBlocks) : 0);
  Slot* block = nullptr;
  Slot** directory = nullptr;
  if (dos::MaxAvail() >= need) {
    block = static_cast<Slot*>(dos::HeapAlloc(SlotBytes(newSlots)));
    if (newDirectory) directory = static_cast<Slot**>(dos::HeapAlloc(DirectoryBytes(newBlocks)));
  }
  if (!block || (newDirectory && !directory)) {
    if (block) dos::HeapFree(block, SlotBytes(newSlots));
    if (directory) dos::HeapFree(directory, DirectoryBytes(newBlocks));
    Error(coNoMemory, &status_);
    return false;
  }

  for (std::int32_t b = oldBlocks - 1; b > last; --b) {
    dos::HeapFree(blocks_[b], SlotBytes(BlockSlots(b, limit_)));
  }
  std::int32_t used = count_ - S * last;
  if (used > 0) std::memcpy(block, blocks_[last], SlotBytes(used));
  dos::HeapFree(blocks_[last], SlotBytes(oldSlots));
  blocks_[last] = block;
  if (directory) {
    std::memcpy(directory, blocks_, DirectoryBytes(newBlocks));
    dos::HeapFree(blocks_, DirectoryBytes(oldBlocks));
    blocks_ = directory;
  }
  limit_ = newLimit;
  return true;
}

void LargeStringCollection::FreeStorage() {
  std::int32_t blocks = BlockCount(limit_);
  for (std::int32_t b = 0; b < blocks; ++b) {
    dos::HeapFree(blocks_[b], SlotBytes(BlockSlots(b, limit_)));
  }
  dos::HeapFree(blocks_, DirectoryBytes(blocks));
  blocks_ = nullptr;
}

}  // namespace containers
