#pragma once
// A collection kept in the order of its items' keys. KeyOf gives an item's key and Compare
// orders two keys; Search finds a key by binary search. Without Duplicates an item whose key is
// present already is refused; with it, equal items keep the order in which they came.
#include "objects/Collection.h"

namespace objects {

class SortedCollection : public Collection {
 public:
  SortedCollection(int limit, int delta) : Collection(limit, delta) {}

  // Less than 0, 0 or greater than 0 as Key1 sorts before Key2, with it or after it.
  [[nodiscard]] virtual int Compare(const void* key1, const void* key2) const = 0;
  // The key of Item; by default the item itself.
  [[nodiscard]] virtual const void* KeyOf(const Object* item) const { return item; }

  // True when an item with Key is present; Index is then the first such item, else the place
  // where an item with Key would go (0 to Count()).
  [[nodiscard]] bool Search(const void* key, int& index) const;

  // Inserts Item at its place and takes ownership of it. False, and Item left with the caller,
  // when Item is null, an item with its key is present and Duplicates is false, or the
  // collection cannot grow.
  [[nodiscard]] bool Insert(Object* item) override;

  bool Duplicates = false;
};

}  // namespace objects
