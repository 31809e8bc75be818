/*
 * Serves reads and writes from a byte vector at pos_, which Seek may place beyond the end. Checks
 * come before any copying, so a refused call moves neither data nor position.
 */
#include "objects/MemoryStream.h"

#include <cstring>

namespace objects {

void MemoryStream::Read(void* buffer, std::size_t count) {
  if (count == 0) return;
  std::int64_t size = GetSize();
  if (Status != stOk || pos_ > size || static_cast<std::int64_t>(count) > size - pos_) {
    Error(stReadError, 0);
    std::memset(buffer, 0, count);
    return;
  }
  std::memcpy(buffer, data_.data() + pos_, count);
  pos_ += static_cast<std::int64_t>(count);
}

void MemoryStream::Write(const void* buffer, std::size_t count) {
  if (Status != stOk || count == 0) return;
  std::size_t pos = static_cast<std::size_t>(pos_);
  // Subtracting avoids overflow in pos + count. With limit 10 and position 8, writing 3 bytes
  // fails since 3 > 2.
  if (pos > limit_ || count > limit_ - pos) {
    Error(stWriteError, 0);
    return;
  }
  // New elements are zero, which fills any gap a Seek left.
  if (pos + count > data_.size()) data_.resize(pos + count);
  std::memcpy(data_.data() + pos, buffer, count);
  pos_ += static_cast<std::int64_t>(count);
}

void MemoryStream::Seek(std::int64_t pos) {
  if (Status != stOk) return;
  if (pos < 0) {
    Error(stError, 0);
    return;
  }
  pos_ = pos;
}

void MemoryStream::Truncate() {
  if (Status != stOk) return;
  // A position at or beyond the end changes nothing here.
  if (static_cast<std::size_t>(pos_) < data_.size()) data_.resize(static_cast<std::size_t>(pos_));
}

}  // namespace objects
