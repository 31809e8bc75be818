#pragma once
// Where compressed bytes go: a file, or memory in the tests.
#include <cstddef>

namespace lha {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends Size bytes; false when they could not be written (the sink stays failed).
  [[nodiscard]] virtual bool Put(const unsigned char* data, std::size_t size) = 0;
};

}  // namespace lha
