#pragma once
// Heap strings kept together in large regions instead of one heap block each. Each string is
// laid out as a heap string (a length byte, then the characters) right after the one made
// before it, so the texts of lines made one after the other lie end to end in memory and can
// be scanned in one sweep. Regions come from the heap's region allocation (counted in its
// budget): the first is small, the next larger, then each is RegionSize, so a short text costs
// little and a long one lies in huge pages. A text longer than the room a region would have gets
// a region of its own size.
//
// A string of the store is given back with Release; when the last one is given back, every
// region is freed. Destruction frees every region as well.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dos/Heap.h"

namespace containers {

class TextRegions {
 public:
  static constexpr std::size_t RegionSize = dos::RegionHugeSize;

  // A store whose regions grow to RegionBytes (tests make it small).
  explicit TextRegions(std::size_t regionBytes = RegionSize) : regionBytes_(regionBytes) {}
  ~TextRegions();
  TextRegions(const TextRegions&) = delete;
  TextRegions& operator=(const TextRegions&) = delete;

  // A copy of Text (cut to 255 characters) placed after the string made before it, in a new
  // region when the current one has no room. Null for the empty text, or when no region can be
  // had (the same failure as a heap string that cannot be had).
  [[nodiscard]] dos::HeapString NewStr(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0 || n > 255 || static_cast<std::size_t>(end_ - cursor_) < n + 1) {
      return NewStrInNewRegion(text);
    }
    return Place(text.data(), n);
  }

  // Tells how many bytes of strings (each its text and a length byte) are still to come, as far
  // as known: a region that growth would make larger is made to fit them, so that a text's last
  // region holds no room it will not use. 0: not known.
  void Expect(std::size_t bytes) { expected_ = bytes; }

  // Whether S points into one of the regions. The region of the last string found is looked at
  // first: the strings of a collection's lines are asked for in the order they were made.
  [[nodiscard]] bool Owns(const void* s) const {
    const auto* p = static_cast<const unsigned char*>(s);
    const auto* last = reinterpret_cast<const unsigned char*>(lastHit_);
    if (last && p >= last + HeaderSize && p < last + lastHit_->Size) return true;
    return OwnsElsewhere(s);
  }

  // The region that holds S, as the addresses [Begin, End) of its strings' bytes: for a walk
  // over many strings that tells those of one region at once, on any thread while the store
  // does not change. False when S lies in none of them.
  [[nodiscard]] bool RegionOf(const void* s, std::uintptr_t& begin, std::uintptr_t& end) const;

  // Gives Count strings of the store back (one by default). Their bytes stay where they are
  // until the last string is given back; then every region is freed.
  void Release(std::size_t count = 1);

  // Gives every string of the store back at once, for a caller that knows none of them is used
  // any more; the regions are freed.
  void ReleaseAll() { FreeAll(); }

  // Gives back the unused end of the newest region (whole pages of it); the next string then
  // starts a new region. For when no more strings are coming for a while.
  void Trim();

  // Takes over every region of Other and the strings in them, which this store then gives back;
  // Other is left empty. The strings stay where they are.
  void Adopt(TextRegions& other);

  // Strings made and not given back.
  [[nodiscard]] std::size_t Live() const { return live_; }
  // Regions held.
  [[nodiscard]] std::size_t Regions() const;

 private:
  // At the start of every region.
  struct Region {
    Region* Older;
    std::size_t Size;  // bytes of the region, this header included
  };
  static constexpr std::size_t HeaderSize = (sizeof(Region) + 15) / 16 * 16;

  // Lays the N characters at Chars out as a heap string at the cursor, which has room for it.
  dos::HeapString Place(const char* chars, std::size_t n) {
    dos::HeapString s = cursor_;
    s[0] = static_cast<unsigned char>(n);
    std::memcpy(s + 1, chars, n);
    cursor_ += n + 1;
    ++live_;
    return s;
  }
  // Owns, for a string outside the last region found.
  [[nodiscard]] bool OwnsElsewhere(const void* s) const;
  // NewStr for the empty text, a text to be cut, or one that needs a new region.
  [[nodiscard]] dos::HeapString NewStrInNewRegion(std::string_view text);
  [[nodiscard]] bool AddRegion(std::size_t need);
  void FreeAll();

  const std::size_t regionBytes_;
  Region* newest_ = nullptr;
  mutable const Region* lastHit_ = nullptr;  // where the last Owns found its string
  unsigned char* cursor_ = nullptr;          // next free byte of the newest region
  unsigned char* end_ = nullptr;             // end of the newest region's room
  std::size_t live_ = 0;
  std::size_t nextSize_ = 0;  // size of the next region; 0: the first
  std::size_t expected_ = 0;  // bytes of strings still to come; 0: not known
};

}  // namespace containers
