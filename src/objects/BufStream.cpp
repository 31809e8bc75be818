/*
 * Moves data between callers and a file through one window: the bufLen_ bytes of buffer_ that
 * stand for the file from bufStart_ on. Read and Write serve what they can from that window, and
 * otherwise flush it and either move it to pos_ or, for requests of at least the buffer's size, go
 * straight to the file. Seek only changes pos_, so changed bytes stay in memory until a later call
 * leaves the window, or until Truncate, Flush or the destructor writes them. size_ counts those
 * bytes before the file has them.
 */
#include "objects/BufStream.h"

#include <algorithm>
#include <cstring>

#include "dos/DosError.h"
#include "dos/Heap.h"

namespace objects {

std::unique_ptr<BufStream> BufStream::Open(std::string_view path, StreamMode mode,
                                           std::size_t bufferSize, int* error) {
  // The raised value is kept in the object too, since HeapFree is given the size that was
  // allocated.
  bufferSize = std::max<std::size_t>(bufferSize, 1);
  unsigned char* buffer = static_cast<unsigned char*>(dos::HeapAlloc(bufferSize));
  if (!buffer) {
    if (error) *error = dos::deNotEnoughMemory;
    return nullptr;
  }
  std::unique_ptr<dos::File> file;
  switch (mode) {
    case stCreate:
      file = dos::File::Create(path, error);
      break;
    case stOpenRead:
      file = dos::File::Open(path, dos::FileMode::ReadOnly, error);
      break;
    case stOpenWrite:
      file = dos::File::Open(path, dos::FileMode::WriteOnly, error);
      break;
    case stOpen:
      file = dos::File::Open(path, dos::FileMode::ReadWrite, error);
      break;
    default:
      if (error) *error = dos::deInvalidAccess;
      break;
  }
  // The buffer still belongs to this function here; only the constructor below hands it to an
  // object that frees it.
  if (!file) {
    dos::HeapFree(buffer, bufferSize);
    return nullptr;
  }
  return std::unique_ptr<BufStream>(new BufStream(std::move(file), buffer, bufferSize));
}

BufStream::BufStream(std::unique_ptr<dos::File> file, unsigned char* buffer, std::size_t bufferSize)
    : file_(std::move(file)), buffer_(buffer), bufferSize_(bufferSize) {
  // A negative result counts as an empty file, which keeps the range checks in Read meaningful.
  size_ = std::max<std::int64_t>(file_->Size(), 0);
}

BufStream::~BufStream() {
  // This runs before the members are destroyed, so file_ is still open for the last write.
  if (dirty_) FlushBuffer();
  dos::HeapFree(buffer_, bufferSize_);
}

bool BufStream::FlushBuffer() {
  if (!dirty_) return true;
  // Cleared before the write, so a failed write is not tried again by the destructor. The failure
  // path also empties the window, as its bytes never reached the file and must not be served to a
  // later Read.
  dirty_ = false;
  int code = file_->WriteAt(bufStart_, buffer_, bufLen_);
  if (code != dos::deOk) {
    bufLen_ = 0;
    Error(stWriteError, code);
    return false;
  }
  return true;
}

void BufStream::Read(void* buffer, std::size_t count) {
  if (count == 0) return;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  if (Status != stOk) {
    std::memset(out, 0, count);
    return;
  }
  if (file_->Mode() == dos::FileMode::WriteOnly) {
    Error(stError, dos::deAccessDenied);
    std::memset(out, 0, count);
    return;
  }
  // A request that does not fit is refused whole and pos_ stays. Testing pos_ > size_ first covers
  // a Seek beyond the end, where size_ - pos_ would be negative.
  if (pos_ > size_ || static_cast<std::int64_t>(count) > size_ - pos_) {
    Error(stReadError, 0);
    std::memset(out, 0, count);
    return;
  }
  // With a 4-byte buffer holding positions 0 to 3, reading 7 bytes at 2 copies 2 from the window,
  // then fetches the other 5 directly because 5 >= 4.
  while (count > 0) {
    std::int64_t bufEnd = bufStart_ + static_cast<std::int64_t>(bufLen_);
    if (pos_ >= bufStart_ && pos_ < bufEnd) {
      std::size_t n = std::min(count, static_cast<std::size_t>(bufEnd - pos_));
      std::memcpy(out, buffer_ + (pos_ - bufStart_), n);
      out += n;
      count -= n;
      pos_ += static_cast<std::int64_t>(n);
      continue;
    }
    // Changed bytes must reach the file first: the direct read below could cover them, and a
    // refill would overwrite them.
    if (!FlushBuffer()) break;
    std::size_t done = 0;
    int code;
    if (count >= bufferSize_) {
      code = file_->ReadAt(pos_, out, count, done);
      if (code == dos::deOk) {
        pos_ += static_cast<std::int64_t>(count);
        return;
      }
    } else {
      bufStart_ = pos_;
      bufLen_ = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(bufferSize_), size_ - pos_));
      code = file_->ReadAt(pos_, buffer_, bufLen_, done);
      if (code == dos::deOk) continue;
      // The refill failed, so the buffer contents no longer match the range that was just set for
      // them.
      bufLen_ = 0;
    }
    // The file is shorter than it was, or the host failed.
    Error(stReadError, code == dos::deReadFault ? 0 : code);
    break;
  }
  if (count > 0) std::memset(out, 0, count);
}

void BufStream::Write(const void* buffer, std::size_t count) {
  if (Status != stOk || count == 0) return;
  if (file_->Mode() == dos::FileMode::ReadOnly) {
    Error(stError, dos::deAccessDenied);
    return;
  }
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    std::int64_t bufEnd = bufStart_ + static_cast<std::int64_t>(bufLen_);
    std::int64_t bufLimit = bufStart_ + static_cast<std::int64_t>(bufferSize_);
    // The position may equal bufEnd, which appends, but not exceed it, as that would leave unset
    // bytes between. With an 8-byte buffer at 100 holding 3 bytes, position 103 takes up to 5
    // more; position 104 needs a new window.
    if (pos_ >= bufStart_ && pos_ <= bufEnd && pos_ < bufLimit) {
      std::size_t n = std::min(count, static_cast<std::size_t>(bufLimit - pos_));
      std::size_t offset = static_cast<std::size_t>(pos_ - bufStart_);
      std::memcpy(buffer_ + offset, in, n);
      bufLen_ = std::max(bufLen_, offset + n);
      dirty_ = true;
      in += n;
      count -= n;
      pos_ += static_cast<std::int64_t>(n);
      size_ = std::max(size_, pos_);
      continue;
    }
    if (!FlushBuffer()) return;
    if (count >= bufferSize_) {
      int code = file_->WriteAt(pos_, in, count);
      if (code != dos::deOk) {
        Error(stWriteError, code);
        return;
      }
      pos_ += static_cast<std::int64_t>(count);
      size_ = std::max(size_, pos_);
      // The bytes just written may overlap the window, so its old copy is dropped.
      bufLen_ = 0;
      return;
    }
    // An empty window at pos_ makes the next round take the copying branch, without reading the
    // file first.
    bufStart_ = pos_;
    bufLen_ = 0;
  }
}

std::int64_t BufStream::GetPos() {
  return pos_;
}

std::int64_t BufStream::GetSize() {
  return size_;
}

void BufStream::Seek(std::int64_t pos) {
  if (Status != stOk) return;
  if (pos < 0) {
    Error(stError, 0);
    return;
  }
  pos_ = pos;
}

void BufStream::Truncate() {
  if (Status != stOk) return;
  if (file_->Mode() == dos::FileMode::ReadOnly) {
    Error(stError, dos::deAccessDenied);
    return;
  }
  if (!FlushBuffer()) return;
  int code = file_->Truncate(pos_);
  if (code != dos::deOk) {
    Error(stError, code);
    return;
  }
  size_ = pos_;
  // The window must not reach past the cut. With bufStart_ 100 and 8 valid bytes, a cut at 103
  // leaves 3; a cut at 90 leaves an empty window at 90.
  if (pos_ < bufStart_) {
    bufStart_ = pos_;
    bufLen_ = 0;
  } else if (bufStart_ + static_cast<std::int64_t>(bufLen_) > pos_) {
    bufLen_ = static_cast<std::size_t>(pos_ - bufStart_);
  }
}

void BufStream::Flush() {
  if (Status == stOk) FlushBuffer();
}

}  // namespace objects
