/*
 * Checks a block-structured collection of heap strings against a plain vector of the same
 * pointers, and checks its memory use against a byte count computed by hand. The fixture notes the
 * heap level at construction, builds the collection, mirrors appends in the model and, on
 * teardown, destroys the collection and expects the heap back at that level. Strings still in the
 * collection are freed with it, while a string that was refused or taken out is the test's to
 * dispose of. Failed calls leave a status that has to be cleared before the next storage step or
 * model comparison. Many cases sit around multiples of the block size, where items cross from one
 * block to the next.
 */
#include "containers/LargeStringCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/Heap.h"
#include "objects/MemoryStream.h"

using namespace containers;

namespace {

// Index S is the first slot of the second block and S - 1 the last slot of the first, so cases
// written with S stay on the boundary if the block size changes.
constexpr std::int32_t S = LargeStringCollection::SlotsPerBlock;
constexpr std::size_t Slot = sizeof(void*);

// Reads through the stored pointer, so a comparison by text also fails when the pointer is right
// but its string has been overwritten.
std::string Text(void* item) {
  return std::string(dos::StrView(static_cast<unsigned char*>(item)));
}

// Every test ends with all storage and strings given back.
class LargeStringCollectionTest : public testing::Test {
 protected:
  // The collection has to go before the heap is compared: left to the fixture's destructor, it
  // would still hold its storage and strings here and look like a leak.
  void TearDown() override {
    c.reset();
    EXPECT_EQ(dos::HeapUsed(), base);
  }

  // A collection of N strings "0", "1", ...; Model holds the same item pointers.
  void Make(std::int32_t limit, std::uint16_t delta, std::int32_t n) {
    // Appends to the model without clearing it, so a second Make in one test needs an empty model
    // first. A failed ASSERT returns from this helper alone, not from the test that called it.
    c = LargeStringCollection::Init(limit, delta);
    ASSERT_NE(c, nullptr);
    for (std::int32_t i = 0; i < n; ++i) Append(dos::NewStr(std::to_string(i)));
  }
  // Ownership passes to the collection once Insert succeeds; the model keeps a bare pointer for
  // comparison.
  void Append(void* item) {
    ASSERT_TRUE(c->Insert(item));
    model.push_back(item);
  }
  void ExpectModel() {
    // The counts must match before the loop, since the model is indexed up to the collection's
    // count.
    ASSERT_EQ(c->Count(), static_cast<std::int32_t>(model.size()));
    for (std::int32_t i = 0; i < c->Count(); ++i) {
      ASSERT_EQ(c->At(i), model[static_cast<std::size_t>(i)]) << "index " << i;
    }
    // Also fails on an error left over from an earlier step, so tests that provoke one call
    // ClearError before they come here.
    EXPECT_EQ(c->Status(), coOk);
  }
  // Bytes of the directory and blocks for a limit, with every block but the last full.
  static std::size_t StorageBytes(std::int32_t limit) {
    // Without this exit the division below would give one block for limit 0, as -1 / S truncates
    // to 0, while an empty collection holds neither blocks nor a directory.
    if (limit == 0) return 0;
    // Rounds up: 16380 gives 16379 / 16380 + 1 = 1 block, 16381 gives 2, and 32770 gives 3.
    std::int32_t blocks = (limit - 1) / S + 1;
    return blocks * sizeof(void**) + static_cast<std::size_t>(limit) * Slot;
  }

  // Taken when the fixture is constructed, before the test body allocates. Sizes are measured as a
  // difference from it, so whatever the heap held earlier does not matter.
  std::size_t base = dos::HeapUsed();
  std::unique_ptr<LargeStringCollection> c;
  std::vector<void*> model;
};

// Ten items fill the limit of 10 exactly; the eleventh makes it grow by one delta to 20. The texts
// are read as well, to show that the strings survived the move to larger storage.
TEST_F(LargeStringCollectionTest, GrowsByDeltaWhenFull) {
  Make(10, 10, 10);
  EXPECT_EQ(c->Limit(), 10);
  Append(dos::NewStr("10"));
  EXPECT_EQ(c->Limit(), 20);
  ExpectModel();
  for (std::int32_t i = 0; i < 11; ++i) EXPECT_EQ(Text(c->At(i)), std::to_string(i));
}

// At returns null for a bad index too, so the status is what shows that a null item was really
// stored.
TEST_F(LargeStringCollectionTest, StoresNullForTheEmptyString) {
  Make(10, 10, 0);
  Append(dos::NewStr(""));
  EXPECT_EQ(c->At(0), nullptr);
  EXPECT_EQ(c->Status(), coOk);
}

// With steps of 10 from 10, the limit is the count rounded up to the next ten: 16381 appends end
// at 16390.
struct AppendCase {
  std::int32_t count;
  std::int32_t limit;  // after Count appends with delta 10 from limit 10
};

class LargeStringCollectionAppend : public LargeStringCollectionTest,
                                    public testing::WithParamInterface<AppendCase> {};

// Null items allocate nothing, so the heap shows exactly the storage.
TEST_P(LargeStringCollectionAppend, StorageFollowsTheLimitAcrossBlocks) {
  Make(10, 10, 0);
  for (std::int32_t i = 0; i < GetParam().count; ++i) ASSERT_TRUE(c->Insert(nullptr));
  EXPECT_EQ(c->Limit(), GetParam().limit);
  EXPECT_EQ(dos::HeapUsed() - base, StorageBytes(GetParam().limit));
}

// The counts lie on both sides of a block's end. As 16380 is a multiple of 10, append 16381 finds
// the first block exactly full and adds a second one of 10 slots; 32761 does the same for a third.
INSTANTIATE_TEST_SUITE_P(Counts, LargeStringCollectionAppend,
                         testing::Values(AppendCase{10, 10}, AppendCase{16379, 16380},
                                         AppendCase{16380, 16380}, AppendCase{16381, 16390},
                                         AppendCase{32760, 32760}, AppendCase{32761, 32770}),
                         [](const testing::TestParamInfo<AppendCase>& p) {
                           return "Append" + std::to_string(p.param.count);
                         });

// The literal 16380 pins the block size itself; tests written in terms of S would follow a changed
// constant without failing.
TEST_F(LargeStringCollectionTest, SizeMappingOfAFullAndAPartialBlock) {
  Make(S + 10, 10, 0);
  // Directory of two pointers, a full block of 16380 slots and a block of 10 slots.
  EXPECT_EQ(dos::HeapUsed() - base, 2 * Slot + 16380 * Slot + 10 * Slot);
}

// For an insertion the index may equal the count, which appends; for a deletion it stays below it.
struct MoveCase {
  std::int32_t count;
  std::int32_t index;
};

// Test names must be unique within a suite, which holds as long as no count and index pair is
// listed twice.
std::string MoveName(const testing::TestParamInfo<MoveCase>& p) {
  return std::to_string(p.param.count) + "_at_" + std::to_string(p.param.index);
}

class LargeStringCollectionInsert : public LargeStringCollectionTest,
                                    public testing::WithParamInterface<MoveCase> {};

// The limit equals the count, so the insertion has to grow the storage as well as shift items.
// With S items and index 0, the item in the last slot of the first block ends up in slot 0 of a
// new second block.
TEST_P(LargeStringCollectionInsert, MovesLaterItemsUpAcrossBlocks) {
  Make(GetParam().count, 10, GetParam().count);
  void* item = dos::NewStr("new");
  ASSERT_TRUE(c->AtInsert(GetParam().index, item));
  model.insert(model.begin() + GetParam().index, item);
  ExpectModel();
}

// For S + 1 items the indexes S - 1, S and S + 1 are the last slot of the first block, the first
// slot of the second, and the end.
INSTANTIATE_TEST_SUITE_P(Positions, LargeStringCollectionInsert,
                         testing::Values(MoveCase{3, 0}, MoveCase{3, 1}, MoveCase{3, 3},
                                         MoveCase{S + 1, 0}, MoveCase{S + 1, S - 1},
                                         MoveCase{S + 1, S}, MoveCase{S + 1, S + 1}, MoveCase{S, 0},
                                         MoveCase{S, S - 1}, MoveCase{S, S}, MoveCase{2 * S, 5},
                                         MoveCase{2 * S + 1, S}),
                         MoveName);

class LargeStringCollectionDelete : public LargeStringCollectionTest,
                                    public testing::WithParamInterface<MoveCase> {};

// AtDelete takes the pointer out but does not free the string, so it is fetched beforehand and
// disposed of here. The limit stays as it was, even when the last block becomes empty.
TEST_P(LargeStringCollectionDelete, MovesLaterItemsDownAcrossBlocks) {
  Make(GetParam().count, 10, GetParam().count);
  std::int32_t limit = c->Limit();
  void* item = c->At(GetParam().index);
  ASSERT_TRUE(c->AtDelete(GetParam().index));
  dos::DisposeStr(static_cast<dos::HeapString>(item));
  model.erase(model.begin() + GetParam().index);
  ExpectModel();
  EXPECT_EQ(c->Limit(), limit);
}

// Deleting index 100 of 2 * S + 1 items pulls an item back over two block ends: item S into the
// first block and item 2 * S into the second.
INSTANTIATE_TEST_SUITE_P(Positions, LargeStringCollectionDelete,
                         testing::Values(MoveCase{3, 0}, MoveCase{3, 1}, MoveCase{3, 2},
                                         MoveCase{S + 1, S - 1}, MoveCase{S + 1, 0},
                                         MoveCase{S + 1, S}, MoveCase{S + 2, S}, MoveCase{S, S - 1},
                                         MoveCase{2 * S + 1, S}, MoveCase{2 * S + 1, 100},
                                         MoveCase{2 * S, S - 1}),
                         MoveName);

// One string serves all the refused calls, as none of them may take it; it is disposed of at the
// end. With three items, index 3 is out of range for At, AtPut and AtDelete, while AtInsert would
// accept it as the end, so its case uses 4.
TEST_F(LargeStringCollectionTest, IndexErrors) {
  Make(10, 10, 3);
  void* item = dos::NewStr("x");
  struct Case {
    const char* name;
    std::function<bool()> refused;
  };
  const Case cases[] = {
      {"At(-1)", [&] { return c->At(-1) == nullptr; }},
      {"At(3)", [&] { return c->At(3) == nullptr; }},
      {"AtPut(3)", [&] { return !c->AtPut(3, item); }},
      {"AtDelete(3)", [&] { return !c->AtDelete(3); }},
      {"AtInsert(-1)", [&] { return !c->AtInsert(-1, item); }},
      {"AtInsert(4)", [&] { return !c->AtInsert(4, item); }},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(k.refused()) << k.name;
    EXPECT_EQ(c->Status(), coIndexError) << k.name;
    // The status stays until cleared; otherwise the next case would pass on the error of this one.
    c->ClearError();
  }
  dos::DisposeStr(static_cast<dos::HeapString>(item));
  ExpectModel();
}

// The failed At serves to put the collection in error. After it the storage calls return false and
// change nothing, not even the status, until ClearError.
TEST_F(LargeStringCollectionTest, NegativeStatusRefusesStorageWork) {
  Make(10, 10, 3);
  ASSERT_EQ(c->At(5), nullptr);
  EXPECT_FALSE(c->DeleteAll());
  EXPECT_FALSE(c->Pack());
  EXPECT_FALSE(c->SetLimit(100));
  EXPECT_FALSE(c->Insert(nullptr));
  EXPECT_EQ(c->Limit(), 10);
  EXPECT_EQ(c->Status(), coIndexError);
  c->ClearError();
  ExpectModel();
}

// DeleteAll forgets the pointers without freeing them, so the heap level does not move and the
// strings are disposed of through the model.
TEST_F(LargeStringCollectionTest, DeleteAllKeepsStringsAndStorage) {
  Make(10, 10, 3);
  std::size_t used = dos::HeapUsed();
  EXPECT_TRUE(c->DeleteAll());
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(c->Limit(), 10);
  EXPECT_EQ(dos::HeapUsed(), used);
  for (void* item : model) dos::DisposeStr(static_cast<dos::HeapString>(item));
  model.clear();
}

// The heap falls to the storage for limit 10, so the five strings are gone but the block is not.
// The model's pointers dangle from here on and are dropped.
TEST_F(LargeStringCollectionTest, FreeAllDisposesOfTheStringsAndKeepsStorage) {
  Make(10, 10, 5);
  EXPECT_TRUE(c->FreeAll());
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(dos::HeapUsed() - base, StorageBytes(10));
  model.clear();
}

// A long collection's strings freed on several threads go as on one: those of its own regions
// (several of them) counted and the regions given back, the others disposed of one by one. A
// collection of its own strings alone (and empty lines) gives them back without a look at each.
TEST_F(LargeStringCollectionTest, FreeAllOnSeveralThreadsGivesEveryStringBack) {
  // The limit is set to this count from the start, so the storage does not grow while the items
  // are added, and they spread over 19 blocks.
  constexpr std::int32_t N = 300'000;
  // Zero is no thread count here: it selects the FreeAllOwn round, which gets no foreign strings.
  for (const unsigned threads : {1u, 4u, 0u}) {
    SCOPED_TRACE(threads);
    c = LargeStringCollection::Init(N, 10);
    ASSERT_NE(c, nullptr);
    for (std::int32_t i = 0; i < N; ++i) {
      const std::string text = "line " + std::to_string(i);
      const bool foreign = threads > 0 && i % 5 == 0;
      // The null test comes first: items 0 and 35 are null though divisible by 5, item 5 is a
      // foreign string and item 1 lies in the collection's own text.
      void* item = i % 7 == 0 ? nullptr : foreign ? dos::NewStr(text) : c->NewText(text);
      ASSERT_TRUE(c->Append(item));
    }
    // Checks the test data: with few regions, the freeing of several at once would not be
    // exercised.
    EXPECT_GT(c->Text().Regions(), 2u);
    ASSERT_TRUE(threads > 0 ? c->FreeAll(threads) : c->FreeAllOwn());
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(c->Text().Live(), 0u);
    EXPECT_EQ(c->Text().Regions(), 0u);
    EXPECT_EQ(dos::HeapUsed() - base, StorageBytes(N));
    c.reset();
  }
}

TEST_F(LargeStringCollectionTest, DeletingTheLastItemOnlyDecrementsCount) {
  Make(10, 10, 4);
  std::size_t used = dos::HeapUsed();
  void* last = c->At(3);
  ASSERT_TRUE(c->AtDelete(3));
  // Compared before the string is disposed of, so any change would come from the storage.
  EXPECT_EQ(dos::HeapUsed(), used);
  EXPECT_EQ(c->Limit(), 10);
  dos::DisposeStr(static_cast<dos::HeapString>(last));
  model.pop_back();
  ExpectModel();
}

// A limit below the count is raised to the count and the call still succeeds: the second block
// shrinks from 100 slots to the 5 in use, and no item is lost.
TEST_F(LargeStringCollectionTest, SetLimitBelowCountStopsAtCount) {
  Make(S + 100, 10, S + 5);
  ASSERT_TRUE(c->SetLimit(3));
  EXPECT_EQ(c->Limit(), S + 5);
  ExpectModel();
}

// The target is never below the count in these cases, so the limit afterwards is exactly the one
// asked for.
struct LimitCase {
  std::int32_t from;
  std::int32_t count;
  std::int32_t to;
};

class LargeStringCollectionSetLimit : public LargeStringCollectionTest,
                                      public testing::WithParamInterface<LimitCase> {};

// Items are nulls, so the heap shows the storage alone.
TEST_P(LargeStringCollectionSetLimit, KeepsTheItemsAndSizesTheStorage) {
  // With delta 0 the storage cannot grow while it is filled, so SetLimit is the one step that
  // resizes it.
  Make(GetParam().from, 0, 0);
  for (std::int32_t i = 0; i < GetParam().count; ++i) ASSERT_TRUE(c->Insert(nullptr));
  // Mark the items so a lost or moved one shows.
  for (std::int32_t i = 0; i < GetParam().count; ++i) {
    void* item = dos::NewStr(std::to_string(i));
    ASSERT_TRUE(c->AtPut(i, item));
    model.push_back(item);
  }
  // The strings' share of the heap, found by subtracting the storage expected for the old limit.
  // It stays constant through SetLimit, so subtracting it again leaves the new storage alone.
  std::size_t strings = dos::HeapUsed() - base - StorageBytes(GetParam().from);
  ASSERT_TRUE(c->SetLimit(GetParam().to));
  EXPECT_EQ(c->Limit(), GetParam().to);
  EXPECT_EQ(dos::HeapUsed() - base - strings, StorageBytes(GetParam().to));
  ExpectModel();
}

// Covers resizing within a block, adding and dropping blocks, and going to and from nothing. From
// 3 * S to S + 3, for example, the third block goes and the second keeps 3 slots.
INSTANTIATE_TEST_SUITE_P(Limits, LargeStringCollectionSetLimit,
                         testing::Values(LimitCase{10, 5, 20}, LimitCase{20, 5, 10},
                                         LimitCase{10, 10, S}, LimitCase{S, S, S + 1},
                                         LimitCase{S + 1, S, S}, LimitCase{3 * S, S + 3, S + 3},
                                         LimitCase{3 * S, 10, S}, LimitCase{2 * S, 5, 2 * S - 1},
                                         LimitCase{10, 5, 3 * S + 7}, LimitCase{S + 7, 5, 3 * S},
                                         LimitCase{5, 0, 0}, LimitCase{3 * S, 0, 0},
                                         LimitCase{0, 0, 2 * S}),
                         [](const testing::TestParamInfo<LimitCase>& p) {
                           return "From" + std::to_string(p.param.from) + "With" +
                                  std::to_string(p.param.count) + "To" + std::to_string(p.param.to);
                         });

// Limit 0 gives back the directory too, which brings the heap to its starting level. The delta
// survives, so the next insertion grows from 0 to 10.
TEST_F(LargeStringCollectionTest, SetLimitZeroFreesAllStorageAndInsertGrowsByDelta) {
  Make(S + 5, 10, 0);
  ASSERT_TRUE(c->SetLimit(0));
  EXPECT_EQ(c->Limit(), 0);
  EXPECT_EQ(dos::HeapUsed(), base);
  Append(dos::NewStr("a"));
  EXPECT_EQ(c->Limit(), 10);
  ExpectModel();
}

// A limit beyond the maximum is cut to it and reported as success, not as an error.
TEST_F(LargeStringCollectionTest, SetLimitStopsAtTheLargestLimit) {
  Make(0, 10, 0);
  ASSERT_TRUE(c->SetLimit(LargeStringCollection::MaxLimit + 5));
  EXPECT_EQ(c->Limit(), LargeStringCollection::MaxLimit);
  EXPECT_EQ(dos::HeapUsed() - base, StorageBytes(LargeStringCollection::MaxLimit));
  Append(dos::NewStr("first"));
  ExpectModel();
}

// A step this large logs more allocations than one journal page holds; a failure late in it
// still gives every block back.
TEST_F(LargeStringCollectionTest, LargeGrowthFailureGivesEveryBlockBack) {
  Make(10, 10, 3);
  std::size_t used = dos::HeapUsed();
  {
    // Room for at most 10000 full blocks, so the step fails after a long run of allocations that
    // all have to be undone. 10000 * S still fits 32 bits; the product with Slot is computed as
    // size_t.
    dos::HeapBudget b(10000 * S * Slot);
    EXPECT_FALSE(c->SetLimit(LargeStringCollection::MaxLimit));
  }
  EXPECT_EQ(c->Status(), coNoMemory);
  EXPECT_EQ(c->Limit(), 10);
  EXPECT_EQ(dos::HeapUsed(), used);
  c->ClearError();
  ExpectModel();
}

// With delta 0 a full collection has no way to grow, and this one is full at limit 0. The refused
// string still belongs to the test.
TEST_F(LargeStringCollectionTest, FullWithoutDeltaRefusesWithMinusTwo) {
  Make(0, 0, 0);
  void* item = dos::NewStr("a");
  EXPECT_FALSE(c->Insert(item));
  EXPECT_EQ(c->Status(), coOverflow);
  EXPECT_EQ(c->Count(), 0);
  dos::DisposeStr(static_cast<dos::HeapString>(item));
}

// For every budget up to what the growth needs, an insertion that has to grow either works
// or fails with -5 and leaves the collection and the heap exactly as they were.
struct GrowthCase {
  const char* name;
  std::int32_t limit;  // full before the insertion
  std::uint16_t delta;
  // Larger growths use larger steps to keep the number of rounds down. 61, 251 and 997 are no
  // multiples of the pointer size, so budgets also end inside a slot.
  std::size_t budgetStep;
};

class LargeStringCollectionGrowthFailure : public LargeStringCollectionTest,
                                           public testing::WithParamInterface<GrowthCase> {};

// The string is allocated before any budget applies, so the budget limits the growth alone. The
// budget rises from 0 until the insertion succeeds, and each failure before that must leave the
// limit, heap and items unchanged.
TEST_P(LargeStringCollectionGrowthFailure, IsAllOrNothing) {
  Make(GetParam().limit, GetParam().delta, GetParam().limit);
  void* item = dos::NewStr("new");
  int failures = 0;
  for (std::size_t budget = 0;; budget += GetParam().budgetStep) {
    std::size_t used = dos::HeapUsed();
    bool inserted;
    {
      dos::HeapBudget b(budget);
      inserted = c->Insert(item);
    }
    if (inserted) break;
    ++failures;
    ASSERT_EQ(c->Status(), coNoMemory) << budget;
    ASSERT_EQ(c->Limit(), GetParam().limit) << budget;
    ASSERT_EQ(dos::HeapUsed(), used) << budget;
    // Without this, later insertions would be refused for the old error whatever their budget, and
    // the loop would not end.
    c->ClearError();
    ExpectModel();
  }
  // Shows that the budgets did start below the need; a first-round success would have tested
  // nothing.
  EXPECT_GT(failures, 1);
  model.push_back(item);
  EXPECT_EQ(c->Limit(),
            std::min(GetParam().limit + GetParam().delta, LargeStringCollection::MaxLimit));
  ExpectModel();
}

// The manyBlocks case goes from 10 to 65545 slots in one step, which takes 5 blocks, the last with
// 25 slots.
INSTANTIATE_TEST_SUITE_P(
    Steps, LargeStringCollectionGrowthFailure,
    testing::Values(GrowthCase{"sameBlock", 10, 10, 1}, GrowthCase{"fromEmpty", 0, 10, 1},
                    GrowthCase{"newBlock", S, 10, 61}, GrowthCase{"fullLastBlock", S, S, 251},
                    GrowthCase{"manyBlocks", 10, 65535, 997}),
    [](const testing::TestParamInfo<GrowthCase>& p) { return std::string(p.param.name); });

TEST_F(LargeStringCollectionTest, WorksAsBeforeAfterAFailedGrowth) {
  Make(10, 10, 10);
  void* item = dos::NewStr("10");
  {
    dos::HeapBudget b(0);
    EXPECT_FALSE(c->Insert(item));
  }
  EXPECT_EQ(c->Status(), coNoMemory);
  // Memory is available again here, so this refusal comes from the status alone. The item is still
  // the test's and goes in after ClearError.
  EXPECT_FALSE(c->Insert(item));  // still refused until cleared
  EXPECT_EQ(c->Status(), coNoMemory);
  c->ClearError();
  Append(item);
  EXPECT_EQ(c->Limit(), 20);
  ExpectModel();
}

// Shrinking needs memory too: the new last block of 3 slots is allocated before the old storage is
// given up, and it does not fit in 10 bytes.
TEST_F(LargeStringCollectionTest, ShrinkFailureChangesNothing) {
  Make(3 * S, 10, S + 3);
  std::size_t used = dos::HeapUsed();
  {
    dos::HeapBudget b(10);
    EXPECT_FALSE(c->SetLimit(S + 3));
  }
  EXPECT_EQ(c->Status(), coNoMemory);
  EXPECT_EQ(c->Limit(), 3 * S);
  EXPECT_EQ(dos::HeapUsed(), used);
  c->ClearError();
  ExpectModel();
}

// A full last block is allocated again, with its items copied, when blocks are added after it
// or when it becomes the last block of a shrunken collection; without room for a full block
// both steps fail and change nothing.
TEST_F(LargeStringCollectionTest, AFullLastBlockIsAllocatedAgain) {
  struct Case {
    const char* name;
    std::int32_t limit;
    std::int32_t count;
    std::function<bool()> step;
    std::int32_t limitAfter;
  };
  // The steps reach the collection through the fixture's pointer when they run, so each acts on
  // the one that Make has just built in the loop.
  const Case cases[] = {
      {"growth past a full block", S, S, [&] { return c->Insert(nullptr); }, S + 10},
      {"shrink to a full block", 2 * S, S, [&] { return c->SetLimit(S); }, S},
  };
  for (const Case& k : cases) {
    Make(k.limit, 10, k.count);
    std::size_t used = dos::HeapUsed();
    {
      // One byte short of a full block, so the copy of that block cannot be allocated.
      dos::HeapBudget b(S * Slot - 1);
      EXPECT_FALSE(k.step()) << k.name;
    }
    EXPECT_EQ(c->Status(), coNoMemory) << k.name;
    EXPECT_EQ(c->Limit(), k.limit) << k.name;
    EXPECT_EQ(dos::HeapUsed(), used) << k.name;
    c->ClearError();
    ExpectModel();
    EXPECT_TRUE(k.step()) << k.name;
    EXPECT_EQ(c->Limit(), k.limitAfter) << k.name;
    // The growth step appended a null item, while the shrink step added nothing.
    if (c->Count() > k.count) model.push_back(nullptr);
    ExpectModel();
    c.reset();
    model.clear();
  }
}

// AppendAll moves another collection's items behind this one's, across the ends of both one's
// blocks, with the text regions they lie in: the strings are freed once, by this collection.
TEST_F(LargeStringCollectionTest, AppendAllTakesTheItemsAndTheirRegions) {
  // With S - 3 items here, the first three moved items fill this collection's first block and the
  // rest go on in the next.
  Make(10, 10, S - 3);
  auto other = LargeStringCollection::Init(10, 10);
  ASSERT_NE(other, nullptr);
  std::vector<void*> moved;
  for (std::int32_t i = 0; i < S + 7; ++i) {
    void* item = i % 5 == 0 ? nullptr : other->NewText("line " + std::to_string(i));
    ASSERT_TRUE(other->Append(item));
    moved.push_back(item);
  }
  ASSERT_TRUE(c->AppendAll(*other));
  // The source ends up empty and without live text, so destroying it below does not free strings
  // that now belong to the other collection.
  EXPECT_EQ(other->Count(), 0);
  EXPECT_EQ(other->Text().Live(), 0u);
  model.insert(model.end(), moved.begin(), moved.end());
  ExpectModel();
  EXPECT_EQ(Text(c->At(S - 3 + 1)), "line 1");
  EXPECT_EQ(Text(c->At(c->Count() - 1)), "line " + std::to_string(S + 6));
  other.reset();
  // A collection in error takes nothing.
  auto failed = LargeStringCollection::Init(10, 10);
  ASSERT_TRUE(failed->Append(failed->NewText("kept")));
  // Sets the error by hand, without a real allocation failure. The refused source keeps its item
  // and frees it itself.
  c->Error(coNoMemory, nullptr);
  EXPECT_FALSE(c->AppendAll(*failed));
  EXPECT_EQ(failed->Count(), 1);
  c->ClearError();
}

// AppendItems copies a run of items across the end of a block where the room is there, and
// appends nothing where it is not or the collection is in error.
TEST_F(LargeStringCollectionTest, AppendItemsFillsTheRoomAcrossBlocks) {
  // Two of the five items fill slots S - 2 and S - 1, and the other three start the second block,
  // so index S + 1 holds the fourth one.
  Make(S + 10, 10, S - 2);
  std::vector<void*> items;
  for (int i = 0; i < 5; ++i)
    items.push_back(i == 2 ? nullptr : dos::NewStr("new " + std::to_string(i)));
  ASSERT_TRUE(c->AppendItems(items));
  model.insert(model.end(), items.begin(), items.end());
  ExpectModel();
  EXPECT_EQ(Text(c->At(S + 1)), "new 3");
  // Room for 7 more, not for 8: nothing is appended.
  std::vector<void*> more(8, nullptr);
  // Refused although the delta is 10: AppendItems does not grow the storage, unlike Insert.
  EXPECT_FALSE(c->AppendItems(more));
  c->Error(coNoMemory, nullptr);
  // One item would fit, so the error status alone causes this refusal.
  EXPECT_FALSE(c->AppendItems({more.data(), 1}));
  c->ClearError();
  ExpectModel();
}

// Several parts join in one step, their slots copied side by side: in order, across the ends
// of the blocks of all of them, an empty part among them. Without room for them all, nothing
// moves.
TEST_F(LargeStringCollectionTest, AppendAllJoinsSeveralPartsInOrder) {
  Make(10, 10, S - 3);
  std::vector<std::unique_ptr<LargeStringCollection>> owners;
  std::vector<LargeStringCollection*> parts;
  std::vector<void*> moved;
  // With the S - 3 items already there this makes 4 * S + 9, so the parts' block ends do not line
  // up with those of the target.
  for (const std::int32_t n : {S + 7, 0, 2 * S, 5}) {
    owners.push_back(LargeStringCollection::Init(10, 10));
    ASSERT_NE(owners.back(), nullptr);
    for (std::int32_t i = 0; i < n; ++i) {
      void* item = i % 5 == 0 ? nullptr : owners.back()->NewText("part line " + std::to_string(i));
      ASSERT_TRUE(owners.back()->Append(item));
      moved.push_back(item);
    }
    parts.push_back(owners.back().get());
  }
  {
    // One full block's worth, far less than the joined storage needs.
    dos::HeapBudget budget(Slot * S);
    EXPECT_FALSE(c->AppendAll(parts, 4));
  }
  EXPECT_EQ(c->Status(), coNoMemory);
  c->ClearError();
  ExpectModel();
  EXPECT_EQ(owners[2]->Count(), 2 * S);
  ASSERT_TRUE(c->AppendAll(parts, 4));
  for (const auto& part : owners) {
    EXPECT_EQ(part->Count(), 0);
    EXPECT_EQ(part->Limit(), 0);
    EXPECT_EQ(part->Text().Live(), 0u);
  }
  model.insert(model.end(), moved.begin(), moved.end());
  ExpectModel();
  EXPECT_EQ(Text(c->At(c->Count() - 1)), "part line 4");
  // The strings are the collection's now, freed with it.
  owners.clear();
  // Read after the parts are destroyed, to show that the text moved over with the items.
  EXPECT_EQ(Text(c->At(S - 3 + 1)), "part line 1");
}

// The twin has the same text as item 1 but another address, so it is not found. The miss leaves
// coAfterLast, which does not block the next search, and a hit sets the status back to coOk
// without ClearError.
TEST_F(LargeStringCollectionTest, IndexOfComparesIdentityNotText) {
  Make(10, 10, 3);
  dos::HeapString twin = dos::NewStr("1");
  EXPECT_EQ(c->IndexOf(twin), -1);
  EXPECT_EQ(c->Status(), coAfterLast);
  dos::DisposeStr(twin);
  EXPECT_EQ(c->IndexOf(model[1]), 1);
  EXPECT_EQ(c->Status(), coOk);
}

// Null gives -1 with status coOk even when a null item is stored, so this call cannot be used to
// find empty strings.
TEST_F(LargeStringCollectionTest, IndexOfNullDoesNotSearch) {
  Make(10, 10, 0);
  EXPECT_EQ(c->IndexOf(nullptr), -1);
  EXPECT_EQ(c->Status(), coOk);
  Append(nullptr);
  EXPECT_EQ(c->IndexOf(nullptr), -1);
}

TEST_F(LargeStringCollectionTest, PackRemovesNullItemsAndKeepsTheOrder) {
  Make(10, 10, 0);
  for (std::int32_t i = 0; i < S + 10; ++i) {
    // Besides every third item, the four around the block end (S - 2 to S + 1) are null, so
    // packing has to pull items from the second block into the first.
    Append(i % 3 == 0 || (i >= S - 2 && i <= S + 1) ? nullptr : dos::NewStr(std::to_string(i)));
  }
  std::int32_t limit = c->Limit();
  EXPECT_TRUE(c->Pack());
  std::erase(model, nullptr);
  ExpectModel();
  EXPECT_EQ(c->Limit(), limit);
}

TEST_F(LargeStringCollectionTest, PackOfAnEmptyCollection) {
  Make(10, 10, 0);
  EXPECT_TRUE(c->Pack());
  EXPECT_EQ(c->Count(), 0);
}

TEST_F(LargeStringCollectionTest, StoreWritesTheHeaderAndEveryItem) {
  Make(12, 7, 0);
  Append(dos::NewStr("ab"));
  Append(nullptr);
  Append(dos::NewStr("c"));
  objects::MemoryStream s;
  c->Store(s);
  EXPECT_EQ(s.Status, objects::stOk);
  // Four zero bytes come first, not the count of 3, then limit 12 in four bytes and delta 7 in
  // two, low byte first. Each item follows as a length byte and its characters; the null item is a
  // single 0.
  EXPECT_EQ(s.Data(),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 12, 0, 0, 0, 7, 0, 2, 'a', 'b', 0, 1, 'c'}));
}

TEST_F(LargeStringCollectionTest, PutItemAndGetItemRoundTrip) {
  Make(10, 10, 0);
  // 255 is the longest length that one length byte can hold.
  dos::HeapString text = dos::NewStr(std::string(255, 'z'));
  objects::MemoryStream s;
  c->PutItem(s, text);
  c->PutItem(s, nullptr);
  // The original is freed before reading, so the strings compared below are new ones made by
  // GetItem, and the collection takes ownership of them.
  dos::DisposeStr(text);
  s.Seek(0);
  Append(c->GetItem(s));
  Append(c->GetItem(s));
  EXPECT_EQ(Text(c->At(0)), std::string(255, 'z'));
  EXPECT_EQ(c->At(1), nullptr);
  EXPECT_EQ(s.Status, objects::stOk);
}

}  // namespace
