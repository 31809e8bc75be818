#include "containers/TextRegions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/LargeStringCollection.h"
#include "dos/Heap.h"

using namespace containers;

namespace {

std::string RegionText(const void* item) {
  return std::string(dos::StrView(static_cast<const unsigned char*>(item)));
}

// Texts of 1 to 40 characters, different from one to the next.
std::string Line(int i) {
  return std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26);
}

class TextRegionsTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(dos::HeapUsed(), base); }
  std::size_t base = dos::HeapUsed();
};

TEST_F(TextRegionsTest, StringsLieEndToEndAndSpillIntoNewRegions) {
  TextRegions store(1024);
  std::vector<dos::HeapString> made;
  for (int i = 0; i < 400; ++i) {
    made.push_back(store.NewStr(Line(i)));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  EXPECT_GT(store.Regions(), 5u);
  EXPECT_EQ(store.Live(), made.size());
  int adjacent = 0;
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(RegionText(made[i]), Line(static_cast<int>(i)));
    EXPECT_TRUE(store.Owns(made[i]));
    if (i > 0 && made[i] == made[i - 1] + 1 + made[i - 1][0]) ++adjacent;
  }
  // Only a change of region breaks the run.
  EXPECT_EQ(adjacent, static_cast<int>(made.size() - store.Regions()));
  std::string outside = "x";
  EXPECT_FALSE(store.Owns(outside.data()));
  EXPECT_EQ(store.NewStr(""), nullptr);
}

TEST_F(TextRegionsTest, ATextLongerThanARegionGetsARegionOfItsOwn) {
  TextRegions store(64);
  const std::string longText(200, 'L');
  dos::HeapString before = store.NewStr("short");
  dos::HeapString big = store.NewStr(longText);
  dos::HeapString after = store.NewStr("next");
  ASSERT_TRUE(before && big && after);
  EXPECT_EQ(RegionText(before), "short");
  EXPECT_EQ(RegionText(big), longText);
  EXPECT_EQ(RegionText(after), "next");
  EXPECT_EQ(store.Regions(), 3u);
  // Cut to 255 characters, like any heap string.
  EXPECT_EQ(RegionText(store.NewStr(std::string(300, 'c'))), std::string(255, 'c'));
}

// A store told how much text is coming makes its region fit it: no more than the text needs
// is held, and every string is intact when the store was told too little or too much.
TEST_F(TextRegionsTest, ARegionIsCutToTheTextSaidToCome) {
  struct Case {
    int strings;
    std::size_t said;     // 0: the text's own size
    std::size_t regions;  // regions held once every string is made
  };
  const Case cases[] = {
      {3000, 0, 1},         // about 70 KB: the first region fits it
      {3000, 1000, 3},      // told too little: a small region, then growth goes on from it
      {3000, 1u << 20, 1},  // told too much: one region, which a trim would cut
      {3, 0, 1},            // a short text stays in one small region
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strings * 1000 + static_cast<int>(c.said));
    std::size_t bytes = 0;
    for (int i = 0; i < c.strings; ++i) bytes += Line(i).size() + 1;
    TextRegions store;
    store.Expect(c.said ? c.said : bytes);
    std::vector<dos::HeapString> made;
    for (int i = 0; i < c.strings; ++i) made.push_back(store.NewStr(Line(i)));
    for (int i = 0; i < c.strings; ++i) {
      ASSERT_NE(made[static_cast<std::size_t>(i)], nullptr) << i;
      EXPECT_EQ(RegionText(made[static_cast<std::size_t>(i)]), Line(i));
    }
    EXPECT_EQ(store.Regions(), c.regions);
    if (c.said == 0) {
      EXPECT_LE(dos::HeapUsed() - base, bytes + 3 * 4096);
    }
    for (int i = 0; i < c.strings; ++i) store.Release();
  }
}

TEST_F(TextRegionsTest, TheLastStringGivenBackFreesEveryRegion) {
  TextRegions store(512);
  for (int i = 0; i < 100; ++i) ASSERT_NE(store.NewStr(Line(i)), nullptr);
  ASSERT_GT(store.Regions(), 1u);
  EXPECT_GT(dos::HeapUsed(), base);
  for (int i = 0; i < 99; ++i) store.Release();
  EXPECT_GT(store.Regions(), 1u);
  store.Release();
  EXPECT_EQ(store.Regions(), 0u);
  EXPECT_EQ(dos::HeapUsed(), base);
  // The store starts afresh.
  EXPECT_EQ(RegionText(store.NewStr("again")), "again");
}

TEST_F(TextRegionsTest, TrimGivesBackTheUnusedEndOfTheNewestRegion) {
  TextRegions store;
  ASSERT_NE(store.NewStr("one"), nullptr);
  ASSERT_NE(store.NewStr(std::string(200, 'x')), nullptr);
  const std::size_t full = dos::HeapUsed() - base;
  store.Trim();
  const std::size_t trimmed = dos::HeapUsed() - base;
  EXPECT_LT(trimmed, full);
  EXPECT_LT(trimmed, 300u);
  dos::HeapString next = store.NewStr("after the trim");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(store.Regions(), 2u);
  EXPECT_EQ(RegionText(next), "after the trim");
}

// Under every budget around the size of each region the store gives the strings that fit and
// then refuses, at the first string that needs a region it cannot have; what it gave stays
// whole, and nothing is left behind.
TEST_F(TextRegionsTest, OutOfMemoryAtEachRegionBoundary) {
  constexpr std::size_t Region = 8192;
  // Region sizes: 4096, then 8192 for each later one.
  for (std::size_t regions = 1; regions <= 4; ++regions) {
    const std::size_t bytes = 4096 + (regions - 1) * Region;
    for (std::size_t budget : {bytes - 1, bytes, bytes + 1}) {
      TextRegions store(Region);
      std::vector<dos::HeapString> made;
      {
        dos::HeapBudget limit(budget);
        for (int i = 0; i < 5000; ++i) {
          dos::HeapString s = store.NewStr(Line(i));
          if (!s) break;
          made.push_back(s);
        }
      }
      EXPECT_EQ(store.Regions(), budget < bytes ? regions - 1 : regions) << budget;
      ASSERT_LT(made.size(), 5000u);
      for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(RegionText(made[i]), Line(static_cast<int>(i))) << budget;
      }
      // With memory again, the refused string is made in a new region.
      EXPECT_EQ(RegionText(store.NewStr("more")), "more");
    }
  }
}

// A collection's strings made with NewText are freed with it, and FreeItem tells them from
// heap strings.
TEST_F(TextRegionsTest, ACollectionFreesItsTextRegions) {
  {
    auto lines = LargeStringCollection::Init(10, 10);
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(lines->Insert(lines->NewText(Line(i))));
    ASSERT_TRUE(lines->Insert(dos::NewStr("a heap string")));
    EXPECT_GT(lines->Text().Regions(), 1u);
    EXPECT_EQ(RegionText(lines->At(2999)), Line(2999));
    EXPECT_EQ(RegionText(lines->At(3000)), "a heap string");
    // Loading again: FreeAll gives every region back.
    ASSERT_TRUE(lines->FreeAll());
    EXPECT_EQ(lines->Text().Regions(), 0u);
    ASSERT_TRUE(lines->Insert(lines->NewText("reloaded")));
  }
  EXPECT_EQ(dos::HeapUsed(), base);
}

}  // namespace
