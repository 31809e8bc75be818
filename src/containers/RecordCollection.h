#pragma once
// A growable collection of fixed-size records kept one after another in a single heap block of
// at most MaxBlockSize bytes. At gives the address of a record inside that block, valid only
// until the next operation that moves records or changes the limit; AtPut and AtInsert copy a
// record in (a null item stands for a zero-filled record). Low is always 0.
#include <cstdint>
#include <memory>

#include "containers/RecordArray.h"

namespace containers {

class RecordCollection : public RecordArray {
 public:
  static constexpr std::uint32_t MaxBlockSize = 65520;

  // A collection with room for Limit records of ItemSize bytes that grows by Delta records
  // (0: never grows). Null when Limit is 0, ItemSize is 0, Limit * ItemSize exceeds
  // MaxBlockSize or the storage cannot be allocated.
  [[nodiscard]] static std::unique_ptr<RecordCollection> Init(std::uint16_t limit,
                                                              std::uint16_t delta,
                                                              std::uint16_t itemSize);
  ~RecordCollection() override;

  [[nodiscard]] std::uint16_t Limit() const { return limit_; }
  [[nodiscard]] std::uint16_t Delta() const { return delta_; }
  // The storage block (Limit * ItemSize bytes); null while Limit is 0.
  [[nodiscard]] const unsigned char* Data() const { return data_; }
  // The largest Limit for this record size.
  [[nodiscard]] std::uint16_t MaxLimit() const {
    return static_cast<std::uint16_t>(MaxBlockSize / itemSize_);
  }

  // Zero-fills the used records and sets Count to 0; false while Status is negative.
  [[nodiscard]] bool DeleteAll() override;
  // FreeItem, then Delete. Returns Status >= 0.
  [[nodiscard]] bool Free(void* item) override;
  // Clears every record, then DeleteAll.
  [[nodiscard]] bool FreeAll() override;
  // A record owns nothing.
  void FreeItem(void* item) override;
  // Reads ItemSize bytes from S into a new heap block of ItemSize bytes (free it with
  // dos::HeapFree(item, ItemSize())); null with -5 when memory fails.
  [[nodiscard]] void* GetItem(objects::Stream& s) override;
  // Writes the ItemSize bytes of the record at Item (zeros for null).
  void PutItem(objects::Stream& s, void* item) override;

  [[nodiscard]] void* At(std::int32_t index) override;
  [[nodiscard]] bool AtDelete(std::int32_t index) override;
  [[nodiscard]] bool AtFree(std::int32_t index) override;
  [[nodiscard]] bool AtInsert(std::int32_t index, void* item) override;
  [[nodiscard]] bool AtPut(std::int32_t index, void* item) override;
  [[nodiscard]] bool AtReplace(std::int32_t index, void* item) override;
  // The index of the first record with the same bytes as those at Item; Low - 1 for null.
  [[nodiscard]] std::int32_t IndexOf(void* item) override;

  // Zero-fills the record at Index; it stays in the collection. Returns Status >= 0.
  [[nodiscard]] bool ClearAt(std::int32_t index);

  // Changes the capacity to NewLimit records, kept between Count and MaxLimit. Records -5 and
  // changes nothing when the new block cannot be allocated.
  [[nodiscard]] bool SetLimit(std::uint16_t newLimit);

 private:
  RecordCollection(std::uint16_t limit, std::uint16_t delta, std::uint16_t itemSize);

  [[nodiscard]] unsigned char* Record(std::int32_t index) const {
    return data_ + static_cast<std::size_t>(index - low_) * itemSize_;
  }

  unsigned char* data_ = nullptr;
  std::uint16_t limit_ = 0;
  std::uint16_t delta_ = 0;
};

}  // namespace containers
