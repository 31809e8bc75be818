#include "dos/Heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(HeapBudget, AllocationFailsBeyondTheBudget) {
  dos::HeapBudget budget(1000);
  EXPECT_EQ(dos::MaxAvail(), 1000u);
  void* a = dos::HeapAlloc(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dos::MaxAvail(), 400u);
  EXPECT_EQ(dos::HeapAlloc(401), nullptr);
  EXPECT_EQ(dos::MaxAvail(), 400u);
  void* b = dos::HeapAlloc(400);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(dos::MaxAvail(), 0u);
  EXPECT_EQ(dos::HeapAlloc(1), nullptr);
  dos::HeapFree(a, 600);
  EXPECT_EQ(dos::MaxAvail(), 600u);
  dos::HeapFree(b, 400);
  EXPECT_EQ(dos::MaxAvail(), 1000u);
}

TEST(HeapBudget, CountsBeyondWhatIsInUseAndEndsWithItsScope) {
  void* held = dos::HeapAlloc(100);
  ASSERT_NE(held, nullptr);
  std::size_t used = dos::HeapUsed();
  {
    dos::HeapBudget budget(50);
    EXPECT_EQ(dos::MaxAvail(), 50u);
    // Freeing what was held before the budget gives room beyond it.
    dos::HeapFree(held, 100);
    EXPECT_EQ(dos::MaxAvail(), 150u);
    EXPECT_EQ(dos::HeapUsed(), used - 100);
  }
  void* big = dos::HeapAlloc(1 << 20);
  EXPECT_NE(big, nullptr);
  dos::HeapFree(big, 1 << 20);
}

// used + Bytes must not wrap round to a budget below what is in use.
TEST(HeapBudget, AHugeBudgetDoesNotWrap) {
  void* held = dos::HeapAlloc(100);
  ASSERT_NE(held, nullptr);
  {
    dos::HeapBudget budget(std::numeric_limits<std::size_t>::max());
    EXPECT_GT(dos::MaxAvail(), std::size_t{1} << 40);
    void* a = dos::HeapAlloc(64);
    EXPECT_NE(a, nullptr);
    dos::HeapFree(a, 64);
  }
  dos::HeapFree(held, 100);
}

TEST(HeapBudget, ZeroBytesGiveNull) {
  EXPECT_EQ(dos::HeapAlloc(0), nullptr);
}

TEST(HeapBudget, LowMemoryWhenLessThanTheSafetyPoolIsLeft) {
  dos::HeapBudget budget(dos::SafetyPoolSize);
  EXPECT_FALSE(dos::LowMemory());
  void* a = dos::HeapAlloc(1);
  EXPECT_TRUE(dos::LowMemory());
  dos::HeapFree(a, 1);
  EXPECT_FALSE(dos::LowMemory());
}

TEST(HeapBudget, NoBudgetLeavesMemoryPlentiful) {
  EXPECT_FALSE(dos::LowMemory());
  EXPECT_GT(dos::MaxAvail(), std::size_t{1} << 40);
}

struct NewStrCase {
  std::size_t length;
  std::size_t stored;
};

class NewStrLength : public testing::TestWithParam<NewStrCase> {};

TEST_P(NewStrLength, CopiesAtMost255CharactersToExactSize) {
  std::string text(GetParam().length, 'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::size_t used = dos::HeapUsed();
  dos::HeapString s = dos::NewStr(text);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], GetParam().stored);
  EXPECT_EQ(dos::StrView(s), text.substr(0, GetParam().stored));
  EXPECT_EQ(dos::HeapUsed(), used + GetParam().stored + 1);
  dos::DisposeStr(s);
  EXPECT_EQ(dos::HeapUsed(), used);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NewStrLength,
                         testing::Values(NewStrCase{1, 1}, NewStrCase{254, 254},
                                         NewStrCase{255, 255}, NewStrCase{256, 255},
                                         NewStrCase{1000, 255}),
                         [](const testing::TestParamInfo<NewStrCase>& p) {
                           return "Length" + std::to_string(p.param.length);
                         });

TEST(NewStr, EmptyTextIsNull) {
  std::size_t used = dos::HeapUsed();
  EXPECT_EQ(dos::NewStr(""), nullptr);
  EXPECT_EQ(dos::HeapUsed(), used);
  EXPECT_EQ(dos::StrView(nullptr), "");
  dos::DisposeStr(nullptr);
}

TEST(NewStr, NullWhenTheBudgetIsExhausted) {
  dos::HeapBudget budget(3);
  EXPECT_EQ(dos::NewStr("abcd"), nullptr);
  dos::HeapString s = dos::NewStr("ab");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dos::StrView(s), "ab");
  dos::DisposeStr(s);
}

// Blocks of every small size and a few large ones, freed and reused in a mixed order, must
// never overlap: each keeps the pattern written into it.
// Regions count in the budget by the size asked for, hold what is written to every byte of
// them, give back their end and are refused like any block when the budget is short.
TEST(HeapRegion, CountsInTheBudgetAndGivesBackItsEnd) {
  const std::size_t before = dos::HeapUsed();
  for (std::size_t size : {std::size_t{100}, std::size_t{5000}, dos::RegionHugeSize + 12345}) {
    auto* region = static_cast<unsigned char*>(dos::HeapAllocRegion(size));
    ASSERT_NE(region, nullptr) << size;
    EXPECT_EQ(dos::HeapUsed(), before + size);
    std::memset(region, 0x5A, size);
    EXPECT_EQ(region[size - 1], 0x5A);
    dos::HeapShrinkRegion(region, size, 10);
    EXPECT_EQ(dos::HeapUsed(), before + 10);
    EXPECT_EQ(region[9], 0x5A);
    dos::HeapFreeRegion(region, 10);
    EXPECT_EQ(dos::HeapUsed(), before);
  }
  EXPECT_EQ(dos::HeapAllocRegion(0), nullptr);
  dos::HeapBudget budget(4096);
  const std::size_t failures = dos::HeapFailures();
  EXPECT_EQ(dos::HeapAllocRegion(4097), nullptr);
  EXPECT_EQ(dos::HeapFailures(), failures + 1);
  void* region = dos::HeapAllocRegion(4096);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(dos::MaxAvail(), 0u);
  dos::HeapFreeRegion(region, 4096);
}

// Small regions share slabs: each keeps what is written into it, and the heap's footprint is back
// where it was once the last of them is freed, whatever the order.
TEST(HeapRegion, SmallRegionsGoBackWithTheLastOfThem) {
  const std::size_t footprint = dos::HeapFootprint();
  const std::size_t sizes[] = {100, 5000, 70000, 300000, 17, dos::RegionSlabMax - 1};
  std::vector<unsigned char*> regions;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    auto* region = static_cast<unsigned char*>(dos::HeapAllocRegion(sizes[i]));
    ASSERT_NE(region, nullptr) << sizes[i];
    std::memset(region, static_cast<int>(i + 1), sizes[i]);
    regions.push_back(region);
  }
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    EXPECT_EQ(regions[i][0], i + 1);
    EXPECT_EQ(regions[i][sizes[i] - 1], i + 1);
  }
  // The newest region's end goes back to its slab and is carved again.
  dos::HeapShrinkRegion(regions[4], sizes[4], 1);
  for (const std::size_t i : {2, 0, 4, 5, 1})
    dos::HeapFreeRegion(regions[i], i == 4 ? 1 : sizes[i]);
  EXPECT_GT(dos::HeapFootprint(), footprint);
  dos::HeapFreeRegion(regions[3], sizes[3]);
  EXPECT_EQ(dos::HeapFootprint(), footprint);
}

#ifndef VELOMAR_HEAP_CHECKED
// While a HeapRegionReuse lives, a freed region of its own serves the next: a smaller one in its
// pages, a larger one with them and its growth, all of it writable; the footprint is back where
// it was once the scope ends. The checked heap keeps none.
TEST(HeapRegion, FreedRegionsServeTheNextWhileReuseLives) {
  const std::size_t footprint = dos::HeapFootprint();
  const std::size_t large = std::size_t{4} << 20;
  {
    const dos::HeapRegionReuse reuse;
    auto* first = static_cast<unsigned char*>(dos::HeapAllocRegion(large));
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, large);
    dos::HeapFreeRegion(first, large);
    EXPECT_GT(dos::HeapFootprint(), footprint);  // kept, not unmapped
    auto* smaller = static_cast<unsigned char*>(dos::HeapAllocRegion(large / 2));
    EXPECT_EQ(smaller, first);
    EXPECT_EQ(smaller[large / 2 - 1], 1);  // the same pages
    dos::HeapFreeRegion(smaller, large / 2);
    auto* larger = static_cast<unsigned char*>(dos::HeapAllocRegion(2 * large));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger[0], 1);
    std::memset(larger, 2, 2 * large);
    dos::HeapFreeRegion(larger, 2 * large);
    // A region small enough to be carved is carved as ever.
    void* carved = dos::HeapAllocRegion(4096);
    ASSERT_NE(carved, nullptr);
    dos::HeapFreeRegion(carved, 4096);
  }
  EXPECT_EQ(dos::HeapFootprint(), footprint);
  // Without the scope a freed region goes back at once.
  void* region = dos::HeapAllocRegion(large);
  ASSERT_NE(region, nullptr);
  dos::HeapFreeRegion(region, large);
  EXPECT_EQ(dos::HeapFootprint(), footprint);
}
#endif

TEST(HeapPools, BlocksKeepTheirContentsThroughReuse) {
  struct Block {
    unsigned char* data;
    std::size_t size;
    unsigned char mark;
  };
  std::size_t used = dos::HeapUsed();
  std::size_t footprint = dos::HeapFootprint();
  std::vector<Block> blocks;
  unsigned char mark = 0;
  auto add = [&](std::size_t size) {
    auto* p = static_cast<unsigned char*>(dos::HeapAlloc(size));
    ASSERT_NE(p, nullptr);
    std::memset(p, ++mark, size);
    blocks.push_back({p, size, mark});
  };
  for (int round = 0; round < 40; ++round) {
    for (std::size_t size = 1; size <= 300; size += 7) add(size);
  }
  for (std::size_t i = 0; i < blocks.size(); i += 2) dos::HeapFree(blocks[i].data, blocks[i].size);
  std::vector<Block> kept;
  for (std::size_t i = 1; i < blocks.size(); i += 2) kept.push_back(blocks[i]);
  blocks = kept;
  for (std::size_t size = 300; size >= 1 && size <= 300; size -= 3) add(size);
  for (const Block& b : blocks) {
    for (std::size_t i = 0; i < b.size; ++i) ASSERT_EQ(b.data[i], b.mark) << "size " << b.size;
  }
  EXPECT_GE(dos::HeapFootprint(), dos::HeapUsed());
  for (const Block& b : blocks) dos::HeapFree(b.data, b.size);
  EXPECT_EQ(dos::HeapUsed(), used);
  // With no block left in use the heap gives its memory back.
  EXPECT_EQ(dos::HeapFootprint(), footprint);
}

TEST(HeapPools, BlocksAreAlignedForPointers) {
  for (std::size_t size = 1; size <= 300; ++size) {
    void* p = dos::HeapAlloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u) << size;
    dos::HeapFree(p, size);
  }
}

// Built with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_TEST_ASAN 1
#endif
#endif

// The host reserve: each case runs in a process of its own, since a reserve once given up
// stays given up. An end through the handler is exit code 7.
[[noreturn]] void Exhausted() {
  std::_Exit(7);
}

TEST(HostReserveDeathTest, AShortageGivesTheReserveBackFirstThenEnds) {
  EXPECT_EXIT(
      {
        if (!dos::HoldHostReserve(64 * 1024, Exhausted) || dos::LowMemory()) std::_Exit(2);
        dos::HostShortage();
        if (!dos::HostReserveUsed() || !dos::LowMemory()) std::_Exit(3);
        dos::HostShortage();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(HostReserveDeathTest, ALentReserveIsHeldAgainOnceReclaimed) {
  EXPECT_EXIT(
      {
        if (!dos::HoldHostReserve(64 * 1024, Exhausted)) std::_Exit(2);
        dos::LendHostReserve();
        if (!dos::ReclaimHostReserve() || dos::HostReserveUsed()) std::_Exit(3);
        dos::HostShortage();  // gives the reclaimed reserve back and returns
        if (!dos::HostReserveUsed()) std::_Exit(4);
        dos::HostShortage();
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(HostReserveDeathTest, ABlockTheHostRefusesEndsTheProgramWhenAsked) {
#ifdef HEAP_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's allocator reports a refused block itself";
#endif
  const std::size_t huge = std::size_t{1} << 60;
  EXPECT_EXIT(
      {
        if (!dos::HoldHostReserve(64 * 1024, Exhausted)) std::_Exit(2);
        if (dos::HeapAlloc(huge) != nullptr) std::_Exit(3);
        dos::SetHostRefusalEnds(true);
        {
          // A budget's refusal is still a null result.
          dos::HeapBudget budget(16);
          if (dos::HeapAlloc(32) != nullptr || dos::HostReserveUsed()) std::_Exit(4);
        }
        (void)dos::HeapAlloc(huge);
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(7), "");
}

// Under AddressSanitizer the heap must be the checked one: a write just past a short heap
// string, or just before it, stops the program. In the pooled heap both land inside a pool
// chunk and go unseen.
#ifdef HEAP_TEST_ASAN
void WriteAt(dos::HeapString s, std::ptrdiff_t offset) {
  volatile unsigned char* p = s;
  p[offset] = 'x';
}

TEST(HeapCheckedDeathTest, OverrunOfAShortStringIsCaught) {
  const struct {
    const char* name;
    std::ptrdiff_t offset;  // from the length byte; "abc" takes 0..3
    const char* report;
  } cases[] = {
      {"one past the end", 4, "heap-buffer-overflow"},
      {"one before the length byte", -1, "use-after-poison|heap-buffer-overflow"},
  };
  for (const auto& c : cases) {
    dos::HeapString s = dos::NewStr("abc");
    ASSERT_NE(s, nullptr);
    EXPECT_DEATH(WriteAt(s, c.offset), c.report) << c.name;
    dos::DisposeStr(s);
  }
}
#endif

}  // namespace
