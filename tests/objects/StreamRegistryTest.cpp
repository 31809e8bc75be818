/*
 * Checks that an object survives a stream as a two-byte type number followed by its own fields,
 * and that bad input ends in a null object and an error status. Put picks a storer by the object's
 * class, while Get picks a loader by the number it reads, so both depend on registrations made
 * beforehand. Repeating a registration is accepted, so the tests can register what they need at
 * their start, whichever of them runs first.
 */
#include "objects/StreamRegistry.h"

#include <gtest/gtest.h>

#include "TestObjects.h"
#include "objects/MemoryStream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testobj::Box;
using testobj::Leaf;

class Other : public objects::Object {
 public:
  static std::unique_ptr<Other> Load(objects::Stream&) { return std::make_unique<Other>(); }
  void Store(objects::Stream&) const {}
};

// Loads only; stands for a reader class whose layout a separate writer class produces.
class Reader : public objects::Object {
 public:
  static std::unique_ptr<Reader> Load(objects::Stream& s) {
    (void)s.ReadU8();
    return std::make_unique<Reader>();
  }
};
class Writer : public objects::Object {
 public:
  void Store(objects::Stream& s) const { s.WriteU8(7); }
};

class Failing : public objects::Object {
 public:
  static std::unique_ptr<Failing> Load(objects::Stream&) { return nullptr; }
};

TEST(StreamRegistryTest, RegistrationRefusesConflictsAndAcceptsRepeats) {
  testobj::RegisterTestTypes();
  EXPECT_TRUE(objects::RegisterType<Leaf>(testobj::LeafId));    // the same again
  EXPECT_FALSE(objects::RegisterType<Leaf>(1100));              // the class under another number
  EXPECT_FALSE(objects::RegisterType<Other>(testobj::LeafId));  // the number with another loader
  EXPECT_FALSE(objects::RegisterType<Other>(0));                // 0 is the null object
  EXPECT_TRUE(objects::RegisterType<Other>(1101));
  EXPECT_TRUE(objects::RegisterType<Reader>(1102));
  EXPECT_TRUE(objects::RegisterType<Writer>(1102));  // a store-only class shares the number
  // A refused registration must leave nothing behind: 1100 was turned down above because Leaf
  // already has a number, so no loader may answer to it.
  EXPECT_EQ(objects::FindLoader(1100), nullptr);
  ASSERT_NE(objects::FindStorer(typeid(Writer)), nullptr);
  EXPECT_EQ(objects::FindStorer(typeid(Writer))->Id, 1102);
  // Storers are found by class, so Reader has none although its number 1102 has one through
  // Writer.
  EXPECT_EQ(objects::FindStorer(typeid(Reader)), nullptr);
}

TEST(StreamRegistryTest, PutWritesTypeNumberThenFieldsAndNullAsZero) {
  testobj::RegisterTestTypes();
  Box box;
  box.Items.push_back(std::make_unique<Leaf>(0x1234));
  box.Items.push_back(nullptr);
  objects::MemoryStream s;
  s.Put(&box);
  s.Put(nullptr);
  EXPECT_EQ(s.Status, objects::stOk);
  // Numbers go low byte first: 1002 for the box, the count 2, 1001 with the value 0x1234, 0 for
  // the null item, and a last 0 for the null put on its own.
  EXPECT_EQ(s.Data(), (Bytes{0xEA, 0x03, 2, 0, 0xE9, 0x03, 0x34, 0x12, 0, 0, 0, 0}));

  s.Seek(0);
  auto back = s.Get<Box>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Items.size(), 2u);
  auto* leaf = dynamic_cast<Leaf*>(back->Items[0].get());
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf->Value, 0x1234);
  EXPECT_EQ(back->Items[1], nullptr);
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_EQ(s.Status, objects::stOk);
}

TEST(StreamRegistryTest, StoreOnlyAndLoadOnlyClassesMeetInOneLayout) {
  ASSERT_TRUE(objects::RegisterType<Reader>(1102));
  ASSERT_TRUE(objects::RegisterType<Writer>(1102));
  objects::MemoryStream s;
  Writer w;
  s.Put(&w);
  EXPECT_EQ(s.Data(), (Bytes{0x4E, 0x04, 7}));
  s.Seek(0);
  EXPECT_TRUE(s.Get<Reader>());
  // Two bytes of type number and the one byte that Reader takes.
  EXPECT_EQ(s.GetPos(), 3);
}

TEST(StreamRegistryTest, FailuresLeaveTheStreamFailed) {
  testobj::RegisterTestTypes();
  ASSERT_TRUE(objects::RegisterType<Failing>(1103));
  struct Case {
    const char* name;
    Bytes data;
    int status;
    int info;
  };
  // ErrorInfo carries the type number when the number or its loader is at fault: 0x39, 0x05 is
  // 1337 and 0x4F, 0x04 is 1103. Running out of bytes stays a read error with 0.
  const Case cases[] = {
      {"unregistered number", {0x39, 0x05, 1, 2}, objects::stGetError, 1337},
      {"loader gives nothing", {0x4F, 0x04}, objects::stGetError, 1103},
      {"truncated fields", {0xE9, 0x03, 0x34}, objects::stReadError, 0},
      {"truncated type number", {0xE9}, objects::stReadError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objects::MemoryStream s(c.data);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status, c.status);
    EXPECT_EQ(s.ErrorInfo, c.info);
  }

  objects::MemoryStream s(Bytes{0xE9, 0x03, 1, 0});
  EXPECT_EQ(s.Get<Box>(), nullptr);  // a leaf where a box is wanted
  EXPECT_EQ(s.Status, objects::stGetError);

  objects::MemoryStream out;
  // The storer is looked up by the exact class, so the one for Leaf does not serve a class derived
  // from it. Nothing may be written in that case, not even a type number.
  testobj::DerivedLeaf derived(5);
  out.Put(&derived);
  EXPECT_EQ(out.Status, objects::stPutError);
  EXPECT_TRUE(out.Data().empty());
}

TEST(StreamRegistryTest, NestingDeeperThanTheLimitFailsInsteadOfRecursingOn) {
  testobj::RegisterTestTypes();
  // Builds depth boxes, each the number 1002 and a count of 1, around a final null object. A depth
  // of 1 gives EA 03 01 00 00 00, so the length is 4 * depth + 2 bytes.
  auto nested = [](int depth) {
    Bytes data;
    for (int i = 0; i < depth; ++i) data.insert(data.end(), {0xEA, 0x03, 1, 0});
    data.insert(data.end(), {0, 0});
    return data;
  };
  objects::MemoryStream ok(nested(objects::Stream::MaxGetNesting));
  EXPECT_TRUE(ok.Get<Box>());
  EXPECT_EQ(ok.Status, objects::stOk);

  objects::MemoryStream deep(nested(objects::Stream::MaxGetNesting + 1));
  EXPECT_EQ(deep.Get<Box>(), nullptr);
  EXPECT_EQ(deep.Status, objects::stGetError);

  // A failed load leaves no nesting behind: the same stream loads a shallow box next.
  Bytes data = nested(objects::Stream::MaxGetNesting + 1);
  std::int64_t shallowPos = static_cast<std::int64_t>(data.size());
  // Exactly the limit, so even one level left over from the failed load would make the second load
  // fail.
  Bytes shallow = nested(objects::Stream::MaxGetNesting);
  data.insert(data.end(), shallow.begin(), shallow.end());
  objects::MemoryStream again(data);
  EXPECT_EQ(again.Get<Box>(), nullptr);
  // Reset clears the error but does not choose a position, so the seek to the second run of boxes
  // is needed as well.
  again.Reset();
  again.Seek(shallowPos);
  EXPECT_TRUE(again.Get<Box>());
}

}  // namespace
