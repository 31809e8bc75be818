#include "lha/ArchiveWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "dos/Heap.h"
#include "lha/ByteSink.h"
#include "lha/Crc16.h"
#include "lha/Lh5Encoder.h"

namespace lha {
namespace {

constexpr std::size_t ReadSize = 64 * 1024;

// Appends to the archive file at a given offset, a buffer at a time.
class FileSink : public ByteSink {
 public:
  FileSink(int fd, std::uint64_t at) : fd_(fd), at_(at) {}
  bool Put(const unsigned char* data, std::size_t size) override {
    while (size > 0 && error_ == 0) {
      ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(at_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      at_ += static_cast<std::uint64_t>(n);
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
  }
  [[nodiscard]] int Error() const { return error_; }

 private:
  int fd_;
  std::uint64_t at_;
  int error_ = 0;
};

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The level-2 header of a member. Its length depends only on the name.
std::string Header(const std::string& name, const char* method, std::uint64_t packed,
                   std::uint64_t size, std::time_t stamp, std::uint16_t crc) {
  std::string h;
  PutLe(h, 0, 2);  // the header's length, filled in below
  h += method;
  PutLe(h, packed, 4);
  PutLe(h, size, 4);
  PutLe(h, static_cast<std::uint64_t>(stamp) & 0xFFFFFFFFu, 4);
  h.push_back(0x20);
  h.push_back(2);  // the header level
  PutLe(h, crc, 2);
  h.push_back('M');  // made on MS-DOS: the names are DOS names
  // The extensions, each announced by its length in the field before it: the header's CRC
  // (type 0, computed with the field at 0), then the file name (type 1), then the length 0.
  PutLe(h, 5, 2);
  h.push_back(0x00);
  const std::size_t crcAt = h.size();
  PutLe(h, 0, 2);
  PutLe(h, name.size() + 3, 2);
  h.push_back(0x01);
  h += name;
  PutLe(h, 0, 2);
  // A length whose low byte is 0 would read as the end of the archive; a name of a DOS file
  // never makes one (the header is under 256 bytes), so no padding byte is needed.
  h[0] = static_cast<char>(h.size() & 0xFF);
  h[1] = static_cast<char>(h.size() >> 8);
  std::uint16_t headerCrc = Crc16(0, reinterpret_cast<const unsigned char*>(h.data()), h.size());
  h[crcAt] = static_cast<char>(headerCrc & 0xFF);
  h[crcAt + 1] = static_cast<char>(headerCrc >> 8);
  return h;
}

bool SameFile(int fd, std::uint64_t size, std::time_t fileTime) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size &&
         st.st_mtime == fileTime;
}

}  // namespace

std::unique_ptr<ArchiveWriter> ArchiveWriter::Create(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  auto writer = std::unique_ptr<ArchiveWriter>(new (std::nothrow) ArchiveWriter(fd));
  if (!writer) {
    ::close(fd);
    errno = ENOMEM;
  }
  return writer;
}

ArchiveWriter::~ArchiveWriter() {
  if (fd_ >= 0) ::close(fd_);
}

ArchiveWriter::Result ArchiveWriter::Add(const std::string& name, int fd, std::uint64_t size,
                                         std::time_t fileTime, std::time_t stamp) {
  if (size > MaxMemberSize) return Result::TooLarge;
  const std::size_t headerSize = Header(name, "-lh5-", 0, 0, 0, 0).size();
  const std::uint64_t dataAt = offset_ + headerSize;

  // First pass: compress while computing the CRC, straight after the room for the header.
  std::uint16_t crc = 0;
  std::uint64_t packed = 0;
  bool compressed = false;
  if (size > 0) {
    FileSink sink(fd_, dataAt);
    std::unique_ptr<Lh5Encoder> encoder = Lh5Encoder::Init(sink);
    void* block = dos::HeapAlloc(ReadSize);
    if (!encoder || !block) {
      dos::HeapFree(block, ReadSize);
      return Result::NoMemory;
    }
    auto* buffer = static_cast<unsigned char*>(block);
    std::uint64_t got = 0;
    Result result = Result::Ok;
    if (::lseek(fd, 0, SEEK_SET) != 0) {
      error_ = errno;
      result = Result::ReadFailed;
    }
    // Compressing stops as soon as its output reaches the input's size: the member is stored.
    while (result == Result::Ok && encoder->Written() < size) {
      ssize_t n = ::read(fd, buffer, ReadSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = errno;
        result = Result::ReadFailed;
        break;
      }
      if (n == 0) break;
      got += static_cast<std::uint64_t>(n);
      if (got > size) {
        result = Result::Changed;
        break;
      }
      crc = Crc16(crc, buffer, static_cast<std::size_t>(n));
      encoder->Write(buffer, static_cast<std::size_t>(n));
      if (sink.Error() != 0) break;
    }
    dos::HeapFree(block, ReadSize);
    if (result != Result::Ok) return result;
    if (sink.Error() != 0) {
      error_ = sink.Error();
      return Result::WriteFailed;
    }
    if (encoder->Written() < size) {
      if (got != size || !SameFile(fd, size, fileTime)) return Result::Changed;
      bool flushed = encoder->Finish();
      if (!flushed) {
        error_ = sink.Error();
        return Result::WriteFailed;
      }
      packed = encoder->Written();
      compressed = packed < size;
    }
  }
  if (!compressed) {
    methods_ += "lh0";
    Result stored = Store(fd, size, fileTime, dataAt, crc);
    if (stored != Result::Ok) return stored;
    packed = size;
  } else {
    methods_ += "lh5";
  }
  std::string header = Header(name, compressed ? "-lh5-" : "-lh0-", packed, size, stamp, crc);
  FileSink headerSink(fd_, offset_);
  if (!headerSink.Put(reinterpret_cast<const unsigned char*>(header.data()), header.size())) {
    error_ = headerSink.Error();
    return Result::WriteFailed;
  }
  offset_ = dataAt + packed;
  return Result::Ok;
}

// Copies Fd as it stands after the header at At, and checks it is still the same file.
ArchiveWriter::Result ArchiveWriter::Store(int fd, std::uint64_t size, std::time_t fileTime,
                                           std::uint64_t at, std::uint16_t& crc) {
  crc = 0;
  if (::ftruncate(fd_, static_cast<off_t>(at)) != 0) {
    error_ = errno;
    return Result::WriteFailed;
  }
  if (size == 0) return Result::Ok;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    error_ = errno;
    return Result::ReadFailed;
  }
  FileSink sink(fd_, at);
  void* block = dos::HeapAlloc(ReadSize);
  if (!block) return Result::NoMemory;
  auto* buffer = static_cast<unsigned char*>(block);
  std::uint64_t got = 0;
  Result result = Result::Ok;
  for (;;) {
    ssize_t n = ::read(fd, buffer, ReadSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      result = Result::ReadFailed;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
    if (got > size) break;
    crc = Crc16(crc, buffer, static_cast<std::size_t>(n));
    if (!sink.Put(buffer, static_cast<std::size_t>(n))) {
      error_ = sink.Error();
      result = Result::WriteFailed;
      break;
    }
  }
  dos::HeapFree(block, ReadSize);
  if (result == Result::Ok && got != size) result = Result::Changed;
  if (result == Result::Ok && !SameFile(fd, size, fileTime)) result = Result::Changed;
  return result;
}

bool ArchiveWriter::Finish() {
  const unsigned char end = 0;
  FileSink sink(fd_, offset_);
  bool ok = sink.Put(&end, 1);
  if (!ok) error_ = sink.Error();
  if (::close(fd_) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  fd_ = -1;
  return ok;
}

}  // namespace lha
