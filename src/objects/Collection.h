#pragma once
// The owning collection: an ordered, growable list of object pointers that frees its items when
// it is destroyed. Its pointer array is one heap block, and like the classic 64 KB block of 4-byte
// pointers it holds at most 16380 items; growing it goes through the heap facade and may fail.
#include <cstdint>

#include "objects/Object.h"

namespace objects {

// The most items one collection can hold.
inline constexpr int MaxCollectionSize = 16380;

class Collection : public Object {
 public:
  // An empty collection with room for Limit items that grows by Delta items when full (Delta 0:
  // never grows). When the first block cannot be had, the collection starts with no room and
  // tries again on the first Insert.
  Collection(int limit, int delta);
  ~Collection() override;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  [[nodiscard]] int Count() const { return count_; }
  [[nodiscard]] int Limit() const { return limit_; }
  [[nodiscard]] int Delta() const { return delta_; }

  // The item at Index (0-based), or null when Index is out of range.
  [[nodiscard]] Object* At(int index) const;

  // Appends Item and takes ownership of it. Returns false, and leaves Item with the caller, when
  // Item is null, the collection is full (16380 items, or Delta 0) or its growth fails for lack
  // of memory. Sorted collections insert at the item's place instead.
  [[nodiscard]] virtual bool Insert(Object* item);

  // Inserts Item before the item at Index (0 to Count()) and takes ownership of it; false as for
  // Insert, and for an Index out of range.
  [[nodiscard]] bool AtInsert(int index, Object* item);

  // Takes the item at Index out of the collection and gives it back to the caller; null when
  // Index is out of range.
  [[nodiscard]] Object* AtRemove(int index);

  // Index of Item (the same object), or -1.
  [[nodiscard]] int IndexOf(const Object* item) const;

  // Destroys every item; the room stays.
  void FreeAll();

  // Changes the room to NewLimit items, clamped to Count..16380. False when memory fails; the
  // collection is unchanged then.
  [[nodiscard]] bool SetLimit(int newLimit);

 private:
  Object** items_ = nullptr;
  int count_ = 0;
  int limit_ = 0;
  int delta_ = 0;
};

}  // namespace objects
