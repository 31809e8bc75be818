#pragma once
// An indexed container of fixed-size records stored by value. Abstract: RecordCollection
// supplies the storage.
#include <cstdint>

#include "containers/IndexedContainer.h"

namespace containers {

class RecordArray : public IndexedContainer {
 public:
  // Size of one record in bytes, at least 1.
  [[nodiscard]] std::uint16_t ItemSize() const { return itemSize_; }

 protected:
  // Valid indices Low to High; High < Low records -1, and the derived factory then refuses
  // to give the object out.
  RecordArray(std::int32_t low, std::int32_t high, std::uint16_t itemSize);

  std::uint16_t itemSize_ = 0;
};

}  // namespace containers
