/*
 * Checks the writing and reading of keyed objects in a resource file, alone or appended to a
 * program. The writer stores a header, the objects in the order they are put, an index sorted by
 * key and a back-link that leads from the end of the data to its start. The reader finds that
 * start, loads the index and makes an object each time a key is asked for. Object types must be
 * registered before they are stored or loaded. The damage tests change or cut good data and expect
 * missing entries or an empty file, with the heap back at its earlier level.
 */
#include "objects/ResourceFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "TestObjects.h"
#include "dos/Heap.h"
#include "objects/BufStream.h"
#include "objects/MemoryStream.h"
#include "objects/ResourceWriter.h"
#include "objects/StringList.h"
#include "objects/StringListMaker.h"

namespace {

using testobj::Append;
using testobj::Box;
using testobj::Bytes;
using testobj::Leaf;

// The file takes over the stream, so a test need only keep the returned file.
std::unique_ptr<objects::ResourceFile> Open(const Bytes& data) {
  return std::make_unique<objects::ResourceFile>(std::make_unique<objects::MemoryStream>(data));
}

// Two leaves put as "B" (0x0B0B) then "A" (0x0A0A), laid out by hand.
const Bytes TwoLeaves = {
    'F',   'B',  'P',  'R',  47, 0, 0, 0, 20, 0,   0, 0,  // header: size 47, index at 20
    0xE9,  0x03, 0x0B, 0x0B,                              // 12: "B"
    0xE9,  0x03, 0x0A, 0x0A,                              // 16: "A"
    3 - 1, 0,    8,    0,    8,  0,                       // 20: count 2, limit 8, step 8
    16,    0,    0,    0,    4,  0, 0, 0, 1,  'A',        // "A" at 16, 4 bytes
    12,    0,    0,    0,    4,  0, 0, 0, 1,  'B',        // "B" at 12, 4 bytes
    0,                                                    // no duplicates
    'F',   'B',  'B',  'L',  55, 0, 0, 0,                 // back-link: 47 + 8
};

// B is put first and so lies at 12, before A at 16, yet the index lists A first. Comparing every
// byte ties the writer to the same hand-made layout that the reading tests use.
TEST(ResourceWriterTest, WritesHeaderObjectsSortedIndexAndBackLink) {
  testobj::RegisterTestTypes();
  objects::MemoryStream out;
  objects::ResourceWriter writer(out);
  ASSERT_TRUE(writer.Put("B", Leaf(0x0B0B)));
  ASSERT_TRUE(writer.Put("A", Leaf(0x0A0A)));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(out.Data(), TwoLeaves);
  // Finish leaves the stream at the end of the data: 47 bytes counted by the header plus 8 of
  // back-link, 55 in all.
  EXPECT_EQ(out.GetPos(), static_cast<std::int64_t>(TwoLeaves.size()));
}

TEST(ResourceWriterTest, RefusesBadKeysAndUnstorableObjects) {
  testobj::RegisterTestTypes();
  objects::MemoryStream out;
  objects::ResourceWriter writer(out);
  ASSERT_TRUE(writer.Put("A", Leaf(1)));
  // A refused key leaves the stream usable, as the later put with 255 characters shows. Keys must
  // be new and have 1 to 255 characters.
  EXPECT_FALSE(writer.Put("A", Leaf(2)));
  EXPECT_FALSE(writer.Put("", Leaf(2)));
  EXPECT_FALSE(writer.Put(std::string(256, 'k'), Leaf(2)));
  EXPECT_TRUE(writer.Put(std::string(255, 'k'), Leaf(2)));
  EXPECT_FALSE(writer.Put("C", testobj::DerivedLeaf(3)));
  EXPECT_FALSE(writer.Finish());  // the failed put left the stream failed

  objects::MemoryStream small;
  // The 12-byte header and the 4-byte leaf make 16 and fit into 20 bytes; the 6 bytes that open
  // the index would reach 22, so the failure shows only in Finish.
  small.SetLimit(20);
  objects::ResourceWriter full(small);
  EXPECT_TRUE(full.Put("A", Leaf(1)));
  EXPECT_FALSE(full.Finish());
}

TEST(ResourceFileTest, ReadsTheHandMadeLayout) {
  testobj::RegisterTestTypes();
  auto file = Open(TwoLeaves);
  EXPECT_EQ(file->Base(), 0);
  ASSERT_EQ(file->Count(), 2);
  EXPECT_EQ(file->KeyAt(0), "A");
  EXPECT_EQ(file->KeyAt(1), "B");
  // An index past the last entry gives an empty key, not an error.
  EXPECT_EQ(file->KeyAt(2), "");
  auto a = file->Get<Leaf>("A");
  auto b = file->Get<Leaf>("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Value, 0x0A0A);
  EXPECT_EQ(b->Value, 0x0B0B);
  EXPECT_EQ(file->Get("C"), nullptr);
  // The entry exists but holds a Leaf, so asking for a Box gives null.
  EXPECT_EQ(file->Get<Box>("A"), nullptr);
  EXPECT_TRUE(file->Get<Leaf>("A"));  // a failed load does not spoil the next
}

// A DOS executable header giving the image length: pages * 512 less what the last page lacks.
Bytes DosImage(std::uint16_t lastPageBytes, std::uint16_t pages, std::size_t length) {
  // The real length is given apart from the header's figures, so that a case can make the two
  // disagree.
  Bytes image(length, 0x90);
  image[0] = 'M';
  image[1] = 'Z';
  // Both counts are stored low byte first. With 100 bytes in the last of 3 pages the image is 2 *
  // 512 + 100 = 1124 bytes long; a last-page count of 0 means a full page, so 2 pages give 1024.
  image[2] = static_cast<std::uint8_t>(lastPageBytes);
  image[3] = static_cast<std::uint8_t>(lastPageBytes >> 8);
  image[4] = static_cast<std::uint8_t>(pages);
  image[5] = static_cast<std::uint8_t>(pages >> 8);
  return image;
}

TEST(ResourceFileTest, FindsTheDataBehindAProgramImage) {
  // These 13 bytes carry no image length that the DOS rule could use, so data behind them has to
  // be found from the end of the file.
  Bytes elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes data;
    std::int64_t base;
  };
  // For the image with debug data, the header gives 512 but the image has 600 bytes. The whole is
  // 655 long, and the back-link's 55 leads to 600. With two copies behind the 13 bytes, the
  // back-link at the end belongs to the second, at 68.
  const Case cases[] = {
      {"data on its own", TwoLeaves, 0},
      {"behind a DOS image of whole pages", Append(DosImage(0, 2, 1024), TwoLeaves), 1024},
      {"behind a DOS image with a partial last page", Append(DosImage(100, 3, 1124), TwoLeaves),
       1124},
      // The header's image length points at no data: the back-link still finds it.
      {"behind a DOS image with debug data", Append(DosImage(0, 1, 600), TwoLeaves), 600},
      {"appended to a Linux program", Append(elf, TwoLeaves), 13},
      {"appended twice: the last copy", Append(Append(elf, TwoLeaves), TwoLeaves), 13 + 55},
      {"no data", elf, -1},
      {"empty", {}, -1},
      {"DOS image, no data", DosImage(0, 1, 512), -1},
      {"last-page count above 512", Append(DosImage(513, 1, 6), TwoLeaves), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objects::MemoryStream s(c.data);
    // The search is checked by itself and again through the constructor, which must turn a base of
    // -1 into an empty file.
    EXPECT_EQ(objects::ResourceFile::FindBase(s), c.base);
    auto file = Open(c.data);
    EXPECT_EQ(file->Base(), c.base);
    EXPECT_EQ(file->Count(), c.base < 0 ? 0 : 2);
  }
}

TEST(ResourceFileTest, DamagedIndexGivesEmptyFileOrMissingEntries) {
  testobj::RegisterTestTypes();
  // Overwrites bytes in a copy of the layout without changing its length, so the positions noted
  // beside the hand-made data hold for each case.
  auto patched = [](std::size_t pos, std::initializer_list<std::uint8_t> bytes) {
    return testobj::Patched(TwoLeaves, pos, bytes);
  };
  struct Case {
    const char* name;
    Bytes data;
    std::vector<std::string> keys;
  };
  // Damage to the header or to the index structure empties the file, while a bad entry costs only
  // itself. Objects must end by the index at 20: moving A to 18 makes its 4 bytes end at 22, and a
  // size of 5 at 16 ends at 21, so just B is left. In the last case A points at 12 with 2 bytes,
  // enough for the type number but not for the value.
  const Case cases[] = {
      {"bad signature", patched(0, {'F', 'B', 'P', 'X'}), {}},
      {"size beyond the end", patched(4, {200}), {}},
      {"index position beyond the size", patched(8, {48}), {}},
      {"index position inside the header", patched(8, {4}), {}},
      {"count larger than the index", patched(20, {3}), {}},
      {"count far too large", patched(20, {0xFF, 0xFF}), {}},
      {"key running past the index", patched(44, {200}), {}},
      {"back-link disagreeing with the size", patched(51, {56}), {}},
      {"entry past the index position", patched(26, {18}), {"B"}},
      {"entry size too large", patched(30, {5}), {"B"}},
      {"empty key", patched(34, {0, 'A'}), {}},  // then "A" is read as part of the next entry
      {"duplicate keys, first kept", patched(45, {'A'}), {"A"}},
      {"unsorted keys", patched(35, {'C'}), {"B", "C"}},
      {"object reading past its entry", patched(26, {12, 0, 0, 0, 2}), {"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Open(c.data);
    std::vector<std::string> keys;
    // Each key is loaded once here and the result dropped; the second round below then shows that
    // a failed load does not harm later ones.
    for (int i = 0; i < file->Count(); ++i) {
      keys.emplace_back(file->KeyAt(i));
      (void)file->Get(keys.back());
    }
    // Where nothing should be left, the index itself must be empty; keys that are listed but fail
    // to load would not do.
    if (c.keys.empty() || keys.empty()) {
      EXPECT_EQ(keys, c.keys);
      continue;
    }
    // Entries that stayed in the index but do not load count as missing.
    std::vector<std::string> loadable;
    for (const std::string& k : keys)
      if (file->Get(k)) loadable.push_back(k);
    EXPECT_EQ(loadable, c.keys);
  }
}

// Resource data with a string list and nested boxes, the shapes the installer's data has.
Bytes RichData() {
  testobj::RegisterTestTypes();
  (void)objects::RegisterStringLists();
  objects::StringListMaker strings;
  // The string for a key is as long as the key and repeats one letter: key 5 gives "fffff" and key
  // 9 gives "jjjjjjjjj". A string fetched under the wrong key is thus easy to tell.
  for (std::uint16_t key = 5; key <= 9; ++key)
    (void)strings.Put(key, std::string(key, static_cast<char>('a' + key)));
  Box inner;
  inner.Items.push_back(std::make_unique<Leaf>(7));
  Box outer;
  // An empty box, a null item and a leaf side by side: the null must keep its place when the box
  // is read back.
  outer.Items.push_back(std::make_unique<Box>());
  outer.Items.push_back(nullptr);
  outer.Items.push_back(std::make_unique<Leaf>(9));
  objects::MemoryStream out;
  objects::ResourceWriter writer(out);
  // EXPECT is used because ASSERT returns without a value and would not compile in a function that
  // returns Bytes.
  EXPECT_TRUE(writer.Put("Strings", strings));
  EXPECT_TRUE(writer.Put("Outer", outer));
  EXPECT_TRUE(writer.Put("Inner", inner));
  EXPECT_TRUE(writer.Finish());
  return out.Data();
}

// Loads everything a resource file holds and every string of every string list.
void LoadEverything(objects::ResourceFile& file) {
  for (int i = 0; i < file.Count(); ++i) {
    auto obj = file.Get(std::string(file.KeyAt(i)));
    // An entry that fails to load gives a null pointer, for which the cast is null too, so it is
    // passed over. Keys 0 to 19 also cover ones outside the 5 to 9 that were stored.
    if (auto* list = dynamic_cast<objects::StringList*>(obj.get()))
      for (int key = 0; key < 20; ++key) (void)list->Get(static_cast<std::uint16_t>(key));
  }
}

TEST(ResourceFileTest, TruncatedAtEveryLengthGivesEmptyFileAndNoLeak) {
  // The four bytes in front keep the data from starting at 0, so only the back-link leads to it,
  // and any cut destroys that.
  Bytes data = Append(Bytes{0x7F, 'E', 'L', 'F'}, RichData());
  // Taken after RichData has run once, so that anything its registrations keep is already counted.
  std::size_t before = dos::HeapUsed();
  for (std::size_t length = 0; length < data.size(); ++length) {
    SCOPED_TRACE(length);
    auto file = Open(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(file->Count(), 0);
    EXPECT_EQ(file->Get("Strings"), nullptr);
  }
  // Data on its own, cut before its end: the header names more than there is.
  Bytes alone = RichData();
  // With the header at 0 the data may still be found after a cut, so no count is expected; loading
  // must just end and give its memory back.
  for (std::size_t length = 0; length < alone.size(); ++length) {
    auto file = Open(Bytes(alone.begin(), alone.begin() + static_cast<std::ptrdiff_t>(length)));
    LoadEverything(*file);
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

TEST(ResourceFileTest, EveryCorruptedByteIsSurvived) {
  Bytes data = RichData();
  std::size_t before = dos::HeapUsed();
  for (std::size_t pos = 0; pos < data.size(); ++pos) {
    for (std::uint8_t value : {0x00, 0xFF, 0x80}) {
      Bytes bad = data;
      // The three values give the masks 0x55, 0xAA and 0xD5. None is zero, so the byte differs
      // from the good one in every round; without the 0x55 the first round would change nothing.
      bad[pos] = static_cast<std::uint8_t>(bad[pos] ^ value ^ 0x55);
      auto file = Open(bad);
      // What loads from damaged data is left open, since a changed byte may just alter a string or
      // a number. The test asks for survival and an unchanged heap.
      LoadEverything(*file);
    }
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

TEST(ResourceFileTest, RoundTripThroughFilesAppendedToAProgram) {
  // mkdtemp writes the chosen name over the X's, so this has to be an array that can be changed.
  char pattern[] = "/tmp/velomar-resource-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  std::string dir = pattern;
  std::string path = dir + "/INSTALL.EXE";
  {
    std::ofstream program(path, std::ios::binary);
    // The literal is split because a hex escape takes all hex digits that follow, and the E would
    // become part of it. Together the two parts are 30 bytes, the base expected below.
    program << "\x7F"
               "ELF and the rest of a program";
  }
  Bytes data = RichData();
  {
    auto out = objects::BufStream::Open(path, objects::stOpen, 64);
    ASSERT_TRUE(out);
    // Without this seek the copy would overwrite the program at the start of the file. The stream
    // lives in its own block so that it is closed before the file is opened for reading.
    out->Seek(out->GetSize());
    objects::MemoryStream source(data);
    out->CopyFrom(source, source.GetSize());
    ASSERT_EQ(out->Status, objects::stOk);
  }
  {
    auto in = objects::BufStream::Open(path, objects::stOpenRead, 1024);
    ASSERT_TRUE(in);
    // The file now owns the stream; the string list loaded below reads through it and is destroyed
    // before it.
    objects::ResourceFile file(std::move(in));
    EXPECT_EQ(file.Base(), 30);
    ASSERT_EQ(file.Count(), 3);
    EXPECT_EQ(file.KeyAt(0), "Inner");
    EXPECT_EQ(file.KeyAt(1), "Outer");
    EXPECT_EQ(file.KeyAt(2), "Strings");
    auto outer = file.Get<Box>("Outer");
    ASSERT_TRUE(outer);
    ASSERT_EQ(outer->Items.size(), 3u);
    auto* empty = dynamic_cast<Box*>(outer->Items[0].get());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Items.empty());
    EXPECT_EQ(outer->Items[1], nullptr);
    ASSERT_TRUE(dynamic_cast<Leaf*>(outer->Items[2].get()));
    EXPECT_EQ(static_cast<Leaf*>(outer->Items[2].get())->Value, 9);
    auto strings = file.Get<objects::StringList>("Strings");
    ASSERT_TRUE(strings);
    // Read from the open file on demand, between other loads.
    EXPECT_EQ(strings->Get(5), "fffff");
    EXPECT_TRUE(file.Get<Box>("Inner"));
    EXPECT_EQ(strings->Get(9), "jjjjjjjjj");
    // Key 10 lies just past the last stored one and gives an empty string.
    EXPECT_EQ(strings->Get(10), "");
  }
  {
    // Written straight into the program file by the writer, on a buffered stream.
    auto out = objects::BufStream::Open(path, objects::stOpen, 16);
    ASSERT_TRUE(out);
    // The writer starts at byte 30, right behind the program, and so writes over the earlier data.
    // Finding one entry instead of three then shows that the new index is the one being read.
    out->Seek(30);
    objects::ResourceWriter writer(*out);
    ASSERT_TRUE(writer.Put("Leaf", Leaf(3)));
    ASSERT_TRUE(writer.Finish());
  }
  {
    objects::ResourceFile file(objects::BufStream::Open(path, objects::stOpenRead, 1024));
    ASSERT_EQ(file.Count(), 1);
    auto leaf = file.Get<Leaf>("Leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->Value, 3);
  }
  // The result of opening a file that does not exist goes in unchecked, and the outcome must
  // behave like an empty resource file.
  objects::ResourceFile missing(
      objects::BufStream::Open(dir + "/NONE.EXE", objects::stOpenRead, 1024));
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.Get("Strings"), nullptr);
  std::filesystem::remove_all(dir);
}

// The fuzz target's seed: a program with a string list and nested boxes appended.
TEST(ResourceFileTest, TheFixtureLoads) {
  // The fixture is read without RichData, so this test has to register the types itself.
  testobj::RegisterTestTypes();
  ASSERT_TRUE(objects::RegisterStringLists());
  objects::ResourceFile file(objects::BufStream::Open(VELOMAR_FIXTURES "/objects/resource.res",
                                                      objects::stOpenRead, 1024));
  EXPECT_EQ(file.Base(), 4);
  ASSERT_EQ(file.Count(), 2);
  auto outer = file.Get<Box>("Outer");
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->Items.size(), 4u);
  auto strings = file.Get<objects::StringList>("Strings");
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->Get(7), "hhhhhhh");
}

}  // namespace
