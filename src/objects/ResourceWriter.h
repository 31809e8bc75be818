#pragma once
// Writes resource data (layout in objects/ResourceFile.h) to a stream: the objects in the order
// they are put, then the index sorted by key, then the back-link.
//
//   auto out = objects::BufStream::Open("INSTALL.EXE", objects::stOpen, 4096);
//   out->Seek(out->GetSize());         // append behind the program image
//   objects::ResourceWriter writer(*out);
//   ok = writer.Put("Strings", strings) && writer.Put("TitleDialog", *title) && writer.Finish();
//
// The data's positions are relative to its own start, so it may be written to a file of its
// own and appended to a program later byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/Object.h"
#include "objects/Stream.h"

namespace objects {

class ResourceWriter {
 public:
  // Starts the data at Out's current position; Out must outlive the writer.
  explicit ResourceWriter(Stream& out);

  // Stores Obj (Stream::Put) under Key. False when Key is empty, longer than 255 bytes or
  // already put, when the index is full, when Obj's class is not registered for storing, or
  // when the stream fails.
  [[nodiscard]] bool Put(std::string_view key, const Object& obj);

  // Writes the index, the back-link and the header's size and index position, leaves the
  // stream at the end of the data and cuts it there. False when the stream failed at any
  // point. Put and Finish do nothing after Finish.
  [[nodiscard]] bool Finish();

 private:
  struct Entry {
    std::uint32_t Pos;
    std::uint32_t Size;
    std::string Key;
  };
  [[nodiscard]] std::int64_t Offset() { return out_.GetPos() - base_; }

  Stream& out_;
  std::int64_t base_;
  std::vector<Entry> entries_;  // sorted by key
  bool finished_ = false;
};

}  // namespace objects
