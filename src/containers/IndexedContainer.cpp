/*
 * Builds removal, iteration and search on the virtual index primitives, with status_ as shared
 * state. Filters and searches clear a leftover positive status, fetch through At and go on while
 * the status is coOk, so reaching the end and failing both stop them. Items they pass over go back
 * through ReleaseItem before the next is fetched.
 */
#include "containers/IndexedContainer.h"

namespace containers {

bool IndexedContainer::Delete(void* item) {
  std::int32_t i = IndexOf(item);
  if (i < low_) return false;
  return AtDelete(i);
}

bool IndexedContainer::DeleteIf(Test test) {
  ResetEndOfWalk();
  std::int32_t i;
  // On an empty container At(Low) is out of range, so status_ becomes -1 and the result is false,
  // whereas ForEach makes no pass and leaves the status alone.
  void* item = GetFirst(i);
  while (status_ == coOk) {
    if (test(item)) {
      (void)AtDelete(i);  // an error ends the walk through Status
      --i;                // the next step lands on the item that moved into the freed index
    } else {
      ReleaseItem(item);
    }
    item = GetNext(i);
  }
  return status_ >= 0;
}

bool IndexedContainer::ForEach(Action action) {
  std::int32_t last = LastIndex();
  for (std::int32_t i = low_; i <= last; ++i) {
    void* item = At(i);
    if (status_ >= 0) action(item);
    ReleaseItem(item);
  }
  return status_ >= 0;
}

bool IndexedContainer::ForEachIf(Test test, Action action) {
  std::int32_t last = LastIndex();
  for (std::int32_t i = low_; i <= last; ++i) {
    void* item = At(i);
    if (status_ < 0) return false;
    if (test(item)) action(item);
    ReleaseItem(item);
  }
  return true;
}

bool IndexedContainer::Free(void* item) {
  if (Delete(item)) FreeItem(item);
  return status_ >= 0;
}

// Going down from the last index means no item has to move and the indices still to visit stay
// valid.
bool IndexedContainer::FreeAll() {
  // An error stays in Status, which is the result.
  for (std::int32_t i = LastIndex(); i >= low_; --i) (void)AtFree(i);
  return status_ >= 0;
}

bool IndexedContainer::FreeIf(Test test) {
  ResetEndOfWalk();
  std::int32_t i;
  void* item = GetFirst(i);
  while (status_ == coOk) {
    if (test(item)) {
      // Handed back first because AtFree fetches the item again through At.
      ReleaseItem(item);
      (void)AtFree(i);  // an error ends the walk through Status
      // With Low 0 and three items, freeing index 0 makes i -1, and GetNext steps to 0, the former
      // second item. If the only item went, i and LastIndex are both -1 and the walk ends.
      --i;
    } else {
      ReleaseItem(item);
    }
    item = GetNext(i);
  }
  return status_ >= 0;
}

bool IndexedContainer::Insert(void* item) {
  return AtInsert(LastIndex() + 1, item);
}

bool IndexedContainer::Clear() {
  return FreeAll() && Pack();
}

bool IndexedContainer::AtFree(std::int32_t index) {
  // Fetched before the removal, after which the index names another item or none.
  void* item = At(index);
  if (AtDelete(index)) {
    FreeItem(item);
  } else {
    ReleaseItem(item);
  }
  return status_ >= 0;
}

bool IndexedContainer::AtReplace(std::int32_t index, void* item) {
  void* old = At(index);
  if (status_ < 0) return false;
  if (!AtPut(index, item)) return false;
  FreeItem(old);
  return true;
}

void* IndexedContainer::FirstThat(Test test, std::int32_t& cursor) {
  ResetEndOfWalk();
  void* item = GetFirst(cursor);
  while (status_ == coOk && !test(item)) {
    ReleaseItem(item);
    item = GetNext(cursor);
  }
  // An accepted item is not released here; that is left to the caller.
  return item;
}

void* IndexedContainer::LastThat(Test test, std::int32_t& cursor) {
  ResetEndOfWalk();
  void* item = GetLast(cursor);
  while (status_ == coOk && !test(item)) {
    ReleaseItem(item);
    item = GetPrev(cursor);
  }
  return item;
}

void* IndexedContainer::NextThat(Test test, std::int32_t& cursor) {
  ResetEndOfWalk();
  void* item = GetNext(cursor);
  while (status_ == coOk && !test(item)) {
    ReleaseItem(item);
    item = GetNext(cursor);
  }
  return item;
}

void* IndexedContainer::PrevThat(Test test, std::int32_t& cursor) {
  ResetEndOfWalk();
  void* item = GetPrev(cursor);
  while (status_ == coOk && !test(item)) {
    ReleaseItem(item);
    item = GetPrev(cursor);
  }
  return item;
}

void* IndexedContainer::GetFirst(std::int32_t& cursor) {
  cursor = low_;
  return At(cursor);
}

void* IndexedContainer::GetLast(std::int32_t& cursor) {
  cursor = LastIndex();
  return At(cursor);
}

void* IndexedContainer::GetNext(std::int32_t& cursor) {
  // Tested before stepping, so the end gives a positive status instead of an index error from At.
  if (cursor == LastIndex()) {
    status_ = coAfterLast;
    return nullptr;
  }
  ++cursor;
  return At(cursor);
}

void* IndexedContainer::GetPrev(std::int32_t& cursor) {
  if (cursor == low_) {
    status_ = coBeforeFirst;
    return nullptr;
  }
  --cursor;
  return At(cursor);
}

bool IndexedContainer::IndexError(std::int32_t index) {
  Error(coIndexError, &index);
  return true;
}

}  // namespace containers
