#pragma once
// Builds a string list in memory and stores it in the form StringList loads (type number 52).
// The strings are put in ascending key order; consecutive keys share one index record.
#include <cstdint>
#include <string_view>
#include <vector>

#include "objects/Object.h"
#include "objects/Stream.h"
#include "objects/StringList.h"

namespace objects {

class StringListMaker : public Object {
 public:
  // Adds Text (cut to 255 bytes) under Key. False when Key is not above every key put so
  // far or when the block would exceed 65535 bytes.
  [[nodiscard]] bool Put(std::uint16_t key, std::string_view text);

  // Writes the block size, the block, the record count and the records.
  void Store(Stream& s) const;

  // At most this many strings share one index record, so that a look-up skips few strings.
  static constexpr std::uint16_t MaxRecordStrings = 16;

 private:
  std::vector<std::uint8_t> block_;
  std::vector<StringList::IndexRecord> records_;
};

// Registers StringList (loading) and StringListMaker (storing) under type number 52.
[[nodiscard]] bool RegisterStringLists();

}  // namespace objects
