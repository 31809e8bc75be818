/*
 * Packs the strings into one block of length-prefixed text and indexes runs of consecutive keys,
 * so that Store only has to write both out.
 */
#include "objects/StringListMaker.h"

#include <algorithm>

#include "objects/StreamRegistry.h"

namespace objects {

bool StringListMaker::Put(std::uint16_t key, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 255));
  if (block_.size() + 1 + text.size() > 0xFFFF) return false;
  if (!records_.empty()) {
    const StringList::IndexRecord& last = records_.back();
    // The sum is an int and does not wrap: after key 65535 it is 65536, and each further key is
    // refused.
    if (key < last.Key + last.Count) return false;
  }
  // Keys 5, 6, 7 and 9 give one record for 5 with count 3 and one for 9 with count 1; a run of 17
  // keys is split into 16 and 1.
  if (records_.empty() || key != records_.back().Key + records_.back().Count ||
      records_.back().Count == MaxRecordStrings)
    records_.push_back({key, 0, static_cast<std::uint16_t>(block_.size())});
  ++records_.back().Count;
  block_.push_back(static_cast<std::uint8_t>(text.size()));
  block_.insert(block_.end(), text.begin(), text.end());
  return true;
}

void StringListMaker::Store(Stream& s) const {
  s.WriteU16(static_cast<std::uint16_t>(block_.size()));
  s.Write(block_.data(), block_.size());
  s.WriteU16(static_cast<std::uint16_t>(records_.size()));
  for (const StringList::IndexRecord& r : records_) {
    s.WriteU16(r.Key);
    s.WriteU16(r.Count);
    s.WriteU16(r.Offset);
  }
}

bool RegisterStringLists() {
  bool loads = RegisterType<StringList>(StringListStreamId);
  bool stores = RegisterType<StringListMaker>(StringListStreamId);
  return loads && stores;
}

}  // namespace objects
