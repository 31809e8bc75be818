/*
 * Reads a bounded stretch of a shared file at explicit offsets, with the position kept in the
 * stream.
 */
#include "book/FileRangeStream.h"

#include <cstring>

#include "dos/DosError.h"

namespace book {

void FileRangeStream::Read(void* buffer, std::size_t count) {
  // Checked before the file is touched: with 10 bytes left, a count of 11 reads nothing and leaves
  // pos_ unmoved.
  if (Status != objects::stOk || static_cast<std::int64_t>(count) > end_ - pos_) {
    std::memset(buffer, 0, count);
    Error(objects::stReadError, 0);
    return;
  }
  std::size_t done = 0;
  const int code = file_.ReadAt(pos_, buffer, count, done);
  if (code != dos::deOk) {
    std::memset(static_cast<unsigned char*>(buffer) + done, 0, count - done);
    Error(objects::stReadError, code);
    return;
  }
  pos_ += static_cast<std::int64_t>(count);
}

void FileRangeStream::Write(const void*, std::size_t) {
  Error(objects::stError, dos::deAccessDenied);
}

void FileRangeStream::Seek(std::int64_t pos) {
  if (pos < 0) {
    Error(objects::stError, 0);
    return;
  }
  pos_ = pos;
}

}  // namespace book
