/*
 * Checks the writer and the reader of a table of numbered strings, largely against one hand-made
 * byte image. The maker takes strings under rising keys and stores a block of counted strings,
 * then records that map runs of keys to offsets in the block. A look-up in the loaded list goes
 * back to the stream, so the tests keep that stream alive as long as the list.
 */
#include "objects/StringList.h"

#include <gtest/gtest.h>

#include "TestObjects.h"

#include "dos/Heap.h"
#include "objects/MemoryStream.h"
#include "objects/StreamRegistry.h"
#include "objects/StringListMaker.h"

namespace {

using testobj::Append;
using testobj::Bytes;

// Stored form of keys 3 ("ab") and 4 ("") in one record, and key 9 ("xyz") in another.
const Bytes Stored = {
    52, 0,                    // type number
    9,  0,                    // block size
    2,  'a', 'b', 0,          // keys 3 and 4
    3,  'x', 'y', 'z', 0,     // key 9; the last byte is padding inside the block
    2,  0,                    // two records
    3,  0,   2,   0,   0, 0,  // keys 3.., 2 strings, offset 0
    9,  0,   1,   0,   4, 0,  // key 9, 1 string, offset 4
};

TEST(StringListMakerTest, GroupsConsecutiveKeysIntoRecords) {
  ASSERT_TRUE(objects::RegisterStringLists());
  objects::StringListMaker maker;
  ASSERT_TRUE(maker.Put(3, "ab"));
  ASSERT_TRUE(maker.Put(4, ""));
  ASSERT_TRUE(maker.Put(9, "xyz"));
  objects::MemoryStream out;
  out.Put(&maker);
  Bytes expected = Stored;
  // Byte 12 is the padding after xyz. The maker writes none, so its block is 8 bytes long, and the
  // offsets stay the same because the padding comes last.
  expected[2] = 8;  // the hand-made block has a padding byte
  expected.erase(expected.begin() + 12);
  EXPECT_EQ(out.Data(), expected);
}

TEST(StringListMakerTest, OneRecordForTwelveKeysFromFive) {
  objects::StringListMaker maker;
  std::size_t block = 0;
  // With their count byte, keys 5 to 9 take 7 bytes each and 10 to 16 take 8, so the block is 35 +
  // 56 = 91 bytes.
  for (std::uint16_t key = 5; key <= 16; ++key) {
    std::string text = "hint " + std::to_string(key);
    block += 1 + text.size();
    ASSERT_TRUE(maker.Put(key, text));
  }
  objects::MemoryStream out;
  maker.Store(out);
  const Bytes& d = out.Data();
  // Store on its own writes no type number: 2 bytes of block size, the block, 2 bytes of record
  // count and one record of 6.
  ASSERT_EQ(d.size(), 2 + block + 2 + 6);
  EXPECT_EQ(d[0] | d[1] << 8, static_cast<int>(block));
  EXPECT_EQ(Bytes(d.begin() + 2, d.begin() + 9), (Bytes{6, 'h', 'i', 'n', 't', ' ', '5'}));
  EXPECT_EQ(Bytes(d.end() - 8, d.end()), (Bytes{1, 0, 5, 0, 12, 0, 0, 0}));
}

TEST(StringListMakerTest, RefusesKeysOutOfOrderAndAFullBlock) {
  objects::StringListMaker maker;
  ASSERT_TRUE(maker.Put(10, "a"));
  EXPECT_FALSE(maker.Put(10, "b"));
  EXPECT_FALSE(maker.Put(9, "b"));
  objects::StringListMaker full;
  std::string text(255, 'x');
  std::uint16_t key = 0;
  while (full.Put(key, text)) ++key;
  // Each string takes 256 bytes with its count, so 255 of them fill 65280 of the 65535 bytes that
  // a two-byte block size can express.
  EXPECT_EQ(key, 0xFFFF / 256);
  // 254 characters and their count byte use up the last 255 bytes. After that even an empty string
  // is refused, since it needs a count byte too.
  EXPECT_TRUE(full.Put(key, std::string(0xFFFF - key * 256 - 1, 'y')));
  EXPECT_FALSE(full.Put(key + 1, ""));

  // Long runs of keys are split so that a look-up skips few strings.
  objects::StringListMaker run;
  for (std::uint16_t k = 0; k < 40; ++k) ASSERT_TRUE(run.Put(k, "s"));
  objects::MemoryStream out;
  run.Store(out);
  objects::MemoryStream in(out.Data());
  auto list = objects::StringList::Load(in);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->RecordCount(), 3);
  EXPECT_EQ(list->Get(39), "s");
}

TEST(StringListTest, ReadsEachStringFromTheStreamOnDemand) {
  ASSERT_TRUE(objects::RegisterStringLists());
  // The extra byte in front makes the list start at 1, so a look-up that took its offsets from the
  // start of the stream would read the wrong bytes.
  objects::MemoryStream s(Append(Bytes{0xEE}, Stored));
  s.Seek(1);
  auto list = s.Get<objects::StringList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(s.GetPos(), static_cast<std::int64_t>(Stored.size()) + 1);
  const std::pair<std::uint16_t, const char*> cases[] = {
      {3, "ab"}, {4, ""}, {9, "xyz"}, {0, ""}, {2, ""}, {5, ""}, {8, ""}, {10, ""}, {0xFFFF, ""},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(list->Get(key), text) << key;
  // The stream's position is kept and a failed stream does not stop the look-up.
  s.Seek(0);
  s.Error(objects::stReadError, 0);
  EXPECT_EQ(list->Get(9), "xyz");
  EXPECT_EQ(s.GetPos(), 0);
}

TEST(StringListTest, DamagedDataGivesEmptyStringsOrNoList) {
  auto patched = [](std::size_t pos, std::initializer_list<std::uint8_t> bytes) {
    return testobj::Patched(Stored, pos, bytes);
  };
  struct Case {
    const char* name;
    Bytes data;
    bool loads;
    const char* key3;
    const char* key9;
  };
  // Positions count from the type number: 2 is the block size, 8 the count byte of xyz, 13 the
  // record count, and 15 and 21 start the records, with string count and offset 2 and 4 bytes
  // further on. Sizes beyond the end stop the load, while a bad record or string spoils only
  // look-ups that use it. At offset 8 the padding byte reads as a count of 0.
  const Case cases[] = {
      {"block beyond the end", patched(2, {0xFF, 0xFF}), false, "", ""},
      {"records beyond the end", patched(13, {3}), false, "", ""},
      {"string running out of the block", patched(8, {5}), true, "ab", ""},
      {"offset outside the block", patched(25, {9}), true, "ab", ""},
      {"offset at the block's last byte", patched(25, {8}), true, "ab", ""},
      {"record count covering missing strings", patched(23, {0xFF, 0xFF}), true, "ab", "xyz"},
      {"key plus count past 65535", patched(15, {0xFF, 0xFF, 0xFF, 0xFF}), true, "", "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objects::MemoryStream s(c.data);
    // Load is called directly and expects the fields, so the type number is skipped.
    s.Seek(2);
    auto list = objects::StringList::Load(s);
    ASSERT_EQ(static_cast<bool>(list), c.loads);
    if (!list) continue;
    EXPECT_EQ(list->Get(3), c.key3);
    EXPECT_EQ(list->Get(9), c.key9);
    // The counter is an int because a 16-bit one would wrap round and never pass 0xFFFF.
    for (int key = 0; key <= 0xFFFF; key += 97) (void)list->Get(static_cast<std::uint16_t>(key));
  }
}

TEST(StringListTest, LoadFailsCleanlyWhenMemoryFails) {
  objects::MemoryStream s(Stored);
  s.Seek(2);
  std::size_t before = dos::HeapUsed();
  {
    dos::HeapBudget budget(0);
    EXPECT_EQ(objects::StringList::Load(s), nullptr);
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

}  // namespace
