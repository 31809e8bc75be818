#pragma once
// The resource file: named objects in one block of resource data, read through a stream.
//
// Layout of the resource data (little-endian; positions relative to its start, the base):
//   0   "FBPR"
//   4   32-bit size of the data up to the end of the index
//   8   32-bit position of the index
//   12  the objects, each in the stream format of Stream::Put
//   index: count, limit, growth step (16-bit each); per entry in ascending byte order of the
//          keys: position (32-bit), size (32-bit), key (counted string); then a 0 byte
//   then "FBBL" and a 32-bit back-link size: the size field + 8, the length of all the data
//
// The data is found behind a program image: when the stream starts with a DOS executable
// header, at the image length that header gives; when it starts with "FBPR", at 0; otherwise
// through the back-link in the last 8 bytes, so that it can be appended to any program.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/Object.h"
#include "objects/Stream.h"

namespace objects {

class ResourceFile {
 public:
  // Takes Stream (may be null) and reads the index of its resource data. A stream without
  // resource data, or with damaged data, gives an empty resource file; entries whose range
  // lies outside the data are left out, and of entries with the same key the first is kept.
  explicit ResourceFile(std::unique_ptr<Stream> stream);
  ~ResourceFile();  // closes the stream
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  // Where the resource data starts in Stream, or -1 when there is none. Leaves Stream's
  // position and status undefined.
  [[nodiscard]] static std::int64_t FindBase(Stream& stream);

  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  // The key of entry Index (0-based, ascending), or empty when out of range.
  [[nodiscard]] std::string_view KeyAt(int index) const;
  // The base of the data, or -1 for an empty resource file.
  [[nodiscard]] std::int64_t Base() const { return base_; }

  // Loads the object stored under Key through the stream type registry. Null when there is
  // no such key, when the object cannot be loaded (unregistered type, damaged data, memory)
  // or reads beyond its entry, or when it is not a T. Each call starts afresh: the stream's
  // status is reset before reading, so one failed load does not spoil later ones.
  template <class T = Object>
  [[nodiscard]] std::unique_ptr<T> Get(std::string_view key) {
    if (!Seek(key)) return nullptr;
    std::unique_ptr<T> obj = stream_->Get<T>();
    if (!EndedInside()) return nullptr;
    return obj;
  }

  // The largest number of entries an index may hold.
  static constexpr int MaxEntries = 16380;
  static constexpr char Signature[5] = "FBPR";
  static constexpr char BackLinkSignature[5] = "FBBL";
  static constexpr std::uint32_t HeaderSize = 12;
  static constexpr std::uint32_t BackLinkSize = 8;

 private:
  struct Entry {
    std::uint32_t Pos;
    std::uint32_t Size;
    std::string Key;
  };
  bool ReadIndex();
  bool Seek(std::string_view key);
  bool EndedInside();

  std::unique_ptr<Stream> stream_;
  std::int64_t base_ = -1;
  std::vector<Entry> entries_;
  std::int64_t entryEnd_ = 0;  // end of the entry being loaded
};

}  // namespace objects
