#pragma once
// A container whose items are addressed by 32-bit indices from Low to Low + Count - 1. The walks,
// searches and filters are built here once on top of the index primitives that each concrete
// container defines (At, AtDelete, AtInsert, AtPut, IndexOf).
//
// While Status is negative, At gives null and the index operations refuse work. A cursor is
// an index variable of the caller that a walk reads and updates.
#include <cstdint>

#include "containers/Container.h"
#include "containers/FunctionRef.h"

namespace containers {

class IndexedContainer : public Container {
 public:
  using Test = FunctionRef<bool(void*)>;
  using Action = FunctionRef<void(void*)>;

  [[nodiscard]] std::int32_t Low() const { return low_; }
  // Low + Count - 1; Low - 1 when empty.
  [[nodiscard]] std::int32_t LastIndex() const { return low_ + count_ - 1; }

  // Removes Item (found by IndexOf) without freeing it; false, with no error, when it is not
  // there.
  [[nodiscard]] bool Delete(void* item);
  // Removes every item for which Test holds, without freeing it. Returns Status >= 0.
  [[nodiscard]] bool DeleteIf(Test test);
  // Calls Action on every item in index order. The end index is taken once at the start; an
  // error on the way skips the remaining actions. Returns Status >= 0.
  [[nodiscard]] bool ForEach(Action action);
  // Calls Action on every item for which Test holds; false at once on an error.
  [[nodiscard]] bool ForEachIf(Test test, Action action);
  // Removes and frees Item when it is there. Returns Status >= 0, so an item that is not in a
  // non-empty container gives true.
  [[nodiscard]] virtual bool Free(void* item);
  // Frees every item from the last down to the first. Returns Status >= 0.
  [[nodiscard]] virtual bool FreeAll();
  // Removes and frees every item for which Test holds. Returns Status >= 0.
  [[nodiscard]] bool FreeIf(Test test);
  // Appends Item.
  [[nodiscard]] bool Insert(void* item);
  // FreeAll, then Pack.
  [[nodiscard]] bool Clear();

  // The item at Index; null when Status is negative or the index is out of range (-1).
  [[nodiscard]] virtual void* At(std::int32_t index) = 0;
  // Removes the item at Index without freeing it; later items move down one index.
  [[nodiscard]] virtual bool AtDelete(std::int32_t index) = 0;
  // Removes the item at Index and frees it (hands it back when the removal failed). Returns
  // Status >= 0.
  [[nodiscard]] virtual bool AtFree(std::int32_t index);
  // Inserts Item at Index (Low to LastIndex + 1); later items move up one index. Grows when
  // full.
  [[nodiscard]] virtual bool AtInsert(std::int32_t index, void* item) = 0;
  // Replaces the item at Index; the old item is not freed.
  [[nodiscard]] virtual bool AtPut(std::int32_t index, void* item) = 0;
  // Replaces the item at Index and frees the old one.
  [[nodiscard]] virtual bool AtReplace(std::int32_t index, void* item);

  // Searches. Each resets a positive Status to 0 first. On success the result is the accepted
  // item, the cursor holds its index and Status is 0; otherwise the result is null and Status
  // is 2 (forward) or 1 (backward) with the cursor on the last item visited, or negative on an
  // error. NextThat starts after the cursor, PrevThat before it.
  [[nodiscard]] void* FirstThat(Test test, std::int32_t& cursor);
  [[nodiscard]] void* LastThat(Test test, std::int32_t& cursor);
  [[nodiscard]] void* NextThat(Test test, std::int32_t& cursor);
  [[nodiscard]] void* PrevThat(Test test, std::int32_t& cursor);

  // The index of the first item equal to Item (what equal means is the container's); Low - 1
  // when there is none.
  [[nodiscard]] virtual std::int32_t IndexOf(void* item) = 0;

  // Walking: GetFirst and GetLast set the cursor to Low or LastIndex. GetNext and GetPrev step
  // it; at the end they set Status to 2 (next) or 1 (prev), give null and leave the cursor.
  [[nodiscard]] void* GetFirst(std::int32_t& cursor);
  [[nodiscard]] void* GetLast(std::int32_t& cursor);
  [[nodiscard]] void* GetNext(std::int32_t& cursor);
  [[nodiscard]] void* GetPrev(std::int32_t& cursor);

  // False for a valid index of a non-empty container; otherwise records -1 and gives true.
  [[nodiscard]] bool BadIndex(std::int32_t index) {
    if (count_ != 0 && low_ <= index && index <= LastIndex()) return false;
    return IndexError(index);
  }

 protected:
  IndexedContainer() = default;

  std::int32_t low_ = 0;

 private:
  void ResetEndOfWalk() {
    if (status_ > 0) status_ = coOk;
  }
  bool IndexError(std::int32_t index);
};

}  // namespace containers
