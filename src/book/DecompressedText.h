#pragma once
// The text of a file compressed with gzip, xz or bzip2, decompressed into memory by the
// libraries made for each (zlib, liblzma, libbz2) and read back as a stream. The memory comes
// from the heap facade, so a file that expands beyond what memory allows keeps the text that
// fitted and tells that it was cut short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/Stream.h"

namespace book {

enum class Compression { None, Gzip, Xz, Bzip2 };

// The compression whose signature Head (the first bytes of a file) starts with.
[[nodiscard]] Compression CompressionOf(std::string_view head);

// Name without a last ".gz", ".xz", ".bz2" or ".bz" (any letter case); Name itself when it has
// none, or when nothing else would be left.
[[nodiscard]] std::string WithoutCompressionExtension(std::string_view name);

// A read-only stream on the decompressed text. Writing fails; reading past the end gives
// stReadError and zeros.
class DecompressedText : public objects::Stream {
 public:
  // Decompresses Source, from its current position to its end, as Kind (not None) says; no
  // more than Limit bytes of text are made. Always gives a stream: Damaged tells that the data
  // broke off or was not what Kind says (what came before stays), CutShort that memory ran out
  // (the text that fitted stays). A Source whose reads fail counts as damaged from there on.
  [[nodiscard]] static std::unique_ptr<DecompressedText> Init(objects::Stream& source,
                                                              Compression kind,
                                                              std::size_t limit = SIZE_MAX);
  // A stream on Text as it is, not decompressed and not copied (a small file read whole when
  // its folder was looked through), which must outlive the stream.
  [[nodiscard]] static std::unique_ptr<DecompressedText> Borrow(std::string_view text);
  ~DecompressedText() override;
  DecompressedText(const DecompressedText&) = delete;
  DecompressedText& operator=(const DecompressedText&) = delete;

  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  [[nodiscard]] std::int64_t GetPos() override { return static_cast<std::int64_t>(pos_); }
  [[nodiscard]] std::int64_t GetSize() override { return static_cast<std::int64_t>(size_); }
  void Seek(std::int64_t pos) override;

  [[nodiscard]] bool Damaged() const { return damaged_; }
  [[nodiscard]] bool CutShort() const { return cutShort_; }
  // The text made.
  [[nodiscard]] std::string_view Text() const {
    return {reinterpret_cast<const char*>(data_), size_};
  }

 private:
  DecompressedText() = default;
  // Room for at least Want more bytes after the text; false when memory is short.
  [[nodiscard]] bool Grow(std::size_t want);
  // The decoders: each takes the compressed bytes of Source to its end and appends the text,
  // no more than Limit bytes of it, setting Damaged and CutShort as Init says.
  void DecodeGzip(objects::Stream& source, std::size_t limit);
  void DecodeXz(objects::Stream& source, std::size_t limit);
  void DecodeBzip2(objects::Stream& source, std::size_t limit);
  // The output step the decoders share, for the decoder whose state is Z (a z_stream,
  // lzma_stream or bz_stream): OfferRoom points its output at the room after the text, grown
  // first when it is small, no more than Limit allows or its counter holds (false, CutShort,
  // when memory is short); TakeText counts what the decoder wrote there as text.
  template <typename Z>
  [[nodiscard]] bool OfferRoom(Z& z, std::size_t limit);
  template <typename Z>
  void TakeText(const Z& z);

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  bool region_ = true;     // the text is a region of the heap, not a block
  bool borrowed_ = false;  // the text is the caller's (Borrow)
  bool damaged_ = false;
  bool cutShort_ = false;
};

}  // namespace book
