#pragma once
// The string list: strings keyed by 16-bit numbers, kept in the stream they were loaded from
// and read from it each time one is asked for.
//
// Stored form (type number 52, after the type number): the 16-bit size of the string block;
// the block, counted strings one after another; a 16-bit number of index records; the index
// records, each three 16-bit numbers: first key, number of strings, offset of the first
// string in the block. The strings of a record have consecutive keys. StringListMaker
// writes this form.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "objects/Object.h"
#include "objects/Stream.h"

namespace objects {

class StringList : public Object {
 public:
  // Reads the block size and the index from S and remembers S and where its block lies. S
  // must stay open, and must outlive the list, for Get. Null on a stream error, when the
  // block or the index would reach beyond the end of S, or when memory fails.
  [[nodiscard]] static std::unique_ptr<StringList> Load(Stream& s);
  ~StringList() override;
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  // The string with Key, read from the stream; empty when there is no such key or its data
  // is damaged. The stream's status is reset first; its position is kept.
  [[nodiscard]] std::string Get(std::uint16_t key) const;

  struct IndexRecord {
    std::uint16_t Key;
    std::uint16_t Count;
    std::uint16_t Offset;
  };
  [[nodiscard]] int RecordCount() const { return recordCount_; }

 private:
  StringList(Stream& s, std::int64_t blockPos, std::uint16_t blockSize, IndexRecord* records,
             int recordCount);

  Stream& stream_;
  std::int64_t blockPos_;
  std::uint16_t blockSize_;
  IndexRecord* records_;  // heap facade block of recordCount_ records
  int recordCount_;
};

}  // namespace objects
