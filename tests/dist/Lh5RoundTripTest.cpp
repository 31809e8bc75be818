// Archives of our own writer (the -lh5- compressor and the level-2 headers) read back by
// Debian's lhasa, by our lha.exe and, where it is installed, by jlha: every member comes back
// byte for byte, with its CRC checked by each reader, and the method is the one expected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "DistTestUtil.h"
#include "lha/ArchiveWriter.h"

namespace {

using disttest::FindNoCase;
using disttest::ReadFile;
using disttest::RunProgram;
using disttest::RunResult;
using disttest::Scratch;
using disttest::WriteFile;

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Random bytes of Period, over and over: a repeat lies Period bytes back.
std::string Repeated(std::size_t period) {
  const std::string block = RandomBytes(period, 7);
  std::string s;
  for (int i = 0; i < 6; ++i) s += block;
  return s;
}
// 8193 bytes: every repeat lies just past the window, so nothing matches and the member is
// stored. 8191 bytes: every repeat lies at the farthest distance a match may have.
std::string WindowAndOne() {
  return Repeated(8 * 1024 + 1);
}
std::string WindowLessOne() {
  return Repeated(8 * 1024 - 1);
}

std::string LongRuns() {
  std::string s;
  for (int i = 0; i < 40; ++i) s += std::string(1000 + 997 * i, static_cast<char>('A' + i % 7));
  return s + std::string(300000, '\0');
}

std::string Text() {
  static const char* words[] = {"the",  "archive", "member", "window", "match",  "length",
                                "code", "Huffman", "block",  "table",  "folder", "install"};
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < 200000) {
    s += words[rng() % 12];
    s += (rng() % 11 == 0) ? ".\r\n" : " ";
  }
  return s;
}

// Five megabytes shaped like a program: runs of instructions repeated from near and far back,
// tables of small numbers and stretches of noise.
std::string Binary() {
  std::mt19937 rng(11);
  std::string s = RandomBytes(4096, 5);
  while (s.size() < 5u * 1024 * 1024) {
    switch (rng() % 4) {
      case 0: {  // a copy from the last 8 KiB
        std::size_t len = 4 + rng() % 60, back = 1 + rng() % std::min<std::size_t>(8000, s.size());
        std::size_t from = s.size() - back;
        for (std::size_t i = 0; i < len; ++i) s.push_back(s[from + i]);
        break;
      }
      case 1:  // a table of 32-bit numbers
        for (int i = 0; i < 16; ++i) {
          std::uint32_t v = rng() % 4096;
          s.append(reinterpret_cast<const char*>(&v), 4);
        }
        break;
      case 2:
        s += RandomBytes(8 + rng() % 24, static_cast<unsigned>(s.size()));
        break;
      default:
        s.append(4 + rng() % 12, '\0');
    }
  }
  return s;
}

struct RoundTripCase {
  const char* Title;
  const char* Name;
  std::string (*Make)();
  const char* Method;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.Title;
}

// Writes Members (name, data) into Archive with the time 1 January 2025; the methods used.
std::string WriteArchive(const Scratch& scratch, const std::string& archive,
                         const std::vector<std::pair<std::string, std::string>>& members) {
  auto writer = lha::ArchiveWriter::Create(archive);
  EXPECT_TRUE(writer);
  if (!writer) return "";
  for (const auto& [name, data] : members) {
    const std::string path = scratch.Path("in-" + name);
    WriteFile(path, data);
    int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    EXPECT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(writer->Add(name, fd, data.size(), st.st_mtime, 1735689600),
              lha::ArchiveWriter::Result::Ok)
        << name;
    ::close(fd);
  }
  EXPECT_TRUE(writer->Finish());
  return writer->Methods();
}

class Lh5RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Lh5RoundTrip, EveryReaderGetsTheBytesBack) {
  const RoundTripCase& c = GetParam();
  const std::string data = c.Make();
  Scratch scratch;
  const std::string archive = scratch.Path("TEST.LZH");
  EXPECT_EQ(WriteArchive(scratch, archive, {{c.Name, data}}), c.Method);
  if (std::string(c.Method) == "lh5") {
    EXPECT_LT(ReadFile(archive).size(), data.size());
  }

  // The same input gives the same bytes.
  const std::string again = scratch.Path("AGAIN.LZH");
  WriteArchive(scratch, again, {{c.Name, data}});
  EXPECT_EQ(ReadFile(again), ReadFile(archive));

  ::mkdir(scratch.Path("lhasa").c_str(), 0755);
  RunResult r = RunProgram(VELOMAR_LHASA, {"-xq", archive}, scratch.Path("lhasa"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(ReadFile(FindNoCase(scratch.Path("lhasa"), c.Name)) == data) << "lhasa";

  ::mkdir(scratch.Path("ours").c_str(), 0755);
  r = RunProgram(disttest::lhaExe,
                 {"e", "/s1", "/n2", "/m1", archive, scratch.Path("ours") + "/", c.Name},
                 scratch.Path());
  ASSERT_EQ(r.ExitCode, disttest::exOk) << r.Output;
  EXPECT_TRUE(ReadFile(FindNoCase(scratch.Path("ours"), c.Name)) == data) << "lha.exe";

#ifdef VELOMAR_JLHA
  ::mkdir(scratch.Path("jlha").c_str(), 0755);
  r = RunProgram(VELOMAR_JLHA, {"x", archive}, scratch.Path("jlha"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(ReadFile(FindNoCase(scratch.Path("jlha"), c.Name)) == data) << "jlha";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lh5RoundTrip,
    ::testing::Values(
        RoundTripCase{"empty", "EMPTY.DAT", [] { return std::string(); }, "lh0"},
        RoundTripCase{"one byte", "ONE.DAT", [] { return std::string("x"); }, "lh0"},
        RoundTripCase{"window and one repeated", "WINDOW.DAT", WindowAndOne, "lh0"},
        RoundTripCase{"window less one repeated", "WINDOW1.DAT", WindowLessOne, "lh5"},
        RoundTripCase{"window and one of one byte", "SAME.DAT",
                      [] { return std::string(8 * 1024 + 1, 'z'); }, "lh5"},
        RoundTripCase{"random", "RANDOM.DAT", [] { return RandomBytes(300000, 1); }, "lh0"},
        RoundTripCase{"long runs", "RUNS.DAT", LongRuns, "lh5"},
        // Blocks of a single code: every match of the longest length, one byte back.
        RoundTripCase{"one byte over several blocks", "ZEROS.DAT",
                      [] { return std::string(6u << 20, '\0'); }, "lh5"},
        RoundTripCase{"text", "TEXT.TXT", Text, "lh5"},
        RoundTripCase{"five megabyte binary", "BINARY.EXE", Binary, "lh5"}),
    disttest::CaseName<RoundTripCase>);

// Several members in one archive, each with its own method, all read back.
TEST(Lh5Archive, MembersOfBothMethodsReadBackTogether) {
  Scratch scratch;
  const std::string archive = scratch.Path("MIXED.LZH");
  const std::string text = Text(), noise = RandomBytes(5000, 9);
  EXPECT_EQ(WriteArchive(scratch, archive, {{"A.TXT", text}, {"B.DAT", noise}, {"C.TXT", "hi"}}),
            "lh5lh0lh0");
  ::mkdir(scratch.Path("out").c_str(), 0755);
  RunResult r = RunProgram(VELOMAR_LHASA, {"-xq", archive}, scratch.Path("out"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(ReadFile(FindNoCase(scratch.Path("out"), "A.TXT")) == text);
  EXPECT_TRUE(ReadFile(FindNoCase(scratch.Path("out"), "B.DAT")) == noise);
  EXPECT_EQ(ReadFile(FindNoCase(scratch.Path("out"), "C.TXT")), "hi");
  // lhasa lists the names as stored, the DOS names, and the time given.
  r = RunProgram(VELOMAR_LHASA, {"-v", archive}, scratch.Path());
  EXPECT_NE(r.Output.find("-lh5-"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("2025"), std::string::npos) << r.Output;
}

}  // namespace
