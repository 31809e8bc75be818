// Preloaded into a program under test (LD_PRELOAD): from its N-th call on (VELOMAR_FAIL_NEW_FROM,
// counted from 0) every allocation of operator new fails, as it does once the host has no
// memory left. A failed allocation calls the new-handler while one is installed and tries
// again, as the standard operator new does; without a handler the plain form aborts (as an
// uncaught std::bad_alloc would) and the nothrow form gives null.
#include <cstdlib>
#include <new>

namespace {

long failFrom = -2;  // -2: not read yet, -1: never
long calls = 0;

bool Refused() {
  if (failFrom == -2) {
    const char* from = std::getenv("VELOMAR_FAIL_NEW_FROM");
    failFrom = from ? std::strtol(from, nullptr, 10) : -1;
  }
  return failFrom >= 0 && calls++ >= failFrom;
}

void* Allocate(std::size_t size, bool nothrow) {
  if (size == 0) size = 1;
  for (;;) {
    if (!Refused()) {
      if (void* block = std::malloc(size)) return block;
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) {
      if (nothrow) return nullptr;
      std::abort();
    }
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, false);
}
void* operator new[](std::size_t size) {
  return Allocate(size, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, true);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
