/*
 * Streams objects straight to the output and keeps in memory only an index of where each one
 * landed. The constructor writes a header with blank fields, each successful Put appends one
 * object and records its offset and size, and Finish writes the index and then goes back to fill
 * the header. Because the stream's status is sticky, a stream error in one Put makes later Puts
 * and Finish fail too.
 */
#include "objects/ResourceWriter.h"

#include <algorithm>
#include <limits>

#include "objects/ResourceFile.h"

namespace objects {

ResourceWriter::ResourceWriter(Stream& out) : out_(out), base_(out.GetPos()) {
  out_.Write(ResourceFile::Signature, 4);
  out_.WriteU32(0);  // size and index position, filled in by Finish
  out_.WriteU32(0);
}

bool ResourceWriter::Put(std::string_view key, const Object& obj) {
  if (finished_ || out_.Status != stOk || key.empty() || key.size() > 255 ||
      entries_.size() >= static_cast<std::size_t>(ResourceFile::MaxEntries))
    return false;
  // One search serves both as the duplicate check, done before anything is written, and as the
  // place that keeps entries_ sorted.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::string_view k) { return e.Key < k; });
  if (it != entries_.end() && it->Key == key) return false;
  std::int64_t start = Offset();
  out_.Put(&obj);
  std::int64_t end = Offset();
  if (out_.Status != stOk || end > std::numeric_limits<std::uint32_t>::max()) return false;
  entries_.insert(it, Entry{static_cast<std::uint32_t>(start),
                            static_cast<std::uint32_t>(end - start), std::string(key)});
  return true;
}

bool ResourceWriter::Finish() {
  if (finished_ || out_.Status != stOk) return false;
  finished_ = true;
  std::int64_t indexPos = Offset();
  std::uint16_t count = static_cast<std::uint16_t>(entries_.size());
  // The index is stored as a collection that grew in steps of 8.
  constexpr std::uint16_t step = 8;
  out_.WriteU16(count);
  // The count rounded up to a full step: 9 entries give 16, 8 give 8 and 0 gives 0.
  out_.WriteU16(static_cast<std::uint16_t>((count + step - 1) / step * step));
  out_.WriteU16(step);
  for (const Entry& e : entries_) {
    out_.WriteU32(e.Pos);
    out_.WriteU32(e.Size);
    out_.WriteString(e.Key);
  }
  out_.WriteU8(0);  // no duplicate keys
  std::int64_t dataSize = Offset();
  if (dataSize + ResourceFile::BackLinkSize > std::numeric_limits<std::uint32_t>::max()) {
    out_.Error(stWriteError, 0);
    return false;
  }
  out_.Write(ResourceFile::BackLinkSignature, 4);
  // Unlike the header's size, this one counts the back-link as well.
  out_.WriteU32(static_cast<std::uint32_t>(dataSize + ResourceFile::BackLinkSize));
  std::int64_t end = out_.GetPos();
  out_.Seek(base_ + 4);
  out_.WriteU32(static_cast<std::uint32_t>(dataSize));
  out_.WriteU32(static_cast<std::uint32_t>(indexPos));
  out_.Seek(end);
  out_.Truncate();
  out_.Flush();
  return out_.Status == stOk;
}

}  // namespace objects
