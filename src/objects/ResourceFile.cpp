/*
 * Finds a block of resource data in a stream, checks its index and keeps the entries in memory,
 * sorted by key. The constructor does all of that once; later lookups are binary searches that
 * place the stream at an object. A load runs Seek, then the stream's own Get, then EndedInside,
 * which relies on the entryEnd_ that Seek left. The stream is shared by all these steps, so each
 * resets its status rather than trusting what the last one left.
 */
#include "objects/ResourceFile.h"

#include <algorithm>
#include <cstring>

namespace objects {

namespace {

// The smallest index: count, limit, growth step and the duplicates byte.
constexpr std::uint32_t MinIndexSize = 7;
// The smallest entry: position, size and an empty key's length byte.
constexpr std::uint32_t MinEntrySize = 9;

// Reset comes first because a stream in error ignores Seek, and one failed probe would otherwise
// make the following ones fail.
bool ReadAt(Stream& s, std::int64_t pos, void* buffer, std::size_t count) {
  s.Reset();
  s.Seek(pos);
  s.Read(buffer, count);
  return s.Status == stOk;
}

bool HasSignature(Stream& s, std::int64_t pos, const char* signature) {
  char bytes[4];
  return pos >= 0 && ReadAt(s, pos, bytes, 4) && std::memcmp(bytes, signature, 4) == 0;
}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a signed
// int. Bytes 10 02 00 00 (hex) give 528.
std::uint32_t U32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The image length of a DOS executable header at 0, or -1 when there is none.
std::int64_t ImageLength(Stream& s) {
  unsigned char header[6];
  if (!ReadAt(s, 0, header, sizeof header) || header[0] != 'M' || header[1] != 'Z') return -1;
  unsigned lastPageBytes = header[2] | (header[3] << 8);
  unsigned pages = header[4] | (header[5] << 8);
  if (lastPageBytes > 512 || pages == 0) return -1;
  std::int64_t length = static_cast<std::int64_t>(pages) * 512;
  // The last page counts only its used bytes, and 0 means it is full. With 3 pages and 100 bytes
  // in the last, the length is 1536 - 412 = 1124.
  if (lastPageBytes != 0) length -= 512 - lastPageBytes;
  return length;
}

// The start of data that the back-link at the end of the stream names, or -1.
std::int64_t BackLinkBase(Stream& s) {
  std::int64_t size = s.GetSize();
  if (size < ResourceFile::BackLinkSize) return -1;
  unsigned char tail[ResourceFile::BackLinkSize];
  if (!ReadAt(s, size - ResourceFile::BackLinkSize, tail, sizeof tail) ||
      std::memcmp(tail, ResourceFile::BackLinkSignature, 4) != 0)
    return -1;
  // This length covers header, objects, index and the back-link itself. In a stream of 1000 bytes,
  // a length of 208 puts the base at 792, and the size field at 796 must then hold 200.
  std::int64_t length = U32(tail + 4);
  if (length < ResourceFile::HeaderSize + ResourceFile::BackLinkSize || length > size) return -1;
  // The size field of the data it names must give the same length.
  unsigned char dataSize[4];
  if (!ReadAt(s, size - length + 4, dataSize, 4) ||
      U32(dataSize) + std::int64_t{ResourceFile::BackLinkSize} != length)
    return -1;
  return size - length;
}

}  // namespace

// The order decides which data wins when several places hold some: behind the program image, then
// the start, then the back-link. Each candidate must also carry the signature.
std::int64_t ResourceFile::FindBase(Stream& s) {
  std::int64_t base = ImageLength(s);
  if (base >= 0 && HasSignature(s, base, Signature)) return base;
  if (HasSignature(s, 0, Signature)) return 0;
  base = BackLinkBase(s);
  if (base >= 0 && HasSignature(s, base, Signature)) return base;
  return -1;
}

ResourceFile::ResourceFile(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {
  if (!stream_) return;
  base_ = FindBase(*stream_);
  // ReadIndex can fail after storing some entries, so they are cleared; a damaged index is not
  // used in part.
  if (base_ < 0 || !ReadIndex()) {
    base_ = -1;
    entries_.clear();
  }
  stream_->Reset();
}

ResourceFile::~ResourceFile() = default;

bool ResourceFile::ReadIndex() {
  Stream& s = *stream_;
  unsigned char header[HeaderSize];
  if (!ReadAt(s, base_, header, sizeof header)) return false;
  std::uint32_t dataSize = U32(header + 4);
  std::uint32_t indexPos = U32(header + 8);
  std::int64_t streamSize = s.GetSize();
  // indexPos is compared with dataSize before the unsigned subtraction, which would otherwise wrap
  // to a huge value.
  if (indexPos < HeaderSize || indexPos > dataSize || dataSize - indexPos < MinIndexSize ||
      dataSize > streamSize - base_)
    return false;
  // Data behind a back-link must agree with it.
  std::int64_t linkPos = base_ + dataSize;
  // A missing back-link is no error; only one that is present and disagrees makes the data
  // invalid.
  if (linkPos + BackLinkSize <= streamSize && HasSignature(s, linkPos, BackLinkSignature)) {
    unsigned char length[4];
    if (!ReadAt(s, linkPos + 4, length, 4) || U32(length) != dataSize + BackLinkSize) return false;
  }

  s.Reset();
  s.Seek(base_ + indexPos);
  std::uint16_t count = s.ReadU16();
  (void)s.ReadU16();  // limit and growth step: how the index grew, not needed to read it
  (void)s.ReadU16();
  // Bounds the count by the room the index has before anything is reserved: 3 entries need at
  // least 3 * 9 + 7 = 34 bytes.
  if (s.Status != stOk || count > MaxEntries ||
      static_cast<std::uint32_t>(count) * MinEntrySize > dataSize - indexPos - MinIndexSize)
    return false;
  std::int64_t indexEnd = base_ + dataSize;
  entries_.reserve(count);
  for (int i = 0; i < count; ++i) {
    Entry e;
    e.Pos = s.ReadU32();
    e.Size = s.ReadU32();
    e.Key = s.ReadString();
    // Running past the index rejects everything, as later fields could not be located. An entry
    // with a bad range or empty key, tested next, is merely left out.
    if (s.Status != stOk || s.GetPos() > indexEnd) return false;
    if (e.Pos >= HeaderSize && e.Pos <= indexPos && e.Size <= indexPos - e.Pos && !e.Key.empty())
      entries_.push_back(std::move(e));
  }
  (void)s.ReadU8();  // duplicates allowed: always no
  if (s.Status != stOk || s.GetPos() > indexEnd) return false;

  // The sort is stable, so entries with equal keys stay in file order and std::unique keeps the
  // first. Seek needs this key order for its binary search.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
  auto same = [](const Entry& a, const Entry& b) { return a.Key == b.Key; };
  entries_.erase(std::unique(entries_.begin(), entries_.end(), same), entries_.end());
  return true;
}

// The view points into entries_, which does not change after construction, so it lasts as long as
// this object.
std::string_view ResourceFile::KeyAt(int index) const {
  if (index < 0 || index >= Count()) return {};
  return entries_[static_cast<std::size_t>(index)].Key;
}

bool ResourceFile::Seek(std::string_view key) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::string_view k) { return e.Key < k; });
  // Without a stream there are no entries, so the function returns here before using stream_.
  if (it == entries_.end() || it->Key != key) return false;
  stream_->Reset();
  stream_->Seek(base_ + it->Pos);
  entryEnd_ = base_ + it->Pos + it->Size;
  return stream_->Status == stOk;
}

bool ResourceFile::EndedInside() {
  // An object may use less than its entry, but not more. An entry at base 1000 with position 12
  // and size 20 ends at 1032, and stopping there is accepted.
  bool inside = stream_->Status == stOk && stream_->GetPos() <= entryEnd_;
  stream_->Reset();
  return inside;
}

}  // namespace objects
