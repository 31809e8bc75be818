#pragma once
// A read-only stream on a file named by its host path, as it is spelled on the disk: the
// files of text without a book file are found by looking through their folder, so their names
// are the host's own and need no lookup through the program's drives. The stream has no buffer
// of its own: each read goes straight from the file into the caller's block.
#include <cstdint>
#include <memory>
#include <string>

#include "objects/Stream.h"

namespace book {

class HostFileStream : public objects::Stream {
 public:
  // Opens the regular file at Path for reading, never waiting (a FIFO or device is refused).
  // Null when it cannot be opened; OutOfMemory (when given) tells that the host had no memory
  // for it, which is no fault of the file.
  [[nodiscard]] static std::unique_ptr<HostFileStream> Open(const std::string& path,
                                                            bool* outOfMemory = nullptr);
  // Whether Path names a regular file.
  [[nodiscard]] static bool IsRegularFile(const std::string& path);

  ~HostFileStream() override;
  HostFileStream(const HostFileStream&) = delete;
  HostFileStream& operator=(const HostFileStream&) = delete;

  // Reading past the end, or a failed read, gives stReadError and zeros; writing gives stError.
  // After an error the stream does nothing until Reset.
  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::int64_t GetPos() override { return pos_; }
  [[nodiscard]] std::int64_t GetSize() override { return size_; }
  // A negative position gives stError.
  void Seek(std::int64_t pos) override;

 private:
  HostFileStream(int fd, std::int64_t size) : fd_(fd), size_(size) {}

  int fd_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

}  // namespace book
