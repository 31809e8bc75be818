#pragma once
// The heap facade: every allocation of the programs' data goes through here, so one optional
// budget can make any of them fail. A test sets a budget and watches the out-of-memory paths.
// Blocks and regions may be had and freed on any thread; the budget and the host reserve are
// set on the main thread.
//
// Blocks are freed with the size they were allocated with, as the classic heap demanded.
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dos {

// Bytes kept in reserve: while less than this is left under the budget, LowMemory() is true.
inline constexpr std::size_t SafetyPoolSize = 4096;

// Allocates Size bytes; null when Size is 0, when the budget would be exceeded or the host
// allocator fails. Blocks of up to 256 bytes come from pools without a per-block header and
// are aligned to 8 bytes; larger blocks are aligned for any type.
[[nodiscard]] void* HeapAlloc(std::size_t size);

// Frees a block of HeapAlloc; Size must be the size it was allocated with. Null is ignored.
void HeapFree(void* block, std::size_t size);

// Regions for bulk data (a book's lines): Size bytes of page-aligned memory taken straight from
// the host in whole pages, asked for huge pages when Size is RegionHugeSize or more and falling
// back to ordinary pages; a region below RegionSlabMax is carved instead, aligned to 16 bytes,
// from a slab of a few megabytes that regions of several chapters share, and the slab goes back
// to the host when its last region is freed. Counted in the budget like any block: null when
// Size is 0, when the budget would be exceeded or the host refuses. A region is freed with the
// size it has now. Filled asks for the ordinary pages of the region to be had at once rather
// than one fault at a time, for a region that is about to be written through.
inline constexpr std::size_t RegionHugeSize = std::size_t{2} << 20;
inline constexpr std::size_t RegionSlabMax = std::size_t{1} << 20;
[[nodiscard]] void* HeapAllocRegion(std::size_t size, bool filled = false);
// Gives back the end of a region beyond its first NewSize bytes (NewSize <= Size, not 0); a
// carved region gives it back to its slab when it was the last one carved there.
void HeapShrinkRegion(void* region, std::size_t size, std::size_t newSize);
void HeapFreeRegion(void* region, std::size_t size);

// While one lives, regions of their own (RegionSlabMax bytes and more) that are freed stay
// mapped and serve the next such regions: a text wrapped again goes into the pages the text
// before it had, rather than into fresh pages that the host must clear first and that the old
// text's unmapping gave back a moment earlier. Its end gives back to the host what was not
// taken. Counted in the budget as if freed; the checked heap keeps none.
class HeapRegionReuse {
 public:
  HeapRegionReuse();
  ~HeapRegionReuse();
  HeapRegionReuse(const HeapRegionReuse&) = delete;
  HeapRegionReuse& operator=(const HeapRegionReuse&) = delete;
};

// The largest block that HeapAlloc would give now: what is left of the budget, or a very
// large value when no budget is set.
[[nodiscard]] std::size_t MaxAvail();

// True when the safety pool is in use: less than SafetyPoolSize is left of the budget, or the
// host reserve was given up.
[[nodiscard]] bool LowMemory();

// Sets a budget of Bytes beyond what is allocated now, or removes the budget (nullopt).
void SetHeapBudget(std::optional<std::size_t> bytes);
// Whether a budget is set.
[[nodiscard]] bool HeapHasBudget();

// How many allocations HeapAlloc has refused so far (budget or host). A builder of linked data
// that cannot tell a failed part from an absent one (a menu chain) compares it before and after.
[[nodiscard]] std::size_t HeapFailures();

// The host reserve, for what is allocated with new (the standard containers, small bounded
// data): HoldHostReserve takes Bytes from the host allocator and installs a new-handler. When
// new finds the host exhausted, the handler gives the reserve back so the allocation can
// succeed, and from then on LowMemory() is true; when the host fails again with the reserve
// gone, it calls OnExhausted (which must not return), or ends the program when none is set.
// False when the reserve cannot be allocated.
[[nodiscard]] bool HoldHostReserve(std::size_t bytes, void (*onExhausted)() = nullptr);

// True once the host reserve was given up.
[[nodiscard]] bool HostReserveUsed();

// For a host service that failed for lack of memory (a directory that cannot be opened with
// ENOMEM): does what new does when the host is exhausted. It gives the reserve back and
// returns, so that the caller can try once more, or, with the reserve already gone, ends the
// program through OnExhausted.
void HostShortage();

// Calls Make (a host service that returns a pointer, null on failure) and calls it again, after
// HostShortage, for as long as it fails for lack of memory (errno ENOMEM): a shortage is never
// taken for the service's own failure, such as a missing directory.
template <class Make>
auto RetryOnShortage(Make make) {
  auto made = make();
  while (!made && errno == ENOMEM) {
    HostShortage();
    made = make();
  }
  return made;
}

// Ends the program as new does when the host is exhausted: through OnExhausted.
[[noreturn]] void EndForLackOfMemory();

// For a program that has no sound way on without any of its blocks (the installer): a block
// the host allocator refuses is then handled as new handles it (the reserve is given back and
// the allocation tried again, then the program ends through OnExhausted). A budget's refusal
// still gives null.
void SetHostRefusalEnds(bool ends);

// Lends the reserve's room to a library that ends the program on its own when the host
// allocator fails (ncurses reading the terminal description): the reserve goes back to the
// host until ReclaimHostReserve takes it again. ReclaimHostReserve is false when the host
// cannot give it back; nothing happens for a reserve that is not held.
void LendHostReserve();
[[nodiscard]] bool ReclaimHostReserve();

// How much more address space the host lets the program map: its address-space limit (ulimit
// -v) less what it has mapped now. Nullopt when there is no such limit.
[[nodiscard]] std::optional<std::size_t> AddressSpaceLeft();
// Whether the host limits the program's address space at all (one look at the limit, without
// counting what is mapped).
[[nodiscard]] bool AddressSpaceLimited();

// Bytes allocated and not yet freed.
[[nodiscard]] std::size_t HeapUsed();

// Bytes the heap holds from the host allocator: the pools' chunks (kept for reuse while any
// small block is in use) and the large blocks. For measuring memory use; the budget counts
// HeapUsed.
[[nodiscard]] std::size_t HeapFootprint();

// Sets a budget for the lifetime of the object and restores the unlimited heap afterwards.
class HeapBudget {
 public:
  explicit HeapBudget(std::size_t bytes) { SetHeapBudget(bytes); }
  ~HeapBudget() { SetHeapBudget(std::nullopt); }
  HeapBudget(const HeapBudget&) = delete;
  HeapBudget& operator=(const HeapBudget&) = delete;
};

// Heap strings: one length byte followed by the characters, allocated to exactly that size.
// The empty text is the null pointer.
using HeapString = unsigned char*;

// A heap copy of Text (cut to 255 characters); null for the empty text or when memory fails.
[[nodiscard]] HeapString NewStr(std::string_view text);

// Frees a heap string of NewStr; null is ignored.
void DisposeStr(HeapString s);

// The text of a heap string; empty for null.
[[nodiscard]] inline std::string_view StrView(const unsigned char* s) {
  if (!s) return {};
  return {reinterpret_cast<const char*>(s + 1), s[0]};
}

}  // namespace dos
