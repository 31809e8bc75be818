#pragma once
// A stream on a growable block of memory, for tests and for resources built in memory.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "objects/Stream.h"

namespace objects {

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  // Reading past the end gives stReadError and zeros. Writing past Limit gives stWriteError
  // and writes nothing. After an error the stream does nothing until Reset.
  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::int64_t GetPos() override { return pos_; }
  [[nodiscard]] std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }
  // A position beyond the end is allowed (a later write fills the gap with zeros); a
  // negative one gives stError.
  void Seek(std::int64_t pos) override;
  // Cuts the data at the current position.
  void Truncate() override;

  // The most bytes the stream may grow to.
  void SetLimit(std::size_t limit) { limit_ = limit; }

  [[nodiscard]] const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t pos_ = 0;
  std::size_t limit_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace objects
