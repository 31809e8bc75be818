#include "dos/Heap.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace dos {
namespace {

std::size_t used = 0;
std::optional<std::size_t> limit;  // total bytes allowed in use, when a budget is set

}  // namespace

void* HeapAlloc(std::size_t size) {
  if (size == 0) return nullptr;
  if (limit && size > *limit - std::min(used, *limit)) return nullptr;
  void* block = std::malloc(size);
  if (block) used += size;
  return block;
}

void HeapFree(void* block, std::size_t size) {
  if (!block) return;
  used -= std::min(size, used);
  std::free(block);
}

std::size_t MaxAvail() {
  if (!limit) return std::numeric_limits<std::size_t>::max() / 2;
  return *limit > used ? *limit - used : 0;
}

bool LowMemory() { return MaxAvail() < SafetyPoolSize; }

void SetHeapBudget(std::optional<std::size_t> bytes) {
  if (bytes) {
    limit = used + *bytes;
  } else {
    limit.reset();
  }
}

std::size_t HeapUsed() { return used; }

HeapString NewStr(std::string_view text) {
  if (text.empty()) return nullptr;
  std::size_t n = std::min<std::size_t>(text.size(), 255);
  auto* s = static_cast<HeapString>(HeapAlloc(n + 1));
  if (!s) return nullptr;
  s[0] = static_cast<unsigned char>(n);
  std::memcpy(s + 1, text.data(), n);
  return s;
}

void DisposeStr(HeapString s) {
  if (s) HeapFree(s, std::size_t{s[0]} + 1);
}

}  // namespace dos
