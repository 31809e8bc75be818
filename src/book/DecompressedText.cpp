#include "book/DecompressedText.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "book/TextUtils.h"
#include "dos/Heap.h"

namespace book {

namespace {

// The compressed bytes read from the file at a time. On the stack of the thread that loads
// the chapter, as WrapText's block is.
constexpr std::size_t InputBlock = 32768;
// The least room handed to a decoder at a time.
constexpr std::size_t MinRoom = 65536;
// zlib's largest ratio is about 1032 to 1: a size hint beyond that is no hint.
constexpr std::uint64_t MaxGzipRatio = 1100;

// Where the compressed bytes come from: Source from its position to its end, a block at a
// time. A failed read ends the input early.
class Input {
 public:
  explicit Input(objects::Stream& source) : source_(source) {
    const std::int64_t size = source.GetSize();
    const std::int64_t pos = source.GetPos();
    left_ = size > pos ? static_cast<std::uint64_t>(size - pos) : 0;
  }

  // The next block in Buffer (InputBlock bytes); 0 at the end or after a failed read.
  std::size_t Next(unsigned char* buffer) {
    if (left_ == 0 || failed_) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, InputBlock));
    source_.Read(buffer, n);
    if (source_.Status != objects::stOk) {
      failed_ = true;
      return 0;
    }
    left_ -= n;
    return n;
  }

  [[nodiscard]] bool Failed() const { return failed_; }

 private:
  objects::Stream& source_;
  std::uint64_t left_ = 0;
  bool failed_ = false;
};

// Gives the decoder whose state is Z (a z_stream, lzma_stream or bz_stream) the next block of
// Input, read into In, once it has used up what it had. False when it has none left and no more
// is to come.
template <typename Z>
bool Refill(Z& z, Input& input, unsigned char* in) {
  if (z.avail_in == 0) {
    z.avail_in = static_cast<decltype(z.avail_in)>(input.Next(in));
    z.next_in = reinterpret_cast<decltype(z.next_in)>(in);
  }
  return z.avail_in != 0;
}

bool EndsWith(const std::string& upper, std::string_view ext) {
  return upper.size() > ext.size() && upper.ends_with(ext);
}

}  // namespace

Compression CompressionOf(std::string_view head) {
  if (head.starts_with("\x1F\x8B")) return Compression::Gzip;
  if (head.starts_with(std::string_view("\xFD"
                                        "7zXZ\0",
                                        6)))
    return Compression::Xz;
  if (head.size() >= 4 && head.starts_with("BZh") && head[3] >= '1' && head[3] <= '9')
    return Compression::Bzip2;
  return Compression::None;
}

std::string WithoutCompressionExtension(std::string_view name) {
  const std::string upper = UpperCase(std::string(name));
  for (std::string_view ext : {".GZ", ".XZ", ".BZ2", ".BZ"}) {
    if (EndsWith(upper, ext)) return std::string(name.substr(0, name.size() - ext.size()));
  }
  return std::string(name);
}

DecompressedText::~DecompressedText() {
  if (!data_ || borrowed_) return;
  if (region_) {
    dos::HeapFreeRegion(data_, capacity_);
  } else {
    dos::HeapFree(data_, capacity_);
  }
}

std::unique_ptr<DecompressedText> DecompressedText::Borrow(std::string_view text) {
  std::unique_ptr<DecompressedText> held(new DecompressedText());
  if (text.empty()) return held;
  // Only ever read: the stream never writes to the text it was given.
  held->data_ = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
  held->borrowed_ = true;
  held->capacity_ = text.size();
  held->size_ = text.size();
  return held;
}

bool DecompressedText::Grow(std::size_t want) {
  if (capacity_ - size_ >= want) return true;
  // Twice the room, so that a long text is copied about once; when that cannot be had, as
  // little as will do.
  std::size_t capacity = std::max(capacity_ * 2, size_ + std::max(want, MinRoom));
  auto* data = static_cast<unsigned char*>(dos::HeapAllocRegion(capacity));
  if (!data) {
    capacity = size_ + want;
    data = static_cast<unsigned char*>(dos::HeapAllocRegion(capacity));
  }
  if (!data) return false;
  if (data_) {
    std::memcpy(data, data_, size_);
    dos::HeapFreeRegion(data_, capacity_);
  }
  data_ = data;
  capacity_ = capacity;
  return true;
}

std::unique_ptr<DecompressedText> DecompressedText::Init(objects::Stream& source, Compression kind,
                                                         std::size_t limit) {
  std::unique_ptr<DecompressedText> text(new DecompressedText());
  // The first room is about what the text will take, so that a large file is seldom copied.
  const std::int64_t compressed = std::max<std::int64_t>(source.GetSize() - source.GetPos(), 0);
  std::uint64_t expected = static_cast<std::uint64_t>(compressed) * 4;
  if (kind == Compression::Gzip && compressed >= 18) {
    // A gzip file ends in its text's size modulo 2^32.
    const std::int64_t start = source.GetPos();
    source.Seek(start + compressed - 4);
    const std::uint32_t size = source.ReadU32();
    if (source.Status == objects::stOk && size >= static_cast<std::uint64_t>(compressed) &&
        size <= static_cast<std::uint64_t>(compressed) * MaxGzipRatio) {
      expected = size + 1;  // the 1 spares a copy just to learn that the end was reached
    }
    source.Reset();
    source.Seek(start);
  }
  expected = std::min<std::uint64_t>(expected, limit);
  // A hint that memory cannot hold still leaves room for the start of the text.
  if (!text->Grow(static_cast<std::size_t>(std::max<std::uint64_t>(expected, 1))) &&
      !text->Grow(std::min<std::size_t>(MinRoom, limit))) {
    text->cutShort_ = true;
    return text;
  }
  switch (kind) {
    case Compression::Gzip:
      text->DecodeGzip(source, limit);
      break;
    case Compression::Xz:
      text->DecodeXz(source, limit);
      break;
    case Compression::Bzip2:
      text->DecodeBzip2(source, limit);
      break;
    case Compression::None:
      text->damaged_ = true;
      break;
  }
  return text;
}

template <typename Z>
bool DecompressedText::OfferRoom(Z& z, std::size_t limit) {
  if (!Grow(MinRoom)) {
    cutShort_ = true;
    return false;
  }
  using Count = decltype(z.avail_out);
  const std::size_t room =
      std::min({capacity_ - size_, limit - size_, std::size_t{std::numeric_limits<Count>::max()}});
  z.next_out = reinterpret_cast<decltype(z.next_out)>(data_ + size_);
  z.avail_out = static_cast<Count>(room);
  return true;
}

template <typename Z>
void DecompressedText::TakeText(const Z& z) {
  size_ = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(z.next_out) - data_);
}

void DecompressedText::DecodeGzip(objects::Stream& source, std::size_t limit) {
  Input input(source);
  unsigned char in[InputBlock];
  z_stream z{};
  // 15 + 32: the largest window, a gzip or zlib header told from the data.
  if (inflateInit2(&z, 15 + 32) != Z_OK) {
    cutShort_ = true;
    return;
  }
  bool ended = false;  // the last member ended where its data says
  while (size_ < limit) {
    if (!Refill(z, input, in) || !OfferRoom(z, limit)) break;
    const int r = inflate(&z, Z_NO_FLUSH);
    TakeText(z);
    if (r == Z_STREAM_END) {
      // Another member may follow, as concatenated gzip files make one.
      ended = true;
      if (!Refill(z, input, in)) break;
      ended = false;
      if (inflateReset(&z) != Z_OK) break;
      continue;
    }
    if (r == Z_MEM_ERROR) {
      cutShort_ = true;
      break;
    }
    if (r != Z_OK && r != Z_BUF_ERROR) break;  // damaged data
  }
  if (size_ < limit && !cutShort_ && !ended) damaged_ = true;
  if (input.Failed()) damaged_ = true;
  inflateEnd(&z);
}

void DecompressedText::DecodeXz(objects::Stream& source, std::size_t limit) {
  Input input(source);
  unsigned char in[InputBlock];
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&z, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
    cutShort_ = true;
    return;
  }
  bool ended = false;
  lzma_action action = LZMA_RUN;
  while (size_ < limit) {
    // The end of the input is told to the decoder, which then checks that the data ended.
    if (action == LZMA_RUN && !Refill(z, input, in)) action = LZMA_FINISH;
    if (!OfferRoom(z, limit)) break;
    const lzma_ret r = lzma_code(&z, action);
    TakeText(z);
    if (r == LZMA_STREAM_END) {
      ended = true;
      break;
    }
    if (r == LZMA_MEM_ERROR) {
      cutShort_ = true;
      break;
    }
    if (r != LZMA_OK) break;  // damaged data, or the input ended too soon
  }
  if (size_ < limit && !cutShort_ && !ended) damaged_ = true;
  if (input.Failed()) damaged_ = true;
  lzma_end(&z);
}

void DecompressedText::DecodeBzip2(objects::Stream& source, std::size_t limit) {
  Input input(source);
  unsigned char in[InputBlock];
  bz_stream z{};
  if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) {
    cutShort_ = true;
    return;
  }
  bool ended = false;
  while (size_ < limit) {
    if (!Refill(z, input, in) || !OfferRoom(z, limit)) break;
    const int r = BZ2_bzDecompress(&z);
    TakeText(z);
    if (r == BZ_STREAM_END) {
      // Concatenated streams, as a parallel compressor makes them.
      ended = true;
      if (!Refill(z, input, in)) break;
      ended = false;
      char* next = z.next_in;
      const unsigned avail = z.avail_in;
      BZ2_bzDecompressEnd(&z);
      z = bz_stream{};
      if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) {
        cutShort_ = true;
        return;
      }
      z.next_in = next;
      z.avail_in = avail;
      continue;
    }
    if (r == BZ_MEM_ERROR) {
      cutShort_ = true;
      break;
    }
    if (r != BZ_OK) break;  // damaged data
  }
  if (size_ < limit && !cutShort_ && !ended) damaged_ = true;
  if (input.Failed()) damaged_ = true;
  BZ2_bzDecompressEnd(&z);
}

void DecompressedText::Read(void* buffer, std::size_t count) {
  if (Status != objects::stOk) {
    std::memset(buffer, 0, count);
    return;
  }
  if (count > size_ - pos_) {
    std::memset(buffer, 0, count);
    Error(objects::stReadError, 0);
    return;
  }
  std::memcpy(buffer, data_ + pos_, count);
  pos_ += count;
}

void DecompressedText::Write(const void*, std::size_t) {
  Error(objects::stWriteError, 0);
}

void DecompressedText::Seek(std::int64_t pos) {
  if (pos < 0) {
    Error(objects::stError, 0);
    return;
  }
  pos_ = std::min(static_cast<std::size_t>(pos), size_);
}

}  // namespace book
