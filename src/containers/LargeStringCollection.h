#pragma once
// A growable, unsorted collection of heap strings (dos::HeapString; null is the empty string)
// that is not bounded by one memory block. The item pointers live in slots; SlotsPerBlock
// slots make a block, and a directory of at most MaxBlocks block pointers addresses them:
// the item at offset k = Index - Low is in block k / SlotsPerBlock, slot k % SlotsPerBlock.
// Every block but the last holds SlotsPerBlock slots; the last is allocated to exactly the
// slots that Limit leaves for it. The collection owns its strings.
//
// Strings made with NewText lie end to end in the collection's own text regions rather than in
// one heap block each; FreeItem gives them back there. Any other item is a heap string of NewStr.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "containers/IndexedContainer.h"
#include "containers/TextRegions.h"

namespace containers {

class LargeStringCollection : public IndexedContainer {
 public:
  static constexpr std::int32_t SlotsPerBlock = 16380;
  static constexpr std::int32_t MaxBlocks = 16380;
  static constexpr std::int32_t MaxLimit = SlotsPerBlock * MaxBlocks;  // 268,304,400
  static constexpr std::size_t SlotSize = sizeof(void*);

  // A collection with room for Limit items that grows by Delta items when full (0: never
  // grows). Null when the storage cannot be allocated.
  [[nodiscard]] static std::unique_ptr<LargeStringCollection> Init(std::int32_t limit,
                                                                   std::uint16_t delta);
  // Disposes of every string still held, then of the storage.
  ~LargeStringCollection() override;

  [[nodiscard]] std::int32_t Limit() const { return limit_; }
  [[nodiscard]] std::uint16_t Delta() const { return delta_; }

  // Sets Count to 0 without freeing a string; the storage stays.
  [[nodiscard]] bool DeleteAll() override;
  // Disposes of every string and sets Count to 0, as the container's FreeAll does, block by
  // block rather than through At and AtDelete for every index: a long chapter's lines go
  // when it is wrapped again. The storage stays. An error stays in Status, which is the result.
  [[nodiscard]] bool FreeAll() override { return FreeAll(1); }
  // The same with the strings walked on up to Threads threads (the calling one among them)
  // when there are many: for a long chapter's lines freed while the user waits.
  [[nodiscard]] bool FreeAll(unsigned threads);
  // FreeAll for a collection whose every item is null or one of its own strings (NewText), made
  // by a loader that stores nothing else: the strings go back together, the items not looked
  // at. The storage stays. An error stays in Status, which is the result.
  [[nodiscard]] bool FreeAllOwn() {
    if (status_ < 0) return false;
    text_.ReleaseAll();
    count_ = 0;
    return true;
  }
  // Disposes of the string.
  void FreeItem(void* item) override;
  // Reads one counted string from S (length 0 gives null).
  [[nodiscard]] void* GetItem(objects::Stream& s) override;
  // Removes every null item, keeping the order of the others. Returns Status >= 0.
  [[nodiscard]] bool Pack() override;
  // Writes one counted string to S (null as a single zero byte).
  void PutItem(objects::Stream& s, void* item) override;

  [[nodiscard]] void* At(std::int32_t index) override;
  [[nodiscard]] bool AtDelete(std::int32_t index) override;
  [[nodiscard]] bool AtInsert(std::int32_t index, void* item) override;
  [[nodiscard]] bool AtPut(std::int32_t index, void* item) override;
  // The index of the same string object (not of an equal text); Low - 1 for null.
  [[nodiscard]] std::int32_t IndexOf(void* item) override;

  // Changes the capacity to NewLimit, kept between Count and MaxLimit; all or nothing. Records
  // -5 and changes nothing when memory is short.
  [[nodiscard]] bool SetLimit(std::int32_t newLimit);
  // Writes Low (4 bytes), Limit (4 bytes), Delta (2 bytes), little-endian, then every item
  // through PutItem. The item count is not written.
  void Store(objects::Stream& s);

  // Marks the collection as lines that are to join another collection's (AppendAll): a loader
  // that cuts the room to the items at its end then keeps the last block of slots whole. A block
  // cut under 64 KiB would be the host allocator's and leave a hole in its heap when the join
  // frees it; a whole block is pages of its own, its unused end never touched, and goes back to
  // the host as soon as its items are copied.
  void SetJoinsAnother() { joinsAnother_ = true; }
  [[nodiscard]] bool JoinsAnother() const { return joinsAnother_; }

  // A string for this collection, made in its text regions right after the one made before
  // (so lines appended in order lie end to end); disposed of only through FreeItem. Null for
  // the empty text, or when memory is short (nothing is recorded in Status).
  [[nodiscard]] dos::HeapString NewText(std::string_view text) { return text_.NewStr(text); }
  // Insert, with the common case (room left, no error pending) done here without a call.
  [[nodiscard]] bool Append(void* item) {
    if (status_ < 0 || count_ == limit_) return Insert(item);
    SlotAt(count_) = item;
    ++count_;
    return true;
  }
  // Appends the items of Items in order, as Append does one at a time, where the room for all of
  // them is there already: false, with nothing appended, where it is not or Status is in error.
  [[nodiscard]] bool AppendItems(std::span<void* const> items);
  // Moves every item of Other, in order, behind this collection's last item, with the text
  // regions its strings lie in; Other is left empty. All or nothing: false, with Other as it was,
  // when either status is in error or the room for the items cannot be had (then -5 is
  // recorded here, as SetLimit does).
  [[nodiscard]] bool AppendAll(LargeStringCollection& other) {
    LargeStringCollection* const parts[] = {&other};
    return AppendAll(parts, 1);
  }
  // The same for every collection of Parts, one after the other in their order, in one step: the
  // room for all of them made at once, then each part's items copied on one of up to Threads
  // threads (the calling one among them). A part gives back each block of its items as soon as
  // they are copied, and its storage is gone at the end, so that the join takes little more
  // memory than the parts held. All or nothing as above, for every part.
  [[nodiscard]] bool AppendAll(std::span<LargeStringCollection* const> parts, unsigned threads);
  // Tells how many bytes of text (a length byte per string included) are still to come, so that
  // the next text region is made to fit them (TextRegions::Expect).
  void ExpectText(std::size_t bytes) { text_.Expect(bytes); }
  // Gives back the unused end of the newest text region, once no more text is coming.
  void TrimText() { text_.Trim(); }
  // The text regions, for what wants to know where the texts lie.
  [[nodiscard]] const TextRegions& Text() const { return text_; }

  // The items from Index on that lie in Index's block, up to the last item: for a reader that
  // walks many items without a look-up for each. Empty when Status is negative or Index is not
  // the index of an item (nothing is recorded).
  [[nodiscard]] std::span<void* const> ItemsFrom(std::int32_t index) const {
    const std::int32_t k = index - low_;
    if (status_ < 0 || k < 0 || k >= count_) return {};
    const std::int32_t slot = k % SlotsPerBlock;
    const std::int32_t n = std::min(SlotsPerBlock - slot, count_ - k);
    return {blocks_[k / SlotsPerBlock] + slot, static_cast<std::size_t>(n)};
  }

 private:
  using Slot = void*;

  explicit LargeStringCollection(std::uint16_t delta) : delta_(delta) {}

  [[nodiscard]] Slot& SlotAt(std::int32_t offset) const {
    return blocks_[offset / SlotsPerBlock][offset % SlotsPerBlock];
  }
  [[nodiscard]] bool Grow(std::int32_t newLimit);
  // Copies every item into Target's slots from Offset on, which Target has room for, freeing
  // each block once its items are copied; leaves this collection empty and without storage.
  void MoveItemsTo(LargeStringCollection& target, std::int32_t offset);
  [[nodiscard]] bool Shrink(std::int32_t newLimit);
  void FreeStorage();
  // Frees every item (FreeItem) and empties the collection, walking the blocks on up to
  // Threads threads when there are many items.
  void FreeItems(unsigned threads = 1);

  Slot** blocks_ = nullptr;  // the directory; null while Limit is 0
  std::int32_t limit_ = 0;
  std::uint16_t delta_ = 0;
  bool joinsAnother_ = false;
  TextRegions text_;
};

}  // namespace containers
