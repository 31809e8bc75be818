/*
 * Keeps only the index of a string list in memory and reads the strings themselves from the stream
 * on request. Load checks the block and the index against the stream's size before it allocates
 * anything, then hands the records to the list. Get moves the stream to the wanted string and puts
 * it back afterwards, so other users of the stream keep their place.
 */
#include "objects/StringList.h"

#include "dos/Heap.h"

namespace objects {

std::unique_ptr<StringList> StringList::Load(Stream& s) {
  std::uint16_t blockSize = s.ReadU16();
  std::int64_t blockPos = s.GetPos();
  if (s.Status != stOk || blockSize > s.GetSize() - blockPos) {
    s.Error(stReadError, 0);
    return nullptr;
  }
  s.Seek(blockPos + blockSize);
  std::uint16_t count = s.ReadU16();
  std::size_t bytes = static_cast<std::size_t>(count) * 6;
  if (s.Status != stOk || static_cast<std::int64_t>(bytes) > s.GetSize() - s.GetPos()) {
    s.Error(stReadError, 0);
    return nullptr;
  }
  IndexRecord* records = nullptr;
  if (count > 0) {
    records = static_cast<IndexRecord*>(dos::HeapAlloc(count * sizeof(IndexRecord)));
    if (!records) return nullptr;
    for (int i = 0; i < count; ++i) {
      records[i].Key = s.ReadU16();
      records[i].Count = s.ReadU16();
      records[i].Offset = s.ReadU16();
    }
  }
  auto list = std::unique_ptr<StringList>(new StringList(s, blockPos, blockSize, records, count));
  // The list owns the records by now, so returning null here frees them as well.
  if (s.Status != stOk) return nullptr;
  return list;
}

StringList::StringList(Stream& s, std::int64_t blockPos, std::uint16_t blockSize,
                       IndexRecord* records, int recordCount)
    : stream_(s),
      blockPos_(blockPos),
      blockSize_(blockSize),
      records_(records),
      recordCount_(recordCount) {}

StringList::~StringList() {
  dos::HeapFree(records_, static_cast<std::size_t>(recordCount_) * sizeof(IndexRecord));
}

std::string StringList::Get(std::uint16_t key) const {
  const IndexRecord* record = nullptr;
  for (int i = 0; i < recordCount_ && !record; ++i) {
    const IndexRecord& r = records_[i];
    if (key >= r.Key && key - r.Key < r.Count) record = &r;
  }
  if (!record) return {};

  Stream& s = stream_;
  s.Reset();
  std::int64_t saved = s.GetPos();
  // Offsets inside the block; every string read must end inside it.
  std::size_t pos = record->Offset;
  std::string text;
  // Strings have no offsets of their own, so the walk hops from length byte to length byte. With
  // record {100, 3, 20} and key 102, lengths 5 and 3 lead from 20 to 26 to 30, where the text is
  // read.
  for (int skip = key - record->Key;; --skip) {
    if (pos >= blockSize_) break;
    s.Seek(blockPos_ + static_cast<std::int64_t>(pos));
    std::uint8_t length = s.ReadU8();
    // pos is below blockSize_ here, so the subtraction cannot wrap.
    if (s.Status != stOk || length > blockSize_ - pos - 1) break;
    if (skip == 0) {
      text.resize(length);
      s.Read(text.data(), length);
      if (s.Status != stOk) text.clear();
      break;
    }
    pos += 1u + length;
  }
  s.Reset();
  s.Seek(saved);
  return text;
}

}  // namespace objects
