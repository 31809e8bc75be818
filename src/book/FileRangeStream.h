#pragma once
// A read-only stream over one stretch of an open file, for loading one piece of a long chapter
// beside the others: positions are the file's own, the stream starts at Start and ends at End,
// and every read goes straight into the caller's buffer at its position, so that several such
// streams may read one file on several threads at once.
#include <cstdint>

#include "dos/File.h"
#include "objects/Stream.h"

namespace book {

class FileRangeStream : public objects::Stream {
 public:
  // The bytes from Start to End of File, which must outlive the stream.
  FileRangeStream(dos::File& file, std::int64_t start, std::int64_t end)
      : file_(file), pos_(start), end_(end) {}

  // Reading past End, or a failed host read, gives stReadError (with the DOS code) and zeros.
  void Read(void* buffer, std::size_t count) override;
  // Writing gives stError with deAccessDenied.
  void Write(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::int64_t GetPos() override { return pos_; }
  // End: the stretch ends the stream.
  [[nodiscard]] std::int64_t GetSize() override { return end_; }
  void Seek(std::int64_t pos) override;

 private:
  dos::File& file_;
  std::int64_t pos_;
  std::int64_t end_;
};

}  // namespace book
