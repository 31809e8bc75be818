#pragma once
// The -lh5- compressor of LZH archives: LZSS over an 8 KiB window (matches of 3 to 256 bytes),
// its literals, match lengths and distances coded with Huffman codes that change from block to
// block.
//
// Each block holds up to 65535 codes and starts with its code tables: a 16-bit count of codes;
// the code lengths of the literal-and-length alphabet (510 symbols: 256 bytes, then lengths 3
// to 256), themselves coded with a small code of 19 symbols (0 to 2 for runs of absent
// symbols, 3 to 18 for the lengths 1 to 16); the code lengths of the distance alphabet (14
// symbols, distance classes by bit count, followed by the remaining bits of the distance).
// Bits go most significant first.
//
// The input is fed in pieces of any size; the compressed bytes go to a sink as they are made.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "lha/BitWriter.h"
#include "lha/ByteSink.h"

namespace lha {

class Lh5Encoder {
 public:
  // An encoder writing to Sink; null when its buffers cannot be had (dos/Heap.h).
  [[nodiscard]] static std::unique_ptr<Lh5Encoder> Init(ByteSink& sink);
  ~Lh5Encoder();
  Lh5Encoder(const Lh5Encoder&) = delete;
  Lh5Encoder& operator=(const Lh5Encoder&) = delete;

  // Compresses the next Size bytes of the input.
  void Write(const unsigned char* data, std::size_t size);
  // Compresses what is left, ends the last block and flushes the bits. False when the sink
  // failed at any point.
  [[nodiscard]] bool Finish();
  // The bytes written to the sink so far.
  [[nodiscard]] std::uint64_t Written() const { return bits_.Written(); }

  static constexpr unsigned WindowSize = 8192;
  static constexpr unsigned MinMatch = 3;
  static constexpr unsigned MaxMatch = 256;

 private:
  struct Buffers;
  Lh5Encoder(ByteSink& sink, Buffers* buffers);

  void Parse(bool last);
  void Slide();
  // Puts the place At at the head of its hash chain; the place that was there, or -1.
  std::int64_t Insert(std::size_t at);
  unsigned LongestMatch(std::size_t at, std::int64_t candidate, unsigned& distance) const;
  void PutLiteral(unsigned char byte);
  void PutMatch(unsigned length, unsigned distance);
  void EmitBlock();

  BitWriter bits_;
  Buffers* buf_;
  std::size_t pos_ = 0;     // the next byte to code, as an index into the buffer
  std::size_t end_ = 0;     // the end of the input in the buffer
  std::size_t hashed_ = 0;  // the bytes before this index are in the hash chains
  std::int64_t base_ = 0;   // the input offset of the buffer's first byte
  // The lazy match: a match found at Pos_ - 1 that waits for the one at Pos_.
  bool pending_ = false;
  unsigned pendingLength_ = 0;
  unsigned pendingDistance_ = 0;
};

}  // namespace lha
