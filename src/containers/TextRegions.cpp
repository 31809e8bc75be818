#include "containers/TextRegions.h"

#include <algorithm>
#include <new>

namespace containers {

namespace {

// The first regions of a store: small ones, so that a short chapter takes little memory; the
// third is a whole huge page.
constexpr std::size_t FirstRegionBytes = 4096;
constexpr std::size_t RegionGrowth = 32;

}  // namespace

TextRegions::~TextRegions() {
  FreeAll();
}

dos::HeapString TextRegions::NewStrInNewRegion(std::string_view text) {
  if (text.empty()) return nullptr;
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  if (static_cast<std::size_t>(end_ - cursor_) < n + 1 && !AddRegion(n + 1)) return nullptr;
  return Place(text.data(), n);
}

bool TextRegions::OwnsElsewhere(const void* s) const {
  const auto* p = static_cast<const unsigned char*>(s);
  auto inside = [p](const Region* r) {
    const auto* start = reinterpret_cast<const unsigned char*>(r);
    return p >= start + HeaderSize && p < start + r->Size;
  };
  for (const Region* r = newest_; r; r = r->Older) {
    if (inside(r)) {
      lastHit_ = r;
      return true;
    }
  }
  return false;
}

bool TextRegions::RegionOf(const void* s, std::uintptr_t& begin, std::uintptr_t& end) const {
  const auto p = reinterpret_cast<std::uintptr_t>(s);
  for (const Region* r = newest_; r; r = r->Older) {
    const auto start = reinterpret_cast<std::uintptr_t>(r);
    if (p >= start + HeaderSize && p < start + r->Size) {
      begin = start + HeaderSize;
      end = start + r->Size;
      return true;
    }
  }
  return false;
}

void TextRegions::Release(std::size_t count) {
  if (live_ == 0 || count == 0) return;
  live_ -= std::min(count, live_);
  if (live_ == 0) FreeAll();
}

void TextRegions::Trim() {
  // Regions taken over from another store are trimmed already; none of them is being filled.
  if (!newest_ || !cursor_) return;
  const auto used = static_cast<std::size_t>(cursor_ - reinterpret_cast<unsigned char*>(newest_));
  dos::HeapShrinkRegion(newest_, newest_->Size, used);
  newest_->Size = used;
  end_ = cursor_;
}

std::size_t TextRegions::Regions() const {
  std::size_t n = 0;
  for (const Region* r = newest_; r; r = r->Older) ++n;
  return n;
}

bool TextRegions::AddRegion(std::size_t need) {
  // The first region is small, unless the text to come is known: it is then made to fit that
  // text at once (below), so that a short chapter takes one region, not two.
  const std::size_t first = expected_ > 0 ? regionBytes_ : FirstRegionBytes;
  const std::size_t growth =
      std::min(nextSize_ == 0 ? first : nextSize_ * RegionGrowth, regionBytes_);
  std::size_t size = growth;
  // A region larger than the text said to come is cut to fit it, so that no room it will not
  // use is ever resident (a huge page would be, whole). Such a region is about to be written
  // through: its pages are had at once.
  bool filled = false;
  if (expected_ > 0) {
    // Whole pages for a region of pages; one carved from a slab needs no more than the text.
    std::size_t fit = (HeaderSize + expected_ + 15) / 16 * 16;
    if (fit >= dos::RegionSlabMax) {
      fit = (fit + FirstRegionBytes - 1) / FirstRegionBytes * FirstRegionBytes;
    }
    if (fit < size) {
      size = fit;
      filled = true;
      expected_ = 0;
    }
  }
  std::size_t bytes = std::max(size, HeaderSize + need);
  void* block = dos::HeapAllocRegion(bytes, filled);
  if (!block && nextSize_ == 0 && size > FirstRegionBytes) {
    // The first region made to fit the whole text cannot be had: a small one, as when the text
    // is not known, so that memory that is short still holds the text's first lines.
    size = FirstRegionBytes;
    bytes = std::max(size, HeaderSize + need);
    block = dos::HeapAllocRegion(bytes, false);
  }
  if (!block) return false;
  // Growth goes on from the region made, as the text may be longer than was said.
  nextSize_ = std::min(growth, size);
  newest_ = new (block) Region{newest_, bytes};
  cursor_ = static_cast<unsigned char*>(block) + HeaderSize;
  end_ = static_cast<unsigned char*>(block) + bytes;
  return true;
}

void TextRegions::Adopt(TextRegions& other) {
  if (!other.newest_) return;
  // The other's regions go behind this store's own, so that its newest stays the one it fills.
  if (newest_) {
    Region* last = newest_;
    while (last->Older) last = last->Older;
    last->Older = other.newest_;
  } else {
    newest_ = other.newest_;
    cursor_ = end_ = nullptr;  // the next string starts a region of its own
    nextSize_ = other.nextSize_;
  }
  live_ += other.live_;
  other.newest_ = nullptr;
  other.lastHit_ = nullptr;
  other.cursor_ = other.end_ = nullptr;
  other.live_ = 0;
  other.nextSize_ = 0;
  other.expected_ = 0;
}

void TextRegions::FreeAll() {
  while (newest_) {
    Region* older = newest_->Older;
    dos::HeapFreeRegion(newest_, newest_->Size);
    newest_ = older;
  }
  lastHit_ = nullptr;
  cursor_ = end_ = nullptr;
  live_ = 0;
  nextSize_ = 0;
  expected_ = 0;
}

}  // namespace containers
