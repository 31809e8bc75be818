/*
 * Exercises a growable list of owned objects: its growth by a fixed step, its upper bound, and who
 * frees an item. An accepted item belongs to the collection, which deletes it in FreeAll or in its
 * destructor. A refused one stays with the caller, so the tests can offer stack objects where they
 * expect a refusal. The count of live items is shared by the tests, so those that check it reset
 * it first.
 */
#include "objects/Collection.h"

#include <gtest/gtest.h>

#include <memory>

#include "dos/Heap.h"

namespace {

// Counts live instances, so leaks and double frees show.
struct Counted : objects::Object {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() override { --live; }
};

TEST(Collection, GrowsByItsStepAndKeepsOrder) {
  objects::Collection c(5, 5);
  EXPECT_EQ(c.Limit(), 5);
  Counted* items[11];
  for (auto& item : items) {
    item = new Counted;
    ASSERT_TRUE(c.Insert(item));
  }
  EXPECT_EQ(c.Count(), 11);
  // The limit goes 5, 10, 15: the sixth and the eleventh insert add a step each.
  EXPECT_EQ(c.Limit(), 15);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(c.At(i), items[i]);
  EXPECT_EQ(c.At(11), nullptr);
  EXPECT_EQ(c.At(-1), nullptr);
  EXPECT_EQ(c.IndexOf(items[7]), 7);
  Counted other;
  EXPECT_EQ(c.IndexOf(&other), -1);
  EXPECT_FALSE(c.Insert(nullptr));
}

TEST(Collection, FreesItsItems) {
  Counted::live = 0;
  {
    objects::Collection c(2, 2);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.Insert(new Counted));
    c.FreeAll();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(c.Count(), 0);
    // FreeAll leaves the collection usable; these four are left for the destructor to free.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(c.Insert(new Counted));
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(Collection, HoldsAtMost16380Items) {
  // A full step from 16370 would give 16470, so the growth has to be cut to the maximum.
  objects::Collection c(16370, 100);
  for (int i = 0; i < objects::MaxCollectionSize; ++i) ASSERT_TRUE(c.Insert(new Counted)) << i;
  EXPECT_EQ(c.Limit(), objects::MaxCollectionSize);
  Counted extra;
  EXPECT_FALSE(c.Insert(&extra));
  EXPECT_EQ(c.Count(), objects::MaxCollectionSize);
}

TEST(Collection, WithoutStepItDoesNotGrow) {
  objects::Collection c(1, 0);
  ASSERT_TRUE(c.Insert(new Counted));
  Counted extra;
  EXPECT_FALSE(c.Insert(&extra));
}

TEST(Collection, FailedGrowthLeavesItIntact) {
  objects::Collection c(2, 1000);
  Counted* a = new Counted;
  Counted* b = new Counted;
  ASSERT_TRUE(c.Insert(a));
  ASSERT_TRUE(c.Insert(b));
  {
    // Growing from 2 to 1002 slots cannot fit this budget. It ends with the block, so the insert
    // at the end can grow again.
    dos::HeapBudget budget(100);
    Counted extra;
    EXPECT_FALSE(c.Insert(&extra));
  }
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Limit(), 2);
  EXPECT_EQ(c.At(0), a);
  EXPECT_EQ(c.At(1), b);
  EXPECT_TRUE(c.Insert(new Counted));
}

TEST(Collection, ReturnsItsBlockToTheHeap) {
  std::size_t before = dos::HeapUsed();
  {
    objects::Collection c(5, 5);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(c.Insert(new Counted));
    EXPECT_GT(dos::HeapUsed(), before);
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

TEST(Collection, SetLimitStaysWithinCountAndMaximum) {
  objects::Collection c(0, 5);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.Insert(new Counted));
  // A limit of 1 would leave no room for the three items held, so it is raised to 3.
  ASSERT_TRUE(c.SetLimit(1));
  EXPECT_EQ(c.Limit(), 3);
  ASSERT_TRUE(c.SetLimit(100000));
  EXPECT_EQ(c.Limit(), objects::MaxCollectionSize);
}

}  // namespace

namespace {

TEST(Collection, InsertsAndRemovesAtAnIndex) {
  Counted::live = 0;
  objects::Collection c(1, 1);
  auto* a = new Counted;
  auto* b = new Counted;
  auto* mid = new Counted;
  ASSERT_TRUE(c.Insert(a));
  ASSERT_TRUE(c.AtInsert(1, b));
  // Index 1 was the count when b went in, so b was appended; now mid takes that place and b moves
  // to 2.
  ASSERT_TRUE(c.AtInsert(1, mid));
  Counted stray;
  EXPECT_FALSE(c.AtInsert(4, &stray));
  EXPECT_FALSE(c.AtInsert(-1, &stray));
  EXPECT_EQ(c.At(0), a);
  EXPECT_EQ(c.At(1), mid);
  EXPECT_EQ(c.At(2), b);

  // Removal hands the item back without freeing it, so it has to be deleted here.
  objects::Object* out = c.AtRemove(0);
  EXPECT_EQ(out, a);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.At(0), mid);
  EXPECT_EQ(c.AtRemove(2), nullptr);
  delete out;
  c.FreeAll();
  EXPECT_EQ(Counted::live, 1) << "only the stray one on the stack";
}

}  // namespace
