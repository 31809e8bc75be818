#pragma once
// Bits packed most significant first into bytes, the order of the LZH method streams, and
// handed on to a sink a buffer at a time.
#include <cstddef>
#include <cstdint>

#include "lha/ByteSink.h"

namespace lha {

class BitWriter {
 public:
  explicit BitWriter(ByteSink& sink) : sink_(sink) {}

  // Appends the low Count bits of Value (Count up to 24), the highest first.
  void Put(unsigned count, std::uint32_t value) {
    bits_ = (bits_ << count) | (value & ((std::uint32_t{1} << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      buffer_[used_++] = static_cast<unsigned char>(bits_ >> pending_);
      if (used_ == sizeof buffer_) Drain();
    }
  }

  // Pads the last byte with zero bits and hands everything to the sink. False when the sink
  // failed at any point.
  [[nodiscard]] bool Flush();

  // Bytes written so far, the padded last byte included once flushed.
  [[nodiscard]] std::uint64_t Written() const { return drained_ + used_; }

 private:
  void Drain();

  ByteSink& sink_;
  std::uint64_t bits_ = 0;
  unsigned pending_ = 0;
  unsigned char buffer_[16384];
  std::size_t used_ = 0;
  std::uint64_t drained_ = 0;
  bool failed_ = false;
};

}  // namespace lha
