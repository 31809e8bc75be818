/*
 * A minimal container over a vector supplies the storage operations, and the tests drive the
 * walks, searches and filters of the base class through it. The base reaches items by index
 * through the overrides and hands them back through ReleaseItem and FreeItem, which here only keep
 * a record. Both sides share a count and a status. A negative status makes operations refuse work
 * until ClearError, while a positive one only marks that a walk or search ran off an end. Many
 * tests therefore check the status together with the result, and clear it before the next step
 * where an error is expected.
 */
#include "containers/IndexedContainer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace containers;

namespace {

// A container over a plain vector, so the base's walks, searches and filters are seen on
// their own. It counts the items the base hands back and frees.
class VectorContainer : public IndexedContainer {
 public:
  std::vector<void*> items;
  // Counts calls, including those that hand back a null item.
  int released = 0;
  // Kept in call order, so tests can check the order of freeing as well as the set of items.
  std::vector<void*> freed;

  void ReleaseItem(void* /*item*/) override { ++released; }
  void FreeItem(void* item) override { freed.push_back(item); }
  void* GetItem(objects::Stream& /*s*/) override { return nullptr; }
  void PutItem(objects::Stream& /*s*/, void* /*item*/) override {}
  // Drops the pointers without freeing the items. The count has to change together with the
  // vector, because the index checks and the base's walks go by the count.
  bool DeleteAll() override {
    if (status_ < 0) return false;
    items.clear();
    count_ = 0;
    return true;
  }
  void* At(std::int32_t index) override {
    // The status is tested first so that a pending error is left as it is: BadIndex records an
    // error of its own when the index is out of range.
    if (status_ < 0 || BadIndex(index)) return nullptr;
    return items[static_cast<std::size_t>(index)];
  }
  bool AtDelete(std::int32_t index) override {
    if (status_ < 0 || BadIndex(index)) return false;
    items.erase(items.begin() + index);
    --count_;
    return true;
  }
  bool AtInsert(std::int32_t index, void* item) override {
    if (status_ < 0) return false;
    // BadIndex would be too strict here, since an index equal to the count is valid and appends.
    // With 3 items, 0 to 3 are allowed.
    if (index < 0 || index > count_) {
      Error(coIndexError, &index);
      return false;
    }
    items.insert(items.begin() + index, item);
    ++count_;
    return true;
  }
  bool AtPut(std::int32_t index, void* item) override {
    if (status_ < 0 || BadIndex(index)) return false;
    items[static_cast<std::size_t>(index)] = item;
    return true;
  }
  std::int32_t IndexOf(void* item) override {
    // Left unset because it is read only after a match, when the search has stored the position in
    // it.
    std::int32_t cursor;
    // Going through the base's search means that this method also leaves the search's status: coOk
    // on a match, coAfterLast on a miss, coIndexError on an empty container.
    void* found = FirstThat([item](void* p) { return p == item; }, cursor);
    return found ? cursor : -1;
  }
};

class IndexedContainerTest : public testing::Test {
 protected:
  // The item at index i starts out with the value 10 + i. The items belong to the fixture, so the
  // container must not really free them.
  std::array<int, 8> values{10, 11, 12, 13, 14, 15, 16, 17};
  VectorContainer c;

  // Gives an address, so comparisons with it test identity and not equal values.
  void* Item(int i) { return &values[static_cast<std::size_t>(i)]; }
  // Null items read as -1, which none of the stored values uses.
  static int Value(void* item) { return item ? *static_cast<int*>(item) : -1; }
  // Returns void because ASSERT_TRUE may only be used in a void function. A failed assertion ends
  // Fill but not the test that called it.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(c.Insert(Item(i)));
  }
  std::vector<int> Values() {
    std::vector<int> out;
    for (void* p : c.items) out.push_back(Value(p));
    return out;
  }
};

TEST_F(IndexedContainerTest, InsertAppends) {
  Fill(2);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.LastIndex(), 1);
  EXPECT_EQ(c.At(c.Low()), Item(0));
  EXPECT_EQ(c.At(c.Low() + 1), Item(1));
}

// Walking or freeing an empty container succeeds with nothing to do, but a search or filter on it
// records coIndexError. That status is negative, so each check has to clear it or the next one
// would only see the old error.
TEST_F(IndexedContainerTest, EmptyContainer) {
  int calls = 0;
  EXPECT_EQ(c.LastIndex(), -1);
  EXPECT_TRUE(c.ForEach([&](void*) { ++calls; }));
  EXPECT_TRUE(c.ForEachIf([&](void*) { return true; }, [&](void*) { ++calls; }));
  EXPECT_TRUE(c.FreeAll());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.Status(), coOk);

  std::int32_t cursor = 99;
  EXPECT_EQ(c.FirstThat([&](void*) { return true; }, cursor), nullptr);
  EXPECT_EQ(c.Status(), coIndexError);
  c.ClearError();
  EXPECT_EQ(c.LastThat([&](void*) { return true; }, cursor), nullptr);
  EXPECT_EQ(c.Status(), coIndexError);
  c.ClearError();
  EXPECT_FALSE(c.DeleteIf([&](void*) { return true; }));
  EXPECT_EQ(c.Status(), coIndexError);
  c.ClearError();
  EXPECT_FALSE(c.FreeIf([&](void*) { return true; }));
  c.ClearError();
  EXPECT_EQ(c.IndexOf(Item(0)), c.Low() - 1);
  EXPECT_EQ(c.Status(), coIndexError);

  c.ClearError();
  EXPECT_TRUE(c.Insert(Item(0)));
  EXPECT_EQ(c.At(0), Item(0));
}

// A step past either end gives null, sets a positive mark and leaves the cursor on the last valid
// item, so the walk can turn round or go on from there.
TEST_F(IndexedContainerTest, WalkEndsMarkStatusAndKeepTheCursor) {
  Fill(3);
  std::int32_t cursor;
  EXPECT_EQ(c.GetFirst(cursor), Item(0));
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(c.GetNext(cursor), Item(1));
  EXPECT_EQ(c.GetLast(cursor), Item(2));
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(c.GetNext(cursor), nullptr);
  EXPECT_EQ(c.Status(), coAfterLast);
  EXPECT_EQ(cursor, 2);
  // A positive status blocks nothing.
  EXPECT_EQ(c.At(1), Item(1));

  EXPECT_EQ(c.GetFirst(cursor), Item(0));
  EXPECT_EQ(c.GetPrev(cursor), nullptr);
  EXPECT_EQ(c.Status(), coBeforeFirst);
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(c.GetNext(cursor), Item(1));
}

// With 3 items the valid indices are 0 to 2. A good index does not touch the status, which is why
// the last check still finds coOk.
TEST_F(IndexedContainerTest, BadIndexRecordsMinusOne) {
  Fill(3);
  for (std::int32_t index : {-1, 3, 100}) {
    EXPECT_TRUE(c.BadIndex(index)) << index;
    EXPECT_EQ(c.Status(), coIndexError);
    c.ClearError();
  }
  for (std::int32_t index : {0, 2}) EXPECT_FALSE(c.BadIndex(index)) << index;
  EXPECT_EQ(c.Status(), coOk);
}

// While Status is negative nothing is done and the status stays, whatever the operation.
TEST_F(IndexedContainerTest, NegativeStatusIsStickyUntilClearError) {
  Fill(4);
  struct Case {
    const char* name;
    std::function<bool(VectorContainer&)> refused;  // true when the operation refused work
  };
  // An inner position, so the searches in both directions have items left to visit and only the
  // status can make them refuse.
  std::int32_t cursor = 1;
  auto yes = [](void*) { return true; };
  const Case cases[] = {
      {"At", [](VectorContainer& v) { return v.At(0) == nullptr; }},
      {"AtPut", [&](VectorContainer& v) { return !v.AtPut(0, Item(5)); }},
      {"AtDelete", [](VectorContainer& v) { return !v.AtDelete(0); }},
      {"Insert", [&](VectorContainer& v) { return !v.Insert(Item(5)); }},
      {"AtFree", [](VectorContainer& v) { return !v.AtFree(0); }},
      {"AtReplace", [&](VectorContainer& v) { return !v.AtReplace(0, Item(5)); }},
      {"DeleteAll", [](VectorContainer& v) { return !v.DeleteAll(); }},
      {"FreeAll", [](VectorContainer& v) { return !v.FreeAll(); }},
      {"ForEach", [](VectorContainer& v) { return !v.ForEach([](void*) {}); }},
      {"ForEachIf", [&](VectorContainer& v) { return !v.ForEachIf(yes, [](void*) {}); }},
      {"FirstThat", [&](VectorContainer& v) { return v.FirstThat(yes, cursor) == nullptr; }},
      {"NextThat", [&](VectorContainer& v) { return v.NextThat(yes, cursor) == nullptr; }},
      {"LastThat", [&](VectorContainer& v) { return v.LastThat(yes, cursor) == nullptr; }},
      {"PrevThat", [&](VectorContainer& v) { return v.PrevThat(yes, cursor) == nullptr; }},
      {"DeleteIf", [&](VectorContainer& v) { return !v.DeleteIf(yes); }},
      {"FreeIf", [&](VectorContainer& v) { return !v.FreeIf(yes); }},
      {"IndexOf", [&](VectorContainer& v) { return v.IndexOf(Item(0)) == -1; }},
  };
  for (const Case& k : cases) {
    // Set again for each case, so that a case does not depend on what the one before it left.
    c.Error(coIndexError, nullptr);
    EXPECT_TRUE(k.refused(c)) << k.name;
    EXPECT_EQ(c.Status(), coIndexError) << k.name;
    EXPECT_EQ(c.Count(), 4) << k.name;
    EXPECT_EQ(Values(), (std::vector<int>{10, 11, 12, 13})) << k.name;
    EXPECT_TRUE(c.freed.empty()) << k.name;
  }
  c.ClearError();
  EXPECT_EQ(c.At(0), Item(0));
}

// The exception to the sticky error: GetNext on the last index replaces the negative status with
// the positive end mark.
TEST_F(IndexedContainerTest, WalkEndsOverwriteANegativeStatus) {
  Fill(2);
  std::int32_t cursor = 1;
  c.Error(coIndexError, nullptr);
  EXPECT_EQ(c.GetNext(cursor), nullptr);
  EXPECT_EQ(c.Status(), coAfterLast);
}

TEST_F(IndexedContainerTest, ForwardSearchesFindEachMatchInTurn) {
  Fill(8);
  auto odd = [](void* p) { return Value(p) % 2 == 1; };
  std::int32_t cursor;
  EXPECT_EQ(c.FirstThat(odd, cursor), Item(1));
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(c.Status(), coOk);
  EXPECT_EQ(c.NextThat(odd, cursor), Item(3));
  EXPECT_EQ(cursor, 3);
  // Index 5 holds 15, which is odd too, yet the search returns index 7, because it starts one past
  // the cursor.
  cursor = 5;
  EXPECT_EQ(c.NextThat(odd, cursor), Item(7));
  EXPECT_EQ(c.NextThat(odd, cursor), nullptr);
  EXPECT_EQ(c.Status(), coAfterLast);
  EXPECT_EQ(cursor, 7);
  // The next search resets the end mark.
  EXPECT_EQ(c.FirstThat(odd, cursor), Item(1));
  EXPECT_EQ(c.Status(), coOk);
}

TEST_F(IndexedContainerTest, BackwardSearchesFindEachMatchInTurn) {
  Fill(8);
  auto even = [](void* p) { return Value(p) % 2 == 0; };
  std::int32_t cursor;
  EXPECT_EQ(c.LastThat(even, cursor), Item(6));
  EXPECT_EQ(cursor, 6);
  EXPECT_EQ(c.PrevThat(even, cursor), Item(4));
  // Index 2 holds 12, an even value, but the backward search starts below the cursor and so finds
  // index 0.
  cursor = 2;
  EXPECT_EQ(c.PrevThat(even, cursor), Item(0));
  EXPECT_EQ(c.PrevThat(even, cursor), nullptr);
  EXPECT_EQ(c.Status(), coBeforeFirst);
  EXPECT_EQ(cursor, 0);
}

TEST_F(IndexedContainerTest, SearchesReleaseEveryRejectedCandidate) {
  Fill(6);
  std::int32_t cursor;
  std::vector<int> tested;
  void* found = c.FirstThat(
      [&](void* p) {
        tested.push_back(Value(p));
        return Value(p) == 14;
      },
      cursor);
  EXPECT_EQ(found, Item(4));
  EXPECT_EQ(tested, (std::vector<int>{10, 11, 12, 13, 14}));
  // The four rejected items, 10 to 13, are handed back. The match is not, since the caller still
  // uses it.
  EXPECT_EQ(c.released, 4);
}

// A matching null item and a failed search both return null. Only the status and the cursor tell
// them apart.
TEST_F(IndexedContainerTest, SearchesSeeNullItems) {
  Fill(2);
  ASSERT_TRUE(c.Insert(nullptr));
  std::int32_t cursor;
  EXPECT_EQ(c.FirstThat([](void* p) { return p == nullptr; }, cursor), nullptr);
  EXPECT_EQ(c.Status(), coOk);
  EXPECT_EQ(cursor, 2);
}

TEST_F(IndexedContainerTest, IndexOfLeavesZeroWhenFoundAndTwoWhenNot) {
  Fill(3);
  int other = 99;
  EXPECT_EQ(c.IndexOf(Item(2)), 2);
  EXPECT_EQ(c.Status(), coOk);
  EXPECT_EQ(c.IndexOf(&other), -1);
  EXPECT_EQ(c.Status(), coAfterLast);
}

TEST_F(IndexedContainerTest, ForEachVisitsInOrderAndIgnoresAPositiveStatus) {
  Fill(4);
  std::int32_t cursor = 3;
  (void)c.GetNext(cursor);
  // Stepping on from index 3 of 4 items has set the end mark, which ForEach must neither obey nor
  // clear.
  ASSERT_EQ(c.Status(), coAfterLast);
  std::vector<int> seen;
  EXPECT_TRUE(c.ForEach([&](void* p) { seen.push_back(Value(p)); }));
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(c.Status(), coAfterLast);
  EXPECT_EQ(c.released, 4);
}

TEST_F(IndexedContainerTest, ForEachSkipsTheRestAfterAnErrorButWalksToTheEnd) {
  Fill(5);
  std::vector<int> seen;
  // Removing items during the walk makes the later indices invalid.
  EXPECT_FALSE(c.ForEach([&](void* p) {
    seen.push_back(Value(p));
    // The walk keeps the range of 5 indices it began with. At index 1 the two deletions leave 12,
    // 13 and 14, so index 2 yields 14. Index 3 is then out of range and records the error, and
    // index 4 is refused because of it. Their null items are still released, which makes 5
    // releases for 3 visits.
    if (Value(p) == 11) {
      c.AtDelete(0);
      c.AtDelete(0);
    }
  }));
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 14}));
  EXPECT_EQ(c.Status(), coIndexError);
  EXPECT_EQ(c.released, 5);
}

TEST_F(IndexedContainerTest, ForEachIfActsOnAcceptedItemsAndStopsOnAnError) {
  Fill(5);
  std::vector<int> seen;
  auto keep = [&](void* p) { seen.push_back(Value(p)); };
  EXPECT_TRUE(c.ForEachIf([](void* p) { return Value(p) >= 13; }, keep));
  EXPECT_EQ(seen, (std::vector<int>{13, 14}));

  seen.clear();
  EXPECT_FALSE(c.ForEachIf(
      [&](void* p) {
        // Removing the last item while 11 is tested leaves 4 items, so indices 2 and 3 are still
        // visited. Index 4 then fails, which shows that this walk too keeps its first range.
        if (Value(p) == 11) c.AtDelete(4);
        return true;
      },
      keep));
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(c.Status(), coIndexError);
}

struct FilterCase {
  const char* name;
  // Must be in ascending order, because the FreeIf test compares it with the order in which items
  // were freed.
  std::vector<int> removed;  // values the test accepts
  std::vector<int> left;
};

class IndexedContainerFilter : public IndexedContainerTest,
                               public testing::WithParamInterface<FilterCase> {
 protected:
  bool Accepts(void* p) {
    for (int v : GetParam().removed) {
      if (Value(p) == v) return true;
    }
    return false;
  }
};

// The "neighbours" case guards the step after a removal: once 12 is gone from index 2, 13 moves
// into its place, and a walk that went straight on to index 3 would skip it.
TEST_P(IndexedContainerFilter, DeleteIfRemovesWithoutFreeing) {
  Fill(6);
  EXPECT_TRUE(c.DeleteIf([this](void* p) { return Accepts(p); }));
  EXPECT_EQ(Values(), GetParam().left);
  EXPECT_EQ(c.Count(), static_cast<std::int32_t>(GetParam().left.size()));
  EXPECT_TRUE(c.freed.empty());
}

TEST_P(IndexedContainerFilter, FreeIfRemovesAndFrees) {
  Fill(6);
  EXPECT_TRUE(c.FreeIf([this](void* p) { return Accepts(p); }));
  EXPECT_EQ(Values(), GetParam().left);
  std::vector<int> freed;
  for (void* p : c.freed) freed.push_back(Value(p));
  // Equal order, not just equal content: the filter frees from the front to the back, unlike
  // FreeAll.
  EXPECT_EQ(freed, GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexedContainerFilter,
                         testing::Values(FilterCase{"none", {}, {10, 11, 12, 13, 14, 15}},
                                         FilterCase{"neighbours", {12, 13}, {10, 11, 14, 15}},
                                         FilterCase{"first", {10}, {11, 12, 13, 14, 15}},
                                         FilterCase{"last", {15}, {10, 11, 12, 13, 14}},
                                         FilterCase{"alternate", {10, 12, 14}, {11, 13, 15}},
                                         FilterCase{"all", {10, 11, 12, 13, 14, 15}, {}}),
                         [](const testing::TestParamInfo<FilterCase>& p) {
                           // The names become part of the test names, so they may hold only
                           // letters, digits and underscores.
                           return std::string(p.param.name);
                         });

// Delete reports an absent item as a failure, while Free treats it as done. The miss leaves no
// negative status, since the calls below work without ClearError.
TEST_F(IndexedContainerTest, DeleteAndFreeOfAnAbsentItem) {
  Fill(3);
  int other = 99;
  EXPECT_FALSE(c.Delete(&other));
  EXPECT_TRUE(c.Free(&other));
  EXPECT_TRUE(c.freed.empty());
  EXPECT_EQ(c.Count(), 3);

  EXPECT_TRUE(c.Delete(Item(1)));
  EXPECT_TRUE(c.freed.empty());
  EXPECT_TRUE(c.Free(Item(2)));
  EXPECT_EQ(c.freed, (std::vector<void*>{Item(2)}));
  EXPECT_EQ(Values(), (std::vector<int>{10}));
}

TEST_F(IndexedContainerTest, AtFreeAtReplaceAndFreeAllFreeWhatTheyRemove) {
  Fill(4);
  EXPECT_TRUE(c.AtFree(1));
  EXPECT_EQ(c.freed, (std::vector<void*>{Item(1)}));
  // After AtFree(1) the values are 10, 12 and 13. The replacement frees the old item at index 0
  // and puts 17 there without moving the others.
  EXPECT_TRUE(c.AtReplace(0, Item(7)));
  EXPECT_EQ(c.freed.back(), Item(0));
  EXPECT_EQ(Values(), (std::vector<int>{17, 12, 13}));

  c.freed.clear();
  EXPECT_TRUE(c.FreeAll());
  EXPECT_EQ(c.freed, (std::vector<void*>{Item(3), Item(2), Item(7)}));  // last first
  EXPECT_EQ(c.Count(), 0);
}

TEST_F(IndexedContainerTest, AtFreeOfABadIndexReleasesAndFreesNothing) {
  Fill(2);
  EXPECT_FALSE(c.AtFree(5));
  EXPECT_EQ(c.Status(), coIndexError);
  EXPECT_TRUE(c.freed.empty());
  // The null item that the failed access gave is still handed back once, so releases stay paired
  // with accesses.
  EXPECT_EQ(c.released, 1);
}

// With an error pending, FreeAll still calls AtFree on every index, last first; each refuses,
// hands its null item back and frees nothing.
TEST_F(IndexedContainerTest, FreeAllWithAnErrorPendingVisitsEveryIndex) {
  Fill(3);
  // Used only to raise the error. The release count is then reset so that it covers FreeAll alone.
  EXPECT_EQ(c.At(7), nullptr);
  c.released = 0;
  EXPECT_FALSE(c.FreeAll());
  EXPECT_EQ(c.Status(), coIndexError);
  EXPECT_EQ(c.released, 3);
  EXPECT_TRUE(c.freed.empty());
  EXPECT_EQ(c.Count(), 3);
}

TEST_F(IndexedContainerTest, ClearFreesEverything) {
  Fill(3);
  EXPECT_TRUE(c.Clear());
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.freed.size(), 3u);
}

}  // namespace
