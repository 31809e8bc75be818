#pragma once
// A buffered stream on a byte file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "dos/File.h"
#include "objects/Stream.h"

namespace objects {

enum StreamMode : std::uint16_t {
  stCreate = 0x3C00,     // create or truncate; read and write
  stOpenRead = 0x3D00,   // existing file, read only
  stOpenWrite = 0x3D01,  // existing file, write only
  stOpen = 0x3D02,       // existing file, read and write
};

class BufStream : public Stream {
 public:
  // Opens Path (DOS or host form; letter case of existing names does not matter) in Mode
  // with a buffer of BufferSize bytes (at least 1; taken from the heap facade). Null when the
  // file cannot be opened or the buffer cannot be had; Error (when given) receives the DOS
  // code, or deNotEnoughMemory.
  [[nodiscard]] static std::unique_ptr<BufStream> Open(std::string_view path, StreamMode mode,
                                                       std::size_t bufferSize,
                                                       int* error = nullptr);

  ~BufStream() override;  // flushes and closes
  BufStream(const BufStream&) = delete;
  BufStream& operator=(const BufStream&) = delete;

  // Reading past the end gives stReadError and zeros; reading a write-only stream or
  // writing a read-only one gives stError with ErrorInfo deAccessDenied; a failed host read
  // or write gives stReadError / stWriteError with the DOS code in ErrorInfo. After an
  // error the stream does nothing until Reset.
  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::int64_t GetPos() override;
  [[nodiscard]] std::int64_t GetSize() override;
  // A position beyond the end is allowed (a later write fills the gap with zeros); a
  // negative one gives stError.
  void Seek(std::int64_t pos) override;
  // Cuts the file at the current position.
  void Truncate() override;
  // Writes buffered bytes to the file.
  void Flush() override;

 private:
  BufStream(std::unique_ptr<dos::File> file, unsigned char* buffer, std::size_t bufferSize);
  bool FlushBuffer();

  std::unique_ptr<dos::File> file_;
  unsigned char* buffer_;
  std::size_t bufferSize_;
  std::int64_t pos_ = 0;       // the stream position
  std::int64_t size_ = 0;      // the file size, counting buffered bytes
  std::int64_t bufStart_ = 0;  // file position of buffer_[0]
  std::size_t bufLen_ = 0;     // valid bytes in the buffer
  bool dirty_ = false;         // the buffer holds bytes not yet written
};

}  // namespace objects
