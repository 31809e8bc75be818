/*
 * Checks a collection that keeps its items in key order, through a small subclass that supplies
 * the key and the comparison. Insert and Search get keys from KeyOf and order them with Compare.
 * The Duplicates switch decides whether an equal key is refused or placed behind its equals.
 */
#include "objects/SortedCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named : objects::Object {
  explicit Named(std::string n, int t = 0) : name(std::move(n)), tag(t) {}
  std::string name;
  int tag;
};

// Sorted by name; the key is the name.
class Names : public objects::SortedCollection {
 public:
  Names() : SortedCollection(2, 2) {}
  // The arguments are keys, not items: both must point to a std::string, since the casts cannot
  // check it.
  int Compare(const void* a, const void* b) const override {
    return static_cast<const std::string*>(a)->compare(*static_cast<const std::string*>(b));
  }
  // The key is the address of the name inside the item, so it is valid only while the item lives.
  const void* KeyOf(const objects::Object* item) const override {
    return &static_cast<const Named*>(item)->name;
  }
  std::vector<std::string> All() const {
    std::vector<std::string> out;
    for (int i = 0; i < Count(); ++i) out.push_back(static_cast<Named*>(At(i))->name);
    return out;
  }
};

TEST(SortedCollection, KeepsItemsInKeyOrderAndFindsThem) {
  Names c;
  for (const char* n : {"m", "c", "x", "a", "p"}) ASSERT_TRUE(c.Insert(new Named(n)));
  EXPECT_EQ(c.All(), (std::vector<std::string>{"a", "c", "m", "p", "x"}));

  struct Case {
    std::string key;
    bool found;
    int index;
  };
  // A key that is not found still sets the index, to the place where it would go: "d" belongs
  // between "c" at 1 and "m" at 2, so 2, and "z" goes behind all five items, so 5.
  for (const Case& k : {Case{"a", true, 0}, Case{"m", true, 2}, Case{"x", true, 4},
                        Case{"0", false, 0}, Case{"d", false, 2}, Case{"z", false, 5}}) {
    int index = -1;
    EXPECT_EQ(c.Search(&k.key, index), k.found) << k.key;
    EXPECT_EQ(index, k.index) << k.key;
  }
}

TEST(SortedCollection, RefusesAnEqualKeyUnlessDuplicatesAreAllowed) {
  Names c;
  ASSERT_TRUE(c.Insert(new Named("b", 1)));
  // A stack object will do because a refused item is never taken over or freed by the collection.
  Named twin("b", 2);
  EXPECT_FALSE(c.Insert(&twin)) << "the caller keeps a refused item";
  EXPECT_EQ(c.Count(), 1);

  c.Duplicates = true;
  ASSERT_TRUE(c.Insert(new Named("b", 2)));
  ASSERT_TRUE(c.Insert(new Named("a", 0)));
  ASSERT_TRUE(c.Insert(new Named("b", 3)));
  EXPECT_EQ(c.All(), (std::vector<std::string>{"a", "b", "b", "b"}));
  // With "a" at 0, the three equal items stand at 1 to 3 with tags 1, 2 and 3, so index and tag
  // agree only if each new one went behind its equals.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(static_cast<Named*>(c.At(i))->tag, i) << "arrival order";
  int index = -1;
  std::string key = "b";
  EXPECT_TRUE(c.Search(&key, index));
  EXPECT_EQ(index, 1) << "the first of the equal items";
}

TEST(SortedCollection, AnEmptyCollectionFindsNothing) {
  Names c;
  std::string key = "a";
  // Starting from -1 shows that even a failed search in an empty collection writes the index, here
  // 0.
  int index = -1;
  EXPECT_FALSE(c.Search(&key, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(c.Insert(nullptr));
}

}  // namespace
