/*
 * Checks a collection that copies fixed-size records into one contiguous block of at most 65520
 * bytes. Most tests insert ten-byte records filled with a single value, perform an operation and
 * read the first byte of each record straight from the storage to see which records are left and
 * in what order. Heap readings and byte budgets show how large the block is and that a failed
 * growth changes nothing. Refused operations are checked through the recorded status.
 */
#include "containers/RecordCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dos/Heap.h"

using namespace containers;

namespace {

using Record = std::array<unsigned char, 10>;

// All ten bytes are equal, so the first byte alone identifies a record in Marks.
Record Make(unsigned char v) {
  Record r;
  r.fill(v);
  return r;
}

class RecordCollectionTest : public testing::Test {
 protected:
  // Inserts records filled with 1, 2, ... N.
  static void Fill(RecordCollection& c, int n) {
    for (int i = 1; i <= n; ++i) {
      // Each call starts again at 1. The value wraps after 255, so the fills of thousands of
      // records serve to reach a count and not to tell records apart.
      Record r = Make(static_cast<unsigned char>(i));
      ASSERT_TRUE(c.Insert(r.data()));
    }
  }
  // The first byte of every record in index order, read from the storage block.
  static std::vector<int> Marks(const RecordCollection& c) {
    std::vector<int> out;
    // Steps through the raw block by ItemSize instead of calling At, so reading the marks cannot
    // alter the status under test.
    for (std::int32_t i = 0; i < c.Count(); ++i) out.push_back(c.Data()[i * c.ItemSize()]);
    return out;
  }
  static bool Zero(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != 0) return false;
    }
    return true;
  }
};

struct InitCase {
  std::uint16_t limit;
  std::uint16_t itemSize;
  bool made;
};

class RecordCollectionInit : public RecordCollectionTest,
                             public testing::WithParamInterface<InitCase> {};

TEST_P(RecordCollectionInit, RefusesLimitZeroItemSizeZeroAndOversizeBlocks) {
  std::size_t used = dos::HeapUsed();
  auto c = RecordCollection::Init(GetParam().limit, 10, GetParam().itemSize);
  EXPECT_EQ(c != nullptr, GetParam().made);
  if (c) {
    EXPECT_EQ(dos::HeapUsed() - used, std::size_t{GetParam().limit} * GetParam().itemSize);
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(c->Status(), coOk);
  }
  c.reset();
  EXPECT_EQ(dos::HeapUsed(), used);
}

// The bound is on the product: 6552 * 10 is exactly 65520 and allowed, 6553 * 10 is 65530 and
// refused. Two records of 65520 bytes make 131040, which would wrap to 65504 in 16 bits and seem
// to fit, so that case requires a wider multiplication.
INSTANTIATE_TEST_SUITE_P(Cases, RecordCollectionInit,
                         testing::Values(InitCase{3, 10, true}, InitCase{0, 10, false},
                                         InitCase{3, 0, false}, InitCase{6552, 10, true},
                                         InitCase{6553, 10, false}, InitCase{1, 65520, true},
                                         InitCase{2, 65520, false}),
                         [](const testing::TestParamInfo<InitCase>& p) {
                           return std::to_string(p.param.limit) + "Of" +
                                  std::to_string(p.param.itemSize) + "Bytes";
                         });

TEST_F(RecordCollectionTest, InitFailsWhenTheBlockCannotBeAllocated) {
  // Three records of ten bytes need 30, one more than the budget.
  dos::HeapBudget budget(29);
  EXPECT_EQ(RecordCollection::Init(3, 10, 10), nullptr);
}

TEST_F(RecordCollectionTest, GrowsByDeltaAndKeepsTheRecords) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  EXPECT_EQ(c->Limit(), 3);
  std::size_t used = dos::HeapUsed();
  Fill(*c, 1);
  EXPECT_EQ(c->Limit(), 13);
  // Ten more records of ten bytes: the old block of 30 bytes is no longer held beside the new one
  // of 130.
  EXPECT_EQ(dos::HeapUsed() - used, 100u);
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(RecordCollectionTest, GrowthStopsAtTheLargestBlock) {
  auto c = RecordCollection::Init(6550, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 6551);
  EXPECT_EQ(c->Limit(), 6552);  // 6550 + 10, cut to 65520 / 10
  // Takes the last free slot, so the next insertion finds the collection both full and at its
  // largest size.
  Fill(*c, 1);
  Record r = Make(9);
  EXPECT_FALSE(c->Insert(r.data()));
  EXPECT_EQ(c->Status(), coOverflow);
  EXPECT_EQ(c->Count(), 6552);
}

TEST_F(RecordCollectionTest, FullWithoutDeltaRefusesWithMinusTwo) {
  auto c = RecordCollection::Init(2, 0, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 2);
  Record r = Make(3);
  EXPECT_FALSE(c->Insert(r.data()));
  EXPECT_EQ(c->Status(), coOverflow);
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2}));
}

TEST_F(RecordCollectionTest, GrowthFailureRecordsMinusFiveAndChangesNothing) {
  auto c = RecordCollection::Init(2, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 2);
  std::size_t used = dos::HeapUsed();
  {
    // Growing to 12 records takes a block of 120 bytes. The budget is one short of that although
    // the collection gains only 100, because the new block is allocated whole while the old one is
    // still held.
    dos::HeapBudget budget(119);
    Record r = Make(3);
    EXPECT_FALSE(c->Insert(r.data()));
    EXPECT_EQ(c->Status(), coNoMemory);
    EXPECT_EQ(c->Limit(), 2);
    EXPECT_EQ(dos::HeapUsed(), used);
    c->ClearError();
  }
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2}));
  Fill(*c, 1);
  EXPECT_EQ(c->Limit(), 12);
}

// A limit of 1 is raised to the four records held, and 65535 is cut to 65520 / 10 = 6552. Both
// calls succeed, and the records survive each resize.
TEST_F(RecordCollectionTest, SetLimitClampsBetweenCountAndTheLargestBlock) {
  auto c = RecordCollection::Init(10, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 4);
  EXPECT_TRUE(c->SetLimit(1));
  EXPECT_EQ(c->Limit(), 4);
  EXPECT_TRUE(c->SetLimit(65535));
  EXPECT_EQ(c->Limit(), 6552);
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RecordCollectionTest, InsertCopiesTheRecord) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Record r = Make(7);
  ASSERT_TRUE(c->Insert(r.data()));
  // Changing the source afterwards must not show in the collection, which would happen if it kept
  // the pointer.
  r.fill(8);
  EXPECT_EQ(std::memcmp(c->At(0), Make(7).data(), 10), 0);
}

TEST_F(RecordCollectionTest, AtInsertMovesLaterRecordsUpAndNullGivesZeros) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  Record r = Make(9);
  ASSERT_TRUE(c->AtInsert(0, r.data()));
  EXPECT_EQ(Marks(*c), (std::vector<int>{9, 1, 2, 3}));
  // A null source is not an error: it opens a gap of ten zero bytes, seen as mark 0.
  ASSERT_TRUE(c->AtInsert(2, nullptr));
  EXPECT_EQ(Marks(*c), (std::vector<int>{9, 1, 0, 2, 3}));
  EXPECT_TRUE(Zero(static_cast<const unsigned char*>(c->At(2)), 10));
}

TEST_F(RecordCollectionTest, AtInsertOutOfRangeRecordsMinusOne) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 2);
  // With two records, index 2 would be a valid append, so 3 is the first index refused at the
  // upper end.
  for (std::int32_t index : {3, -1}) {
    Record r = Make(9);
    EXPECT_FALSE(c->AtInsert(index, r.data())) << index;
    EXPECT_EQ(c->Status(), coIndexError) << index;
    EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2})) << index;
    c->ClearError();
  }
}

// A record taken from the collection itself stays valid while the insertion moves records
// and replaces the storage block.
TEST_F(RecordCollectionTest, AtInsertOfItsOwnRecordWhileGrowing) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  // The source points into the block that this call replaces, as all three slots are taken. The
  // record with value 2 has to be saved before the old block goes.
  ASSERT_TRUE(c->AtInsert(0, c->At(1)));
  EXPECT_EQ(c->Limit(), 13);
  EXPECT_EQ(Marks(*c), (std::vector<int>{2, 1, 2, 3}));
  // There is room now, so the block stays, but the source record itself moves from index 3 to 4
  // during the insertion. Its value 3 must still arrive at index 1.
  ASSERT_TRUE(c->AtInsert(1, c->At(3)));
  EXPECT_EQ(Marks(*c), (std::vector<int>{2, 3, 1, 2, 3}));
}

TEST_F(RecordCollectionTest, AtDeleteMovesLaterRecordsDownAndZeroFillsTheFreedSlot) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  ASSERT_TRUE(c->AtDelete(0));
  EXPECT_EQ(Marks(*c), (std::vector<int>{2, 3}));
  // Offset 20 is slot 2, the one left over after two records moved down. Deleting the last record
  // below moves nothing, yet its slot at offset 10 is cleared as well.
  EXPECT_TRUE(Zero(c->Data() + 20, 10));
  ASSERT_TRUE(c->AtDelete(1));
  EXPECT_EQ(Marks(*c), (std::vector<int>{2}));
  EXPECT_TRUE(Zero(c->Data() + 10, 10));
}

TEST_F(RecordCollectionTest, AtPutCopiesOrClears) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 2);
  Record r = Make(5);
  EXPECT_TRUE(c->AtPut(1, r.data()));
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 5}));
  // Zeroes the record in place without removing it. Index 2 is refused further down because only
  // two records exist, even though the limit is 3.
  EXPECT_TRUE(c->ClearAt(0));
  EXPECT_TRUE(Zero(c->Data(), 10));
  EXPECT_FALSE(c->AtPut(2, r.data()));
  EXPECT_EQ(c->Status(), coIndexError);
}

TEST_F(RecordCollectionTest, IndexOfComparesContents) {
  auto c = RecordCollection::Init(3, 10, 10);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->IndexOf(nullptr), -1);
  EXPECT_EQ(c->Status(), coOk);  // no search on an empty collection
  Fill(*c, 3);
  // A separate record with the same bytes is found, so the search does not depend on where the
  // record lies.
  Record r = Make(3);
  EXPECT_EQ(c->IndexOf(r.data()), 2);
  EXPECT_EQ(c->Status(), coOk);
  r = Make(4);
  EXPECT_EQ(c->IndexOf(r.data()), -1);
  EXPECT_EQ(c->IndexOf(nullptr), -1);
}

TEST_F(RecordCollectionTest, DeleteAllZeroFillsAndKeepsTheLimit) {
  auto c = RecordCollection::Init(5, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  // Pack removes nothing here and reports success.
  EXPECT_TRUE(c->Pack());
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(c->DeleteAll());
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(c->Limit(), 5);
  // Covers the three slots that held records.
  EXPECT_TRUE(Zero(c->Data(), 30));
}

TEST_F(RecordCollectionTest, FreeAndFreeAllRemoveRecords) {
  auto c = RecordCollection::Init(5, 10, 10);
  ASSERT_NE(c, nullptr);
  Fill(*c, 3);
  // Free finds its target by contents: this local copy selects the stored record with value 2.
  // AtFree then removes by index.
  Record r = Make(2);
  EXPECT_TRUE(c->Free(r.data()));
  EXPECT_EQ(Marks(*c), (std::vector<int>{1, 3}));
  EXPECT_TRUE(c->AtFree(0));
  EXPECT_EQ(Marks(*c), (std::vector<int>{3}));
  EXPECT_TRUE(c->FreeAll());
  EXPECT_EQ(c->Count(), 0);
  EXPECT_TRUE(Zero(c->Data(), 30));
}

TEST_F(RecordCollectionTest, DestructionFreesTheStorage) {
  std::size_t used = dos::HeapUsed();
  {
    auto c = RecordCollection::Init(3, 10, 10);
    ASSERT_NE(c, nullptr);
    // Passes through the limits 3, 13, 23 and 33, so the final check also covers the blocks
    // replaced on the way.
    Fill(*c, 25);
    EXPECT_GT(dos::HeapUsed(), used);
  }
  EXPECT_EQ(dos::HeapUsed(), used);
}

}  // namespace
