#include "dos/Heap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "dos/ParallelRun.h"

// The checked heap (the build option VELOMAR_CHECKED_HEAP, on in the sanitizer and fuzz
// builds, and whenever this file is built with AddressSanitizer): every block comes from the
// host allocator with a small header that records its size, so the sanitizer sees each block
// on its own, the header is poisoned against writes before the block, and a free with the
// wrong size stops the program. Otherwise small blocks come from size-class pools, where an
// overrun stays inside a pool chunk unseen.
#if defined(__SANITIZE_ADDRESS__)
#define VELOMAR_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELOMAR_HEAP_ASAN 1
#endif
#endif
#if defined(VELOMAR_HEAP_ASAN) && !defined(VELOMAR_HEAP_CHECKED)
#define VELOMAR_HEAP_CHECKED 1
#endif
#ifdef VELOMAR_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#define VELOMAR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELOMAR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VELOMAR_POISON(p, n) ((void)(p), (void)(n))
#define VELOMAR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace dos {
namespace {

// Guards the budget, the counts and the pools: a book's chapters may load on several threads.
// The host reserve is not under it: new's handler takes it, on whatever thread, so it is given
// back by one atomic exchange; it is held, lent and taken again on the main thread alone.
// A lock that spins a while before it sleeps: what it guards takes a few dozen instructions,
// far less than putting a waiting thread to sleep and waking it again, which several threads
// that allocate at once would otherwise spend most of their time on.
class HeapLock {
 public:
  void lock() {
    for (unsigned spins = 0; held_.exchange(true, std::memory_order_acquire);) {
      while (held_.load(std::memory_order_relaxed)) {
        if (++spins < 4096) {
#if defined(__x86_64__) || defined(__i386__)
          __builtin_ia32_pause();
#endif
        } else {
          held_.wait(true, std::memory_order_relaxed);
        }
      }
    }
  }
  void unlock() {
    held_.store(false, std::memory_order_release);
    held_.notify_one();
  }

 private:
  std::atomic<bool> held_{false};
};
HeapLock heapLock;
std::size_t used = 0;              // bytes requested and not freed: what the budget counts
std::size_t footprint = 0;         // bytes taken from the host allocator
std::optional<std::size_t> limit;  // total bytes allowed in use, when a budget is set
std::size_t failures = 0;          // allocations refused
std::atomic<void*> hostReserve{nullptr};
std::size_t reserveSize = 0;
bool reserveLent = false;
std::atomic<bool> reserveUsed{false};
std::atomic_flag ending = ATOMIC_FLAG_INIT;  // set by the first thread that ends the program
thread_local bool endingHere = false;        // this thread is the one
void (*onHostExhausted)() = nullptr;
bool hostRefusalEnds = false;

[[noreturn]] void EndExhausted() {
  // One thread ends the program; another that runs short meanwhile waits for that end.
  if (ending.test_and_set() && !endingHere) {
    for (;;) pause();
  }
  endingHere = true;
  if (onHostExhausted) onHostExhausted();
  std::fputs("Out of memory.\n", stderr);
  std::_Exit(1);
}

void OnHostShortage() {
  if (void* reserve = hostReserve.exchange(nullptr)) {
    std::free(reserve);
    reserveUsed = true;
    return;  // new tries again
  }
  EndExhausted();
}

void* TakeFromHost(std::size_t bytes) {
  void* block = std::malloc(bytes);
  // Touched, so that the pages are really the program's.
  if (block) std::memset(block, 0, bytes);
  return block;
}

#ifdef VELOMAR_HEAP_CHECKED

constexpr std::size_t HeaderSize = alignof(std::max_align_t);

void* RawAlloc(std::size_t size) {
  auto* raw = static_cast<unsigned char*>(std::malloc(size + HeaderSize));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  VELOMAR_POISON(raw, HeaderSize);
  footprint += size + HeaderSize;
  return raw + HeaderSize;
}

void RawFree(void* block, std::size_t size) {
  unsigned char* raw = static_cast<unsigned char*>(block) - HeaderSize;
  std::size_t recorded;
  VELOMAR_UNPOISON(raw, HeaderSize);
  std::memcpy(&recorded, raw, sizeof recorded);
  if (recorded != size) {
    std::fprintf(stderr, "HeapFree: block of %zu bytes freed as %zu bytes\n", recorded, size);
    std::abort();
  }
  footprint -= size + HeaderSize;
  std::free(raw);
}

#else

std::size_t PageSize() {
  static const std::size_t page = [] {
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
  }();
  return page;
}

std::size_t WholePages(std::size_t size) {
  return (size + PageSize() - 1) / PageSize() * PageSize();
}

void* MapPages(std::size_t bytes, bool filled = false) {
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (filled ? MAP_POPULATE : 0);
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  return map == MAP_FAILED ? nullptr : map;
}

// Small blocks are carved from chunks, one pool per multiple of Granule bytes, each chunk
// holding blocks of one pool only. No block carries a header: the caller gives the size back
// on free, so a short heap string costs its length rounded up to Granule. A freed block goes
// onto its chunk's free list, and a chunk with free blocks onto its pool's list, from which
// the pool takes blocks before it carves new ones. A chunk none of whose blocks is in use goes
// back to the host allocator at once: blocks made together and freed together (a book's
// chapters each had a small block of slots that their load replaced) leave no chunks full of
// free blocks behind. A pool keeps the chunk it carves from, emptied, until no small block at
// all is in use (a closed book gives its memory back).
constexpr std::size_t Granule = 8;
constexpr std::size_t SmallMax = 256;
constexpr std::size_t PoolCount = SmallMax / Granule;
// Chunks are aligned to their size, so that a block's chunk is its address rounded down.
constexpr std::size_t ChunkSize = 64 * 1024;
// Blocks from this size on are whole pages of their own, taken from the host and given back to
// it when freed: a freed one never stays behind as a hole in the host allocator's heap (of
// which each thread that allocates has its own). (From 16 KiB on, the pieces of a long
// chapter left no holes when they joined, but a chapter's last block of slots, cut to size,
// then held the rest of its last page: 0.6 % more memory for 200 chapters of 500 KB.)
constexpr std::size_t LargeMin = 64 * 1024;

struct FreeBlock {
  FreeBlock* Next;
};

struct Chunk {
  Chunk* Prev;  // in its pool's list of chunks with free blocks
  Chunk* Next;
  FreeBlock* Free;   // its freed blocks
  std::size_t Live;  // its blocks in use
  bool Listed;       // in its pool's list
};

struct Pool {
  Chunk* WithFree = nullptr;        // chunks with free blocks
  Chunk* Carving = nullptr;         // the chunk new blocks are carved from
  unsigned char* Cursor = nullptr;  // its next uncarved byte
  unsigned char* End = nullptr;
};

constexpr std::size_t ChunkHeader = (sizeof(Chunk) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

Pool pools[PoolCount];
std::size_t smallLive = 0;  // small blocks in use

std::size_t PoolIndex(std::size_t size) {
  return (size - 1) / Granule;
}

Chunk* ChunkOf(void* block) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(ChunkSize - 1));
}

void List(Pool& pool, Chunk* chunk) {
  chunk->Prev = nullptr;
  chunk->Next = pool.WithFree;
  if (pool.WithFree) pool.WithFree->Prev = chunk;
  pool.WithFree = chunk;
  chunk->Listed = true;
}

void Unlist(Pool& pool, Chunk* chunk) {
  if (!chunk->Listed) return;
  if (chunk->Prev) {
    chunk->Prev->Next = chunk->Next;
  } else {
    pool.WithFree = chunk->Next;
  }
  if (chunk->Next) chunk->Next->Prev = chunk->Prev;
  chunk->Listed = false;
}

void FreeChunk(Chunk* chunk) {
  std::free(chunk);
  footprint -= ChunkSize;
}

bool AddChunk(Pool& pool) {
  void* raw = std::aligned_alloc(ChunkSize, ChunkSize);
  if (!raw) return false;
  footprint += ChunkSize;
  pool.Carving = new (raw) Chunk{nullptr, nullptr, nullptr, 0, false};
  pool.Cursor = static_cast<unsigned char*>(raw) + ChunkHeader;
  pool.End = static_cast<unsigned char*>(raw) + ChunkSize;
  return true;
}

// With no small block in use, the chunks the pools carve from go back as well.
void ReleaseChunks() {
  for (Pool& pool : pools) {
    if (pool.Carving) FreeChunk(pool.Carving);
    pool = Pool{};
  }
}

void* RawAlloc(std::size_t size) {
  if (size >= LargeMin) {
    void* block = MapPages(WholePages(size));
    if (block) footprint += WholePages(size);
    return block;
  }
  if (size > SmallMax) {
    void* block = std::malloc(size);
    if (block) footprint += size;
    return block;
  }
  Pool& pool = pools[PoolIndex(size)];
  void* block;
  if (Chunk* chunk = pool.WithFree) {
    FreeBlock* free = chunk->Free;
    chunk->Free = free->Next;
    if (!chunk->Free) Unlist(pool, chunk);
    ++chunk->Live;
    block = free;
  } else {
    std::size_t blockSize = (PoolIndex(size) + 1) * Granule;
    // A full chunk stays as long as any of its blocks is in use; a new one carves.
    if (static_cast<std::size_t>(pool.End - pool.Cursor) < blockSize && !AddChunk(pool)) {
      return nullptr;
    }
    block = pool.Cursor;
    pool.Cursor += blockSize;
    ++pool.Carving->Live;
  }
  ++smallLive;
  return block;
}

void RawFree(void* block, std::size_t size) {
  if (size >= LargeMin) {
    munmap(block, WholePages(size));
    footprint -= WholePages(size);
    return;
  }
  if (size > SmallMax) {
    footprint -= size;
    std::free(block);
    return;
  }
  Pool& pool = pools[PoolIndex(size)];
  Chunk* chunk = ChunkOf(block);
  --smallLive;
  if (--chunk->Live == 0) {
    Unlist(pool, chunk);
    if (chunk == pool.Carving) {
      // Emptied, it carves again from its start.
      chunk->Free = nullptr;
      pool.Cursor = reinterpret_cast<unsigned char*>(chunk) + ChunkHeader;
    } else {
      FreeChunk(chunk);
    }
  } else {
    chunk->Free = new (block) FreeBlock{chunk->Free};
    if (!chunk->Listed) List(pool, chunk);
  }
  if (smallLive == 0) ReleaseChunks();
}

#endif

// Whether Size more bytes fit under the budget; a refusal is counted.
bool WithinBudget(std::size_t size) {
  if (limit && size > *limit - std::min(used, *limit)) {
    ++failures;
    return false;
  }
  return true;
}

// The region functions return how many bytes the footprint gains or loses. The checked heap's
// count their blocks themselves and run under the heap's lock (RegionsUnderLock); the others
// only ask the host for pages, which they do outside it: mapping pages takes the address
// space's own lock, and filling them takes long, which would hold up every other thread's
// blocks meanwhile.
#ifdef VELOMAR_HEAP_CHECKED

constexpr bool RegionsUnderLock = true;

// Regions are blocks of the checked heap, so that the sanitizer sees overruns of them too.
void* MapRegion(std::size_t size, bool, std::size_t& mapped) {
  mapped = 0;
  return RawAlloc(size);
}

std::size_t UnmapRegionEnd(void* region, std::size_t size, std::size_t newSize) {
  unsigned char* raw = static_cast<unsigned char*>(region) - HeaderSize;
  VELOMAR_UNPOISON(raw, HeaderSize);
  std::memcpy(raw, &newSize, sizeof newSize);
  VELOMAR_POISON(raw, HeaderSize);
  VELOMAR_POISON(static_cast<unsigned char*>(region) + newSize, size - newSize);
  return size - newSize;
}

std::size_t UnmapRegion(void* region, std::size_t size) {
  RawFree(region, size);
  return 0;
}

// Every region is a block of its own here.
struct PagesToHave {
  void Have() const {}
};
void* CarveRegion(std::size_t, std::size_t& mapped, std::unique_lock<HeapLock>&, PagesToHave&) {
  mapped = 0;
  return nullptr;
}
bool ShrinkCarved(void*, std::size_t, std::size_t) {
  return false;
}
bool FreeCarved(void*, std::size_t, std::size_t& unmapped) {
  unmapped = 0;
  return false;
}

#else

constexpr bool RegionsUnderLock = false;

// A huge page needs a range aligned to its size: a larger mapping is cut down to the aligned
// part. Where the kernel gives no huge pages the madvise fails and ordinary pages serve; where
// the larger mapping cannot be had (a tight address-space limit), an unaligned one does.
void* MapRegion(std::size_t size, bool filled, std::size_t& mapped) {
  const std::size_t bytes = WholePages(size);
  mapped = bytes;
  const bool huge = size >= RegionHugeSize;
  const std::size_t extra = huge ? RegionHugeSize : 0;
  // A huge region takes a fault per huge page anyway; filling would only take its ordinary
  // pages before the madvise.
  void* map = MapPages(bytes + extra, filled && !huge);
  if (!map && huge) return MapPages(bytes);
  if (!map) return nullptr;
  auto* start = static_cast<unsigned char*>(map);
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t lead = (RegionHugeSize - address % RegionHugeSize) % RegionHugeSize;
    if (lead > 0) munmap(start, lead);
    if (extra - lead > 0) munmap(start + lead + bytes, extra - lead);
    start += lead;
    (void)madvise(start, bytes, MADV_HUGEPAGE);
  }
  return start;
}

std::size_t UnmapRegionEnd(void* region, std::size_t size, std::size_t newSize) {
  const std::size_t keep = WholePages(newSize);
  const std::size_t bytes = WholePages(size);
  if (keep >= bytes) return 0;
  munmap(static_cast<unsigned char*>(region) + keep, bytes - keep);
  return bytes - keep;
}

std::size_t UnmapRegion(void* region, std::size_t size) {
  munmap(region, WholePages(size));
  return WholePages(size);
}

// Regions below RegionSlabMax are carved one after the other from slabs of SlabBytes, so that
// a book of many short chapters takes neither a mapping, a page fault per page and the rounding
// to whole pages for each chapter, nor the address space's lock for every one of them. Each
// thread of a parallel run carves from a slab of its own (one of OpenSlabs, by its worker index;
// the loads use no more threads), so that the region a load ends with is the last one carved
// from its slab, whose unused end then goes back to the slab. A slab's pages are had a stretch
// at a time ahead of what is carved. A slab is unmapped when its last region is freed. All of it
// runs under the heap's lock but the mapping and the having of pages.
struct Slab {
  Slab* Next;         // every slab, newest first
  std::size_t Live;   // regions carved and not freed
  std::size_t Used;   // bytes carved, this header included
  std::size_t Had;    // bytes whose pages were asked for at once
  std::size_t Index;  // where it is open; OpenSlabs: not open
};
// A slab's pages are asked for at once a stretch of this size ahead of what is carved: one call
// for many pages rather than a fault for each, and never much that is not used yet.
constexpr std::size_t SlabStretch = 64 * 1024;

// A stretch of a slab whose pages are to be had at once (outside the heap's lock).
struct PagesToHave {
  unsigned char* start = nullptr;
  std::size_t bytes = 0;
  void Have() const {
    if (bytes > 0) (void)madvise(start, bytes, MADV_POPULATE_WRITE);
  }
};
constexpr std::size_t SlabHeader = (sizeof(Slab) + 15) / 16 * 16;
constexpr std::size_t SlabBytes = 4 * RegionHugeSize;
constexpr std::size_t OpenSlabs = 4;
Slab* slabs = nullptr;
Slab* openSlabs[OpenSlabs] = {};

std::size_t Carved(std::size_t size) {
  return (size + 15) / 16 * 16;
}

Slab* SlabOf(const void* region) {
  const auto* at = static_cast<const unsigned char*>(region);
  for (Slab* slab = slabs; slab; slab = slab->Next) {
    const auto* start = reinterpret_cast<const unsigned char*>(slab);
    if (at > start && at < start + SlabBytes) return slab;
  }
  return nullptr;
}

// Carves a region of Size bytes; Lock holds the heap's lock, which is let go while a new slab
// is mapped. Pages receives the stretch whose pages the caller is to have once it has let go of
// the lock.
void* CarveRegion(std::size_t size, std::size_t& mapped, std::unique_lock<HeapLock>& lock,
                  PagesToHave& pages) {
  mapped = 0;
  const std::size_t turn = WorkerIndex() % OpenSlabs;
  const std::size_t bytes = Carved(size);
  if (!openSlabs[turn] || SlabBytes - openSlabs[turn]->Used < bytes) {
    lock.unlock();
    void* map = MapPages(SlabBytes);
    // Ordinary pages, had a stretch at a time: a huge page would be had whole at its first
    // byte, and one for each thread's slab would be more than a short book's text.
    if (map) (void)madvise(map, SlabBytes, MADV_NOHUGEPAGE);
    Slab* slab = map ? new (map) Slab{nullptr, 0, SlabHeader, 0, turn} : nullptr;
    lock.lock();
    if (!slab) return nullptr;
    if (openSlabs[turn] && SlabBytes - openSlabs[turn]->Used >= bytes) {
      // Another thread of the same turn opened a slab meanwhile: that one serves.
      (void)UnmapRegion(slab, SlabBytes);
    } else {
      if (openSlabs[turn]) openSlabs[turn]->Index = OpenSlabs;
      slab->Next = slabs;
      slabs = slab;
      openSlabs[turn] = slab;
      mapped = SlabBytes;
    }
  }
  Slab* open = openSlabs[turn];
  auto* slabStart = reinterpret_cast<unsigned char*>(open);
  void* region = slabStart + open->Used;
  open->Used += bytes;
  ++open->Live;
  if (open->Used > open->Had) {
    const std::size_t had = std::min(SlabBytes, WholePages(open->Used) + SlabStretch);
    pages = {slabStart + open->Had, had - open->Had};
    open->Had = had;
  }
  return region;
}

// Whether Region was carved from a slab; its end then goes back when it was the last carved.
bool ShrinkCarved(void* region, std::size_t size, std::size_t newSize) {
  Slab* slab = SlabOf(region);
  if (!slab) return false;
  auto* at = static_cast<unsigned char*>(region);
  if (at + Carved(size) == reinterpret_cast<unsigned char*>(slab) + slab->Used) {
    slab->Used -= Carved(size) - Carved(newSize);
  }
  return true;
}

bool FreeCarved(void* region, std::size_t size, std::size_t& unmapped) {
  unmapped = 0;
  Slab* slab = SlabOf(region);
  if (!slab) return false;
  auto* at = static_cast<unsigned char*>(region);
  if (at + Carved(size) == reinterpret_cast<unsigned char*>(slab) + slab->Used) {
    slab->Used -= Carved(size);
  }
  if (--slab->Live > 0) return true;
  if (slab->Index < OpenSlabs) openSlabs[slab->Index] = nullptr;
  Slab** link = &slabs;
  while (*link != slab) link = &(*link)->Next;
  *link = slab->Next;
  unmapped = UnmapRegion(slab, SlabBytes);
  return true;
}

#endif

// The regions kept while a HeapRegionReuse lives, under the heap's lock: freed regions of their
// own, still mapped and counted in the footprint.
struct KeptRegion {
  void* Start;
  std::size_t Bytes;  // whole pages
};
std::size_t keptCount = 0;
int reuseScopes = 0;

#ifdef VELOMAR_HEAP_CHECKED

// The checked heap keeps none: each region is a block that the sanitizer watches on its own.
KeptRegion keptRegions[1];
bool KeepRegion(void*, std::size_t) {
  return false;
}
bool TakeKeptRegion(std::size_t, KeptRegion&) {
  return false;
}
void* FitKeptRegion(const KeptRegion&, std::size_t, std::ptrdiff_t& change) {
  change = 0;
  return nullptr;
}

#else

constexpr std::size_t MaxKeptRegions = 512;
KeptRegion keptRegions[MaxKeptRegions];

// Keeps a freed region of its own for reuse, when a HeapRegionReuse lives and there is room.
bool KeepRegion(void* region, std::size_t size) {
  if (reuseScopes == 0 || size < RegionSlabMax || keptCount == MaxKeptRegions) return false;
  keptRegions[keptCount++] = {region, WholePages(size)};
  return true;
}

// Takes the kept region that best serves Size bytes: the smallest that holds them, or else the
// largest, which is then grown. False when none is kept.
bool TakeKeptRegion(std::size_t size, KeptRegion& taken) {
  if (keptCount == 0) return false;
  const std::size_t bytes = WholePages(size);
  std::size_t best = keptCount;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < keptCount; ++i) {
    const std::size_t b = keptRegions[i].Bytes;
    if (b >= bytes && (best == keptCount || b < keptRegions[best].Bytes)) best = i;
    if (b > keptRegions[largest].Bytes) largest = i;
  }
  const std::size_t at = best < keptCount ? best : largest;
  taken = keptRegions[at];
  keptRegions[at] = keptRegions[--keptCount];
  return true;
}

// Makes the kept region Taken Size bytes long, outside the heap's lock: its end beyond them
// unmapped, or the region moved where it can grow (its pages go with it; only the growth is
// fresh). Null when it cannot grow; it is then unmapped. Change receives how many bytes the
// footprint gains (negative: loses).
void* FitKeptRegion(const KeptRegion& taken, std::size_t size, std::ptrdiff_t& change) {
  const std::size_t bytes = WholePages(size);
  change = static_cast<std::ptrdiff_t>(bytes) - static_cast<std::ptrdiff_t>(taken.Bytes);
  if (bytes <= taken.Bytes) {
    if (bytes < taken.Bytes)
      munmap(static_cast<unsigned char*>(taken.Start) + bytes, taken.Bytes - bytes);
    return taken.Start;
  }
  void* moved = mremap(taken.Start, taken.Bytes, bytes, MREMAP_MAYMOVE);
  if (moved != MAP_FAILED) return moved;
  munmap(taken.Start, taken.Bytes);
  change = -static_cast<std::ptrdiff_t>(taken.Bytes);
  return nullptr;
}

#endif

}  // namespace

HeapRegionReuse::HeapRegionReuse() {
  const std::lock_guard lock(heapLock);
  ++reuseScopes;
}

HeapRegionReuse::~HeapRegionReuse() {
  std::unique_lock lock(heapLock);
  if (--reuseScopes > 0) return;
  while (keptCount > 0) {
    const KeptRegion kept = keptRegions[--keptCount];
    lock.unlock();
    munmap(kept.Start, kept.Bytes);
    lock.lock();
    footprint -= kept.Bytes;
  }
}

void* HeapAllocRegion(std::size_t size, bool filled) {
  std::unique_lock lock(heapLock);
  if (size == 0 || !WithinBudget(size)) return nullptr;
  used += size;  // counted before the pages are had, so that no other block takes the room
  std::size_t mapped = 0;
  void* region = nullptr;
  PagesToHave pages;
  if (size < RegionSlabMax && !RegionsUnderLock) region = CarveRegion(size, mapped, lock, pages);
  if (region) {
    footprint += mapped;
    lock.unlock();
    pages.Have();
    return region;
  }
  // A region too large to be carved, or that no slab could be had for (a tight address-space
  // limit), is pages of its own: a kept one where there is one.
  if (KeptRegion kept; size >= RegionSlabMax && TakeKeptRegion(size, kept)) {
    lock.unlock();
    std::ptrdiff_t change = 0;
    region = FitKeptRegion(kept, size, change);
    lock.lock();
    footprint = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(footprint) + change);
    if (region) return region;
  }
  if (!RegionsUnderLock) lock.unlock();
  region = MapRegion(size, filled, mapped);
  if (!RegionsUnderLock) lock.lock();
  if (!region) {
    used -= std::min(size, used);
    ++failures;
    return nullptr;
  }
  footprint += mapped;
  return region;
}

void HeapShrinkRegion(void* region, std::size_t size, std::size_t newSize) {
  if (!region || newSize == 0 || newSize >= size) return;
  std::unique_lock lock(heapLock);
  used -= std::min(size - newSize, used);
  if (ShrinkCarved(region, size, newSize)) return;
  if (!RegionsUnderLock) lock.unlock();
  const std::size_t unmapped = UnmapRegionEnd(region, size, newSize);
  if (!RegionsUnderLock) lock.lock();
  footprint -= unmapped;
}

void HeapFreeRegion(void* region, std::size_t size) {
  if (!region) return;
  std::unique_lock lock(heapLock);
  used -= std::min(size, used);
  std::size_t unmapped = 0;
  if (!FreeCarved(region, size, unmapped)) {
    if (KeepRegion(region, size)) return;
    if (!RegionsUnderLock) lock.unlock();
    unmapped = UnmapRegion(region, size);
    if (!RegionsUnderLock) lock.lock();
  }
  footprint -= unmapped;
}

void* HeapAlloc(std::size_t size) {
  for (;;) {
    {
      const std::lock_guard lock(heapLock);
      if (size == 0 || !WithinBudget(size)) return nullptr;
      if (void* block = RawAlloc(size)) {
        used += size;
        return block;
      }
      if (!hostRefusalEnds) {
        ++failures;
        return nullptr;
      }
    }
    // Outside the lock: the shortage may end the program through a handler that frees blocks.
    OnHostShortage();
  }
}

void HeapFree(void* block, std::size_t size) {
  if (!block) return;
  const std::lock_guard lock(heapLock);
  used -= std::min(size, used);
  RawFree(block, size);
}

std::size_t MaxAvail() {
  const std::lock_guard lock(heapLock);
  if (!limit) return std::numeric_limits<std::size_t>::max() / 2;
  return *limit > used ? *limit - used : 0;
}

bool LowMemory() {
  return reserveUsed || MaxAvail() < SafetyPoolSize;
}

std::size_t HeapFailures() {
  const std::lock_guard lock(heapLock);
  return failures;
}

bool HoldHostReserve(std::size_t bytes, void (*onExhausted)()) {
  onHostExhausted = onExhausted;
  std::set_new_handler(OnHostShortage);
  if (hostReserve) return true;
  void* reserve = TakeFromHost(bytes);
  if (!reserve) return false;
  hostReserve = reserve;
  reserveSize = bytes;
  return true;
}

bool HostReserveUsed() {
  return reserveUsed;
}

void HostShortage() {
  OnHostShortage();
}

void EndForLackOfMemory() {
  EndExhausted();
}

void SetHostRefusalEnds(bool ends) {
  hostRefusalEnds = ends;
}

void LendHostReserve() {
  void* reserve = hostReserve.exchange(nullptr);
  if (!reserve) return;
  std::free(reserve);
  reserveLent = true;
}

bool ReclaimHostReserve() {
  if (!reserveLent) return true;
  reserveLent = false;
  void* reserve = TakeFromHost(reserveSize);
  hostReserve = reserve;
  if (!reserve) reserveUsed = true;
  return reserve != nullptr;
}

void SetHeapBudget(std::optional<std::size_t> bytes) {
  const std::lock_guard lock(heapLock);
  if (bytes) {
    // A budget larger than what can be counted is no limit short of the whole address space.
    limit = *bytes > std::numeric_limits<std::size_t>::max() - used
                ? std::numeric_limits<std::size_t>::max()
                : used + *bytes;
  } else {
    limit.reset();
  }
}

bool HeapHasBudget() {
  const std::lock_guard lock(heapLock);
  return limit.has_value();
}

bool AddressSpaceLimited() {
  struct rlimit limitAs;
  return getrlimit(RLIMIT_AS, &limitAs) == 0 && limitAs.rlim_cur != RLIM_INFINITY;
}

std::optional<std::size_t> AddressSpaceLeft() {
  struct rlimit limitAs;
  if (getrlimit(RLIMIT_AS, &limitAs) != 0 || limitAs.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // The first field of statm is the size of every mapping, in pages. Read without the host
  // allocator, which may be what is short.
  char text[64] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  const ssize_t n = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
  if (fd >= 0) ::close(fd);
  if (n <= 0) return 0;
  const unsigned long pages = std::strtoul(text, nullptr, 10);
  const std::size_t mapped = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return limitAs.rlim_cur > mapped ? limitAs.rlim_cur - mapped : 0;
}

std::size_t HeapUsed() {
  const std::lock_guard lock(heapLock);
  return used;
}

std::size_t HeapFootprint() {
  const std::lock_guard lock(heapLock);
  return footprint;
}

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
