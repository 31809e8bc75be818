#include "lha/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "dos/Heap.h"
#include "lha/LhaCommand.h"

namespace lha {

std::unique_ptr<ArchiveReader> ArchiveReader::Open(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<ArchiveReader> reader(new (std::nothrow) ArchiveReader(fd, st.st_size));
  if (!reader) {
    ::close(fd);
    return nullptr;
  }
  reader->Start();
  return reader;
}

ArchiveReader::~ArchiveReader() {
  Stop();
  ::close(fd_);
}

void ArchiveReader::Start() {
  stream_ = lha_input_stream_new(&streamType, this);
  reader_ = stream_ ? lha_reader_new(stream_) : nullptr;
  // liblhasa fails to make its objects only for lack of memory, which is handled as new
  // handles it: the host reserve is given back for one more try, and the second time the
  // program ends.
  while (!reader_) {
    Stop();
    dos::HostShortage();
    stream_ = lha_input_stream_new(&streamType, this);
    reader_ = stream_ ? lha_reader_new(stream_) : nullptr;
  }
  // Directories are never extracted here; the plain policy keeps the member sequence as stored.
  lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
}

void ArchiveReader::Stop() {
  if (reader_) lha_reader_free(reader_);
  if (stream_) lha_input_stream_free(stream_);
  reader_ = nullptr;
  stream_ = nullptr;
}

bool ArchiveReader::Rewind() {
  Stop();
  pos_ = bufferStart_ = 0;
  bufferLength_ = 0;
  failed_ = ended_ = damaged_ = false;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
  Start();
  return true;
}

const LHAFileHeader* ArchiveReader::Next() {
  if (ended_) return nullptr;
  awaitingHeader_ = true;
  headerStart_ = -1;
  LHAFileHeader* header = lha_reader_next_file(reader_);
  awaitingHeader_ = false;
  if (!header) CheckEnd();
  return header;
}

void ArchiveReader::CheckEnd() {
  ended_ = true;
  if (failed_ || headerStart_ < 0) {
    damaged_ = true;
    return;
  }
  if (headerStart_ >= size_) return;
  unsigned char mark = 1;
  damaged_ = ::pread(fd_, &mark, 1, headerStart_) != 1 || mark != 0;
}

std::size_t ArchiveReader::Read(void* buffer, std::size_t size) {
  return lha_reader_read(reader_, buffer, size);
}

int ArchiveReader::ReadStream(void* handle, void* buffer, std::size_t size) {
  auto* self = static_cast<ArchiveReader*>(handle);
  if (self->awaitingHeader_ && self->headerStart_ < 0) self->headerStart_ = self->pos_;
  auto* at = static_cast<unsigned char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    auto offset = static_cast<std::size_t>(self->pos_ - self->bufferStart_);
    if (offset < self->bufferLength_) {
      std::size_t n = std::min(size - got, self->bufferLength_ - offset);
      std::memcpy(at + got, self->buffer_ + offset, n);
      got += n;
      self->pos_ += static_cast<long long>(n);
      continue;
    }
    // The buffer is used up; the descriptor stands at its end, which is Pos.
    ssize_t n = ::read(self->fd_, self->buffer_, sizeof self->buffer_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      self->failed_ = true;
      return -1;
    }
    if (n == 0) break;
    self->bufferStart_ = self->pos_;
    self->bufferLength_ = static_cast<std::size_t>(n);
  }
  return static_cast<int>(got);
}

int ArchiveReader::SkipStream(void* handle, std::size_t bytes) {
  auto* self = static_cast<ArchiveReader*>(handle);
  long long to = self->pos_ + static_cast<long long>(bytes);
  if (to > self->size_) {
    self->failed_ = true;
    return 0;
  }
  long long bufferEnd = self->bufferStart_ + static_cast<long long>(self->bufferLength_);
  if (to > bufferEnd) {
    if (::lseek(self->fd_, to, SEEK_SET) != to) {
      self->failed_ = true;
      return 0;
    }
    self->bufferStart_ = to;
    self->bufferLength_ = 0;
  }
  self->pos_ = to;
  return 1;
}

void ArchiveReader::CloseStream(void*) {
  // The descriptor belongs to the reader and outlives the stream (see Rewind).
}

const LHAInputStreamType ArchiveReader::streamType = {.read = ArchiveReader::ReadStream,
                                                      .skip = ArchiveReader::SkipStream,
                                                      .close = ArchiveReader::CloseStream};

namespace {

// Little-endian value of Width bytes at Raw + At.
std::size_t Field(const std::uint8_t* raw, std::size_t at, std::size_t width) {
  std::size_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | raw[at + i];
  return value;
}

}  // namespace

std::optional<std::string> StoredName(const LHAFileHeader& header) {
  const std::uint8_t* raw = header.raw_data;
  std::size_t size = header.raw_data_len;
  if (!raw) return std::nullopt;
  std::string file;
  std::string dir;
  // Levels 0 and 1 hold the name in the base header; the extension headers that follow (level
  // 1 and up) may hold a file name (type 1) and a directory (type 2, 0xFF between components).
  std::size_t chain = 0;  // where the size of the first extension header is
  std::size_t width = 2;  // the width of the size fields
  if (header.header_level <= 1) {
    if (size < 22 || size < 22 + std::size_t{raw[21]}) return std::nullopt;
    file.assign(reinterpret_cast<const char*>(raw + 22), raw[21]);
    if (header.header_level == 0) return file;
    chain = 22 + raw[21] + 3;  // after the name, the data CRC and the OS byte
  } else if (header.header_level == 2) {
    chain = 24;
  } else {
    chain = 28;
    width = 4;
  }
  for (std::size_t at = chain;;) {
    if (at + width > size) return std::nullopt;
    std::size_t next = Field(raw, at, width);
    if (next == 0) break;
    if (next < width + 1 || next > size - at) return std::nullopt;
    std::string data(reinterpret_cast<const char*>(raw + at + width + 1), next - width - 1);
    if (raw[at + width] == 1) file = data;
    if (raw[at + width] == 2) dir = data;
    at += next;
  }
  for (char& c : dir) {
    if (c == '\xFF') c = '\\';
  }
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + file;
}

std::optional<std::string> PlainName(const LHAFileHeader& header) {
  std::optional<std::string> stored = StoredName(header);
  if (!stored || !IsPlainName(*stored) || !header.filename) return std::nullopt;
  if (header.path && *header.path) return std::nullopt;
  std::string name = header.filename;
  if (!IsPlainName(name)) return std::nullopt;
  return name;
}

bool IsFileMember(const LHAFileHeader& header) {
  return header.filename && !header.symlink_target &&
         std::strncmp(header.compress_method, LHA_COMPRESS_TYPE_DIR, 5) != 0;
}

}  // namespace lha
