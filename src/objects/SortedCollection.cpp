#include "objects/SortedCollection.h"

namespace objects {

bool SortedCollection::Search(const void* key, int& index) const {
  int lo = 0, hi = Count();  // the first item not before Key lies in [lo, hi]
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (Compare(KeyOf(At(mid)), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && Compare(KeyOf(At(lo)), key) == 0;
}

bool SortedCollection::Insert(Object* item) {
  if (!item) return false;
  const void* key = KeyOf(item);
  int index = 0;
  if (Search(key, index)) {
    if (!Duplicates) return false;
    // Behind the equal items, so that they keep their order of arrival.
    while (index < Count() && Compare(KeyOf(At(index)), key) == 0) ++index;
  }
  return AtInsert(index, item);
}

}  // namespace objects
