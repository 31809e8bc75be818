// lha.exe against the real archives of the distribution, run the way the installer runs it:
// from the distribution directory, with "e /s1 /n2 /m1 ARCHIVE DIR NAME".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "DistTestUtil.h"

namespace {

using disttest::FindNoCase;
using disttest::List;
using disttest::ReadFile;
using disttest::RunProgram;
using disttest::RunResult;
using disttest::Scratch;

using disttest::distDir;
using disttest::lhaExe;
using disttest::stageDir;

enum : int {
  exOk = 0,
  exBadCommand = 1,
  exArchiveMissing = 2,
  exArchiverMissing = 3,
  exArchiverFailed = 4,
  exNameNotFound = 5,
  exWriteFailed = 6
};

// The host path in DOS form below the root "/" of drive C: "/tmp/x" gives "C:\tmp\x".
std::string DosForm(std::string host) {
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return "C:" + host;
}

RunResult Extract(const std::string& archive, const std::string& dir, const std::string& name,
                  const std::vector<std::string>& env = {}, const std::string& cwd = distDir) {
  return RunProgram(lhaExe, {"e", "/s1", "/n2", "/m1", archive, dir, name}, cwd, env);
}

// True when Dir holds no work directory of the archiver.
bool NoLeftovers(const std::string& dir) {
  for (const std::string& name : List(dir)) {
    if (name.rfind(".lha-", 0) == 0) return false;
  }
  return true;
}

// A test name from a case title: its letters and digits.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.Title; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

struct GoodCase {
  const char* Title;
  const char* Archive;
  const char* Name;
  std::vector<std::string> Expected;  // names in DIR afterwards, as the stage holds them
};

class LhaExtract : public ::testing::TestWithParam<GoodCase> {};

TEST_P(LhaExtract, PutsTheMatchingFilesIntoDir) {
  const GoodCase& c = GetParam();
  Scratch scratch;
  std::string dir = scratch.Path("PELLION/SUB");  // does not exist yet: lha.exe makes it
  RunResult r = Extract(c.Archive, DosForm(dir) + "\\", c.Name);
  EXPECT_EQ(r.ExitCode, exOk) << c.Title;
  EXPECT_EQ(r.Output, "") << c.Title;
  ASSERT_EQ(List(dir).size(), c.Expected.size()) << c.Title;
  // The staged files of the archive, in the directory named after it in capitals.
  std::string stem = std::string(c.Archive).substr(0, std::string(c.Archive).find('.'));
  for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string stage = stageDir + "/" + stem;
  for (const std::string& name : c.Expected) {
    std::string got = FindNoCase(dir, name);
    ASSERT_FALSE(got.empty()) << c.Title << ": " << name;
    EXPECT_EQ(ReadFile(got), ReadFile(FindNoCase(stage, name))) << c.Title << ": " << name;
  }
  EXPECT_TRUE(NoLeftovers(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LhaExtract,
    ::testing::Values(
        GoodCase{"one name", "INSTTP6.LZH", "PELLION.PAS", {"PELLION.PAS"}},
        GoodCase{"wildcard", "INSTTPP.LZH", "*.PAS", {"PELLION.PAS", "PELSTR.PAS"}},
        GoodCase{"every file", "INSTTPW.LZH", "*.*", {"PELCFG.INC", "PELLION.PAS", "PELSTR.PAS"}},
        GoodCase{"name in other letter case", "INSTTPU.LZH", "pelCFG.Inc", {"PELCFG.INC"}},
        GoodCase{"archive in other letter case", "insthlp.lzh", "PELLION.HLP", {"PELLION.HLP"}},
        GoodCase{"question mark", "INSTTP6.LZH", "PEL?TR.PAS", {"PELSTR.PAS"}}),
    CaseName<GoodCase>);

struct BadCase {
  const char* Title;
  std::vector<std::string> Args;  // DIR is written as "@"
  int Exit;
};

class LhaRefuse : public ::testing::TestWithParam<BadCase> {};

TEST_P(LhaRefuse, FailsWithItsExitCodeAndWritesNothing) {
  const BadCase& c = GetParam();
  Scratch scratch;
  std::string dir = scratch.Path("dest");
  std::vector<std::string> args = c.Args;
  for (std::string& a : args) {
    if (a == "@") a = DosForm(dir) + "\\";
  }
  RunResult r = RunProgram(lhaExe, args, distDir);
  EXPECT_EQ(r.ExitCode, c.Exit) << c.Title;
  EXPECT_EQ(r.Output, "") << c.Title;
  EXPECT_TRUE(List(dir).empty()) << c.Title;
  EXPECT_TRUE(List(scratch.Path()).size() <= 1) << c.Title;  // at most the empty DIR
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LhaRefuse,
    ::testing::Values(
        BadCase{"missing archive",
                {"e", "/s1", "/n2", "/m1", "INSTNONE.LZH", "@", "X"},
                exArchiveMissing},
        BadCase{
            "archive is a directory", {"e", "/s1", "/n2", "/m1", ".", "@", "X"}, exArchiveMissing},
        BadCase{"missing name",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "NONE.PAS"},
                exNameNotFound},
        BadCase{"one of two names missing",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "PELLION.PAS", "NONE.PAS"},
                exNameNotFound},
        BadCase{"name climbs out",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "..\\x"},
                exBadCommand},
        BadCase{"name is ..", {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", ".."}, exBadCommand},
        BadCase{"name with a host directory",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "../PELLION.PAS"},
                exBadCommand},
        BadCase{"absolute name",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "\\PELLION.PAS"},
                exBadCommand},
        BadCase{"name with a drive",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "C:X"},
                exBadCommand},
        BadCase{"no name", {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@"}, exBadCommand},
        BadCase{"other command", {"a", "INSTTP6.LZH", "@", "X"}, exBadCommand},
        BadCase{"no arguments", {}, exBadCommand}),
    CaseName<BadCase>);

TEST(Lha, ArchiverMissingIsReported) {
  Scratch scratch;
  RunResult r = Extract("INSTTP6.LZH", DosForm(scratch.Path("d")) + "\\", "PELLION.PAS",
                        {"PATH=/nonexistent"});
  EXPECT_EQ(r.ExitCode, exArchiverMissing);
  EXPECT_EQ(r.Output, "");
  EXPECT_TRUE(List(scratch.Path("d")).empty());
}

TEST(Lha, DamagedArchiveIsReported) {
  Scratch scratch;
  std::string whole = ReadFile(distDir + "/INSTTP6.LZH");
  disttest::WriteFile(scratch.Path("BROKEN.LZH"), whole.substr(0, whole.size() / 2));
  RunResult r = Extract("broken.lzh", DosForm(scratch.Path("d")) + "\\", "*.*", {}, scratch.Path());
  EXPECT_EQ(r.ExitCode, exArchiverFailed);
  EXPECT_TRUE(List(scratch.Path("d")).empty());
}

TEST(Lha, DirThatIsAFileIsAWriteFailure) {
  Scratch scratch;
  disttest::WriteFile(scratch.Path("taken"), "x");
  RunResult r = Extract("INSTTP6.LZH", DosForm(scratch.Path("taken/sub")) + "\\", "PELLION.PAS");
  EXPECT_EQ(r.ExitCode, exWriteFailed);
  EXPECT_EQ(ReadFile(scratch.Path("taken")), "x");
}

TEST(Lha, ReplacesAFileOfTheSameNameInAnyLetterCase) {
  Scratch scratch;
  std::string dir = scratch.Path("d");
  ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  disttest::WriteFile(dir + "/PELLION.PAS", "old");
  ASSERT_EQ(Extract("INSTTP6.LZH", DosForm(dir) + "\\", "pellion.pas").ExitCode, exOk);
  ASSERT_EQ(List(dir).size(), 1u);
  EXPECT_EQ(ReadFile(FindNoCase(dir, "pellion.pas")), ReadFile(stageDir + "/INSTTP6/PELLION.PAS"));
}

TEST(Lha, ProgramsBecomeExecutable) {
  Scratch scratch;
  std::string dir = scratch.Path("d");
  ASSERT_EQ(Extract("INSTALL.LZH", DosForm(dir) + "\\", "*.*").ExitCode, exOk);
  struct stat st;
  ASSERT_EQ(::stat(FindNoCase(dir, "readme.exe").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(::stat(FindNoCase(dir, "README.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IXUSR, 0u);
}

TEST(Lha, MappedDriveAndHostPathsWork) {
  Scratch scratch;
  std::string drive = "VELOMAR_DRIVE_X=" + scratch.Path();
  ASSERT_EQ(Extract("INSTTPH.LZH", "X:\\ZORVATH\\BIN\\", "PELLION.TPH", {drive}).ExitCode, exOk);
  EXPECT_FALSE(FindNoCase(scratch.Path("ZORVATH/BIN"), "PELLION.TPH").empty());
  ASSERT_EQ(Extract(distDir + "/INSTTPH.LZH", scratch.Path("host"), "PELLION.TPH").ExitCode, exOk);
  EXPECT_FALSE(FindNoCase(scratch.Path("host"), "PELLION.TPH").empty());
}

// A stored (method -lh0-) archive with level-0 headers, for stored names that jlha would not
// write: the archiver must keep every file inside DIR whatever its stored path says.
std::uint16_t Crc16(const std::string& data) {
  std::uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string archive;
  for (const auto& [name, data] : files) {
    std::string header = "-lh0-";
    PutLe(header, static_cast<std::uint32_t>(data.size()), 4);
    PutLe(header, static_cast<std::uint32_t>(data.size()), 4);
    PutLe(header, 0x5A210000, 4);  // 1 January 2025, midnight
    header.push_back(0x20);        // archive attribute
    header.push_back(0);           // header level 0
    header.push_back(static_cast<char>(name.size()));
    header += name;
    PutLe(header, Crc16(data), 2);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    archive.push_back(static_cast<char>(header.size()));
    archive.push_back(static_cast<char>(sum & 0xFF));
    archive += header + data;
  }
  archive.push_back(0);
  return archive;
}

TEST(Lha, StoredPathsStayInsideDir) {
  Scratch scratch;
  disttest::WriteFile(scratch.Path("HOSTILE.LZH"), StoredArchive({{"..\\..\\escape.txt", "up"},
                                                                  {"\\tmp\\velomar-abs.txt", "abs"},
                                                                  {"dir\\inner.txt", "in"}}));
  std::string dir = scratch.Path("a/b");
  RunResult r = Extract("HOSTILE.LZH", DosForm(dir) + "\\", "*.TXT", {}, scratch.Path());
  ASSERT_EQ(r.ExitCode, exOk) << r.Output;
  EXPECT_EQ(List(dir), (std::vector<std::string>{"escape.txt", "inner.txt", "velomar-abs.txt"}));
  EXPECT_EQ(ReadFile(dir + "/escape.txt"), "up");
  EXPECT_EQ(List(scratch.Path()), (std::vector<std::string>{"HOSTILE.LZH", "a"}));
  EXPECT_EQ(List(scratch.Path("a")), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(FindNoCase("/tmp", "velomar-abs.txt").empty());
}

}  // namespace
