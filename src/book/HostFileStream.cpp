/*
 * Reads a host file through a descriptor that the stream owns from Open until its destructor,
 * passing its own pos_ to each pread.
 */
#include "book/HostFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/File.h"

namespace book {

std::unique_ptr<HostFileStream> HostFileStream::Open(const std::string& path, bool* outOfMemory) {
  std::int64_t size = 0;
  const int fd = dos::OpenRegularForReading(path.c_str(), &size, outOfMemory);
  if (fd < 0) return nullptr;
  return std::unique_ptr<HostFileStream>(new HostFileStream(fd, size));
}

bool HostFileStream::IsRegularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as one.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HostFileStream::~HostFileStream() {
  ::close(fd_);
}

void HostFileStream::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  if (Status != objects::stOk) {
    std::memset(out, 0, count);
    return;
  }
  std::size_t done = 0;
  // pread may return less than asked: of 100 bytes, a first call giving 60 leaves 40 for the next.
  while (done < count) {
    const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(pos_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The end of the file, or a fault of the disk: what was not read is zeros.
      std::memset(out + done, 0, count - done);
      // pos_ stays after the last byte that did arrive.
      Error(objects::stReadError, 0);
      return;
    }
    done += static_cast<std::size_t>(n);
    pos_ += n;
  }
}

void HostFileStream::Write(const void*, std::size_t) {
  Error(objects::stError, 0);
}

void HostFileStream::Seek(std::int64_t pos) {
  if (pos < 0) {
    Error(objects::stError, 0);
    return;
  }
  // A position past the end is accepted here; the next read of a byte or more fails.
  pos_ = pos;
}

}  // namespace book
