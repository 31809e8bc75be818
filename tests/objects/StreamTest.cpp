/*
 * Checks the stream base class through a memory stream, then the buffered file stream against real
 * files in a temporary directory. Values are read and written at a current position, the first
 * error is kept in Status, and a failed stream has to be Reset before it works again. Where a file
 * test checks on the disk what a stream has written, it lets the stream go out of scope first,
 * because bytes may stay in the buffer until then.
 */
#include "objects/Stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "dos/DosError.h"
#include "dos/Heap.h"
#include "objects/BufStream.h"
#include "objects/MemoryStream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the name has to be a writable array and is copied
    // only after the call.
    char pattern[] = "/tmp/velomar-stream-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string dir_;
};

// Makes bytes that do not simply repeat: i * 7 alone comes round every 256 bytes, and i / 251 adds
// one more for every 251 bytes passed. Bytes 0, 256 and 4096 are 0, 1 and 16, so a block taken
// from the wrong buffer shows as a difference.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// --- the base class, on a memory stream ---

TEST(StreamTest, IntegersAndCountedStringsAreLittleEndianAndRoundTrip) {
  objects::MemoryStream s;
  s.WriteU8(0xAB);
  s.WriteU16(0x1234);
  s.WriteU32(0x89ABCDEF);
  s.WriteI16(-2);
  dos::HeapString text = dos::NewStr("Strings");
  s.WriteStr(text);
  s.WriteStr(nullptr);
  s.WriteString(std::string(300, 'z'));
  EXPECT_EQ(s.Status, objects::stOk);
  // 1 + 2 + 4 + 2 bytes of integers, a count byte and the 7 letters make 17.
  const Bytes head(s.Data().begin(), s.Data().begin() + 17);
  EXPECT_EQ(head, (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 7, 'S', 't', 'r',
                         'i', 'n', 'g', 's'}));

  s.Seek(0);
  EXPECT_EQ(s.ReadU8(), 0xAB);
  EXPECT_EQ(s.ReadU16(), 0x1234);
  EXPECT_EQ(s.ReadU32(), 0x89ABCDEFu);
  EXPECT_EQ(s.ReadI16(), -2);
  dos::HeapString back = s.ReadStr();
  EXPECT_EQ(dos::StrView(back), "Strings");
  EXPECT_EQ(s.ReadStr(), nullptr);
  // The count is a single byte, so only the first 255 of the 300 characters were stored.
  EXPECT_EQ(s.ReadString(), std::string(255, 'z'));
  EXPECT_EQ(s.GetPos(), s.GetSize());
  EXPECT_EQ(s.Status, objects::stOk);
  dos::DisposeStr(text);
  dos::DisposeStr(back);
}

TEST(StreamTest, ReadingPastTheEndGivesZerosAndAStickyError) {
  objects::MemoryStream s(Bytes{1, 2, 3});
  EXPECT_EQ(s.ReadU16(), 0x0201);
  EXPECT_EQ(s.ReadU32(), 0u);  // only one byte left: nothing is taken
  EXPECT_EQ(s.Status, objects::stReadError);
  s.Error(objects::stError, 5);  // the first error stays
  EXPECT_EQ(s.Status, objects::stReadError);
  EXPECT_EQ(s.ReadU8(), 0);  // nothing works until Reset
  s.Write("x", 1);
  EXPECT_EQ(s.GetSize(), 3);
  s.Reset();
  // The failed four-byte read left the position at 2, so the last byte is still there to be read.
  EXPECT_EQ(s.ReadU8(), 3);
  EXPECT_EQ(s.Status, objects::stOk);
}

TEST(StreamTest, TruncatedCountedStringReadsAsNull) {
  // The count promises 10 characters but 3 follow. Neither reader hands out the partial text: one
  // gives null, the other an empty string.
  objects::MemoryStream s(Bytes{10, 'a', 'b', 'c'});
  EXPECT_EQ(s.ReadStr(), nullptr);
  EXPECT_EQ(s.Status, objects::stReadError);
  objects::MemoryStream t(Bytes{10, 'a', 'b', 'c'});
  EXPECT_EQ(t.ReadString(), "");
  EXPECT_EQ(t.Status, objects::stReadError);
}

TEST(StreamTest, ArbitraryBytesNeverBreakTheReaders) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(42);
  for (int round = 0; round < 200; ++round) {
    Bytes data(random() % 64);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    objects::MemoryStream s(data);
    // A round ends because the data has at most 63 bytes and a seek may go as far as 79. Seeking
    // past the end is no error in itself, but the two-byte read after it fails, so the expected
    // end is a read error.
    while (s.Status == objects::stOk) {
      switch (random() % 4) {
        case 0:
          dos::DisposeStr(s.ReadStr());
          break;
        case 1:
          (void)s.ReadString();
          break;
        case 2:
          (void)s.ReadU32();
          break;
        default:
          s.Seek(static_cast<std::int64_t>(random() % 80));
          (void)s.ReadU16();
      }
    }
    EXPECT_EQ(s.Status, objects::stReadError);
  }
}

TEST(StreamTest, MemoryStreamGrowsSeeksAndHonoursItsLimit) {
  objects::MemoryStream s;
  s.Seek(4);
  s.Write("ab", 2);
  // Writing at 4 in an empty stream fills bytes 0 to 3 with zeros.
  EXPECT_EQ(s.Data(), (Bytes{0, 0, 0, 0, 'a', 'b'}));
  s.Seek(2);
  s.Truncate();
  EXPECT_EQ(s.GetSize(), 2);

  // The limit counts the whole size and not what is added: 2 bytes are there, two more reach 4,
  // and the next one is refused without changing the size.
  s.SetLimit(4);
  s.Write("xy", 2);
  EXPECT_EQ(s.Status, objects::stOk);
  s.Write("z", 1);
  EXPECT_EQ(s.Status, objects::stWriteError);
  EXPECT_EQ(s.GetSize(), 4);

  objects::MemoryStream n;
  n.Seek(-1);
  EXPECT_EQ(n.Status, objects::stError);
}

TEST(StreamTest, CopyFromCopiesAndStopsAtTheSourceEnd) {
  objects::MemoryStream source(Pattern(10000));
  objects::MemoryStream target;
  target.CopyFrom(source, 10000);
  EXPECT_EQ(target.Data(), Pattern(10000));
  // Only 10 of the 20 bytes wanted are left. The error is set on the source, and the target
  // receives none of the short piece.
  source.Seek(9990);
  target.CopyFrom(source, 20);
  EXPECT_EQ(source.Status, objects::stReadError);
  EXPECT_EQ(target.GetSize(), 10000);
}

// --- buffered file streams ---

using BufStreamTest = TempFiles;

TEST_F(BufStreamTest, WritesAndReadsBackThroughEveryBufferSize) {
  const Bytes data = Pattern(10000);
  // Pieces that end inside, at and across buffer boundaries.
  const std::size_t pieces[] = {1, 2, 5, 16, 100, 4095, 4096, 4097, 7};
  // The pieces are used in turn and the last is cut to what remains, so the writes end at 1, 3, 8,
  // 24, 124, 4219, 8315 and 10000. A buffer of 1 byte makes the longer pieces span many buffers,
  // while one of 32768 could hold the whole file.
  for (std::size_t bufferSize : {1u, 3u, 16u, 4096u, 32768u}) {
    SCOPED_TRACE(bufferSize);
    {
      auto s = objects::BufStream::Open(Path("f.bin"), objects::stCreate, bufferSize);
      ASSERT_TRUE(s);
      std::size_t pos = 0;
      for (std::size_t i = 0; pos < data.size(); ++i) {
        std::size_t n = std::min(pieces[i % std::size(pieces)], data.size() - pos);
        s->Write(data.data() + pos, n);
        pos += n;
      }
      EXPECT_EQ(s->GetSize(), 10000);
      EXPECT_EQ(s->Status, objects::stOk);
    }
    // The stream went out of scope above, so its buffer must have reached the disk by now.
    EXPECT_EQ(Read("f.bin"), data);

    // The file was created as f.bin; opening must find it with the letters in the other case.
    auto s = objects::BufStream::Open(Path("F.BIN"), objects::stOpenRead, bufferSize);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetSize(), 10000);
    Bytes back(data.size());
    std::size_t pos = 0;
    // Starting at the fourth piece makes the reads end at 16, 116, 4211, 8307 and 10000, so apart
    // from the last they do not line up with the writes.
    for (std::size_t i = 3; pos < data.size(); ++i) {
      std::size_t n = std::min(pieces[i % std::size(pieces)], data.size() - pos);
      s->Read(back.data() + pos, n);
      pos += n;
    }
    EXPECT_EQ(back, data);
    // The jumps go back and forth over the file, so a buffer kept from an earlier position would
    // give a wrong byte.
    for (std::int64_t at : {9999, 0, 4096, 17, 5000}) {
      s->Seek(at);
      EXPECT_EQ(s->ReadU8(), data[static_cast<std::size_t>(at)]) << at;
    }
    EXPECT_EQ(s->Status, objects::stOk);
  }
}

TEST_F(BufStreamTest, ReadWriteStreamMixesBufferedReadsAndWrites) {
  Write("f.bin", Pattern(100));
  Bytes expected = Pattern(100);
  {
    auto s = objects::BufStream::Open(Path("f.bin"), objects::stOpen, 16);
    ASSERT_TRUE(s);
    s->Seek(10);
    EXPECT_EQ(s->ReadU8(), expected[10]);  // fills the buffer around 10
    s->Write("XY", 2);                     // overwrites 11 and 12 inside it
    expected[11] = 'X';
    expected[12] = 'Y';
    // The write began at 11, where the read had stopped, and moved the position on to 13.
    EXPECT_EQ(s->ReadU8(), expected[13]);
    s->Seek(11);
    EXPECT_EQ(s->ReadU16(), 'X' | ('Y' << 8));  // not yet on the disk
    s->Seek(104);                               // beyond the end: a gap of zeros
    s->Write("E", 1);
    // The file had bytes 0 to 99, so 100 to 103 become zeros and E lands at 104.
    expected.insert(expected.end(), {0, 0, 0, 0, 'E'});
    EXPECT_EQ(s->GetSize(), 105);
    s->Seek(98);
    // Seven bytes from 98 take in two old bytes, the four of the gap and the E.
    Bytes tail(7);
    s->Read(tail.data(), tail.size());
    EXPECT_EQ(tail, Bytes(expected.begin() + 98, expected.end()));
    EXPECT_EQ(s->Status, objects::stOk);
  }
  EXPECT_EQ(Read("f.bin"), expected);
}

TEST_F(BufStreamTest, TruncateCutsAtThePosition) {
  Write("f.bin", Pattern(50));
  {
    auto s = objects::BufStream::Open(Path("f.bin"), objects::stOpen, 8);
    ASSERT_TRUE(s);
    s->Seek(20);
    s->Write("ab", 2);
    // The two new bytes may still be only in the buffer, and the cut at 22 has to keep them.
    s->Truncate();
    EXPECT_EQ(s->GetSize(), 22);
    s->Seek(21);
    EXPECT_EQ(s->ReadU8(), 'b');
    EXPECT_EQ(s->Status, objects::stOk);
  }
  Bytes expected = Pattern(20);
  expected.push_back('a');
  expected.push_back('b');
  EXPECT_EQ(Read("f.bin"), expected);
}

TEST_F(BufStreamTest, WriteJustPastTheEndLeavesAZeroGap) {
  {
    auto s = objects::BufStream::Open(Path("f.bin"), objects::stCreate, 16);
    ASSERT_TRUE(s);
    s->Write("abcdefgh", 8);
    s->Seek(2);
    // The eight bytes fit in the 16-byte buffer, so after this cut an old c may remain in memory
    // at offset 2. The write at 3 brings that offset back inside the stream, where it has to read
    // as 0.
    s->Truncate();
    s->Seek(3);
    s->Write("X", 1);
    s->Seek(0);
    Bytes back(4);
    s->Read(back.data(), back.size());
    EXPECT_EQ(back, (Bytes{'a', 'b', 0, 'X'}));
  }
  EXPECT_EQ(Read("f.bin"), (Bytes{'a', 'b', 0, 'X'}));
}

TEST_F(BufStreamTest, ErrorsOfReadingAndWriting) {
  Write("f.bin", Pattern(10));
  auto s = objects::BufStream::Open(Path("f.bin"), objects::stOpenRead, 4);
  ASSERT_TRUE(s);
  s->Write("x", 1);
  EXPECT_EQ(s->Status, objects::stError);
  EXPECT_EQ(s->ErrorInfo, dos::deAccessDenied);
  // The first error stays in Status, so without Reset the next check would still see the old one.
  s->Reset();
  s->Seek(8);
  // Two bytes are left at 8 and three are wanted. The 0xEE filling shows that a failed read zeroes
  // the whole target, including the part it could have filled.
  Bytes three(3, 0xEE);
  s->Read(three.data(), 3);
  EXPECT_EQ(s->Status, objects::stReadError);
  EXPECT_EQ(three, Bytes(3, 0));
  s->Reset();
  s->Seek(-1);
  EXPECT_EQ(s->Status, objects::stError);
  EXPECT_EQ(Read("f.bin"), Pattern(10));

  auto w = objects::BufStream::Open(Path("f.bin"), objects::stOpenWrite, 4);
  ASSERT_TRUE(w);
  (void)w->ReadU8();
  EXPECT_EQ(w->Status, objects::stError);
}

TEST_F(BufStreamTest, FileShrunkWhileOpenGivesAReadError) {
  Write("f.bin", Pattern(100));
  auto s = objects::BufStream::Open(Path("f.bin"), objects::stOpenRead, 16);
  ASSERT_TRUE(s);
  // The file shrinks after the stream has opened it. The read of bytes 20 to 69 lies within the
  // 100 bytes there were at opening, so a size remembered from then would not reveal the shortage.
  ASSERT_EQ(::truncate(Path("f.bin").c_str(), 10), 0);
  s->Seek(20);
  Bytes bytes(50, 0xEE);
  s->Read(bytes.data(), bytes.size());
  EXPECT_EQ(s->Status, objects::stReadError);
  EXPECT_EQ(bytes, Bytes(50, 0));
}

TEST_F(BufStreamTest, OpenFailures) {
  std::filesystem::create_directory(Path("adir"));
  // Opening a FIFO for reading normally waits for a writer, so the refusal has to come without
  // that wait or the test would hang.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    objects::StreamMode mode;
    int error;
  };
  // A missing file and a missing directory on the way to it give different errors, while a
  // directory and a FIFO are both refused as access denied.
  const Case cases[] = {
      {"missing", objects::stOpenRead, dos::deFileNotFound},
      {"missing", objects::stOpen, dos::deFileNotFound},
      {"no/file", objects::stCreate, dos::dePathNotFound},
      {"adir", objects::stOpenRead, dos::deAccessDenied},
      {"fifo", objects::stOpenRead, dos::deAccessDenied},
      {"fifo", objects::stCreate, dos::deAccessDenied},
  };
  for (const Case& c : cases) {
    // Starting from -1 exposes a failure that sets no error.
    int error = -1;
    EXPECT_FALSE(objects::BufStream::Open(Path(c.name), c.mode, 1024, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST_F(BufStreamTest, BufferComesFromTheHeap) {
  Write("f.bin", Pattern(10));
  // Under this budget a buffer of 32768 bytes is out of reach and one of 512 still fits, so the
  // same file fails to open and then opens.
  dos::HeapBudget budget(1000);
  int error = -1;
  EXPECT_FALSE(objects::BufStream::Open(Path("f.bin"), objects::stOpenRead, 32768, &error));
  EXPECT_EQ(error, dos::deNotEnoughMemory);
  EXPECT_TRUE(objects::BufStream::Open(Path("f.bin"), objects::stOpenRead, 512, &error));
}

}  // namespace
