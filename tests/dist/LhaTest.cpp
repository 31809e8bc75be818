// lha.exe against the real archives of the distribution and small hand-made ones (hostile
// member names, damaged members), run the way the installer runs it: from the distribution
// directory, with "e /s1 /n2 /m1 ARCHIVE DIR NAME".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "DistTestUtil.h"
#include "LzhWriter.h"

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

using disttest::exArchiveMissing;
using disttest::exBadCommand;
using disttest::exDamagedArchive;
using disttest::exNameNotFound;
using disttest::exOk;
using disttest::exWriteFailed;

// The host path in DOS form below the root "/" of drive C: "/tmp/x" gives "C:\tmp\x".
std::string DosForm(std::string host) {
  // The path arrives by value, so the caller's copy keeps its slashes. Only the separators change
  // and nothing is added at the end, which is why callers append the trailing backslash themselves
  // when they want DIR to be written as a DOS directory.
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return "C:" + host;
}

// A relative archive name is looked up from cwd. The default suits the archives of the
// distribution; a test that writes its own archive passes its scratch directory instead. The
// directory and name reach the archiver unchanged, with no shell in between to split or expand
// them.
RunResult Extract(const std::string& archive, const std::string& dir, const std::string& name,
                  const std::vector<std::string>& env = {}, const std::string& cwd = distDir) {
  return RunProgram(lhaExe, {"e", "/s1", "/n2", "/m1", archive, dir, name}, cwd, env);
}

// True when Dir holds no work directory of the archiver.
bool NoLeftovers(const std::string& dir) {
  for (const std::string& name : List(dir)) {
    // With a start position of 0, rfind can match only at the front of the name, so this is a
    // prefix test: ".lha-1" counts as a leftover and "x.lha-1" does not.
    if (name.rfind(".lha-", 0) == 0) return false;
  }
  return true;
}

struct GoodCase {
  const char* Title;
  const char* Archive;
  const char* Name;
  std::vector<std::string> Expected;  // names in DIR afterwards, as the stage holds them
};

// GoogleTest finds this overload by the type of the parameter and uses it in its messages, so a
// failing case is shown by its title rather than as a dump of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaExtract : public ::testing::TestWithParam<GoodCase> {};

TEST_P(LhaExtract, PutsTheMatchingFilesIntoDir) {
  const GoodCase& c = GetParam();
  Scratch scratch;
  std::string dir = scratch.Path("PELLION/SUB");  // does not exist yet: lha.exe makes it
  RunResult r = Extract(c.Archive, DosForm(dir) + "\\", c.Name);
  EXPECT_EQ(r.ExitCode, exOk) << c.Title;
  EXPECT_EQ(r.Output, "") << c.Title;
  // Comparing the counts first means an extra file in DIR fails the test, which the loop below
  // could not notice because it looks up expected names only.
  ASSERT_EQ(List(dir).size(), c.Expected.size()) << c.Title;
  // The staged files of the archive, in the directory named after it in capitals.
  std::string stem = std::string(c.Archive).substr(0, std::string(c.Archive).find('.'));
  // The archive may be named in lower case while the stage directory is in capitals: "insthlp.lzh"
  // gives the stem "insthlp" and then "INSTHLP". The cast to unsigned char is needed because
  // toupper is undefined for negative char values.
  for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string stage = stageDir + "/" + stem;
  for (const std::string& name : c.Expected) {
    // The archiver may write a name in another letter case than the stage holds, so both sides are
    // looked up without regard to case.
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
    disttest::CaseName<GoodCase>);

struct BadCase {
  const char* Title;
  std::vector<std::string> Args;  // DIR is written as "@"
  int Exit;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaRefuse : public ::testing::TestWithParam<BadCase> {};

TEST_P(LhaRefuse, FailsWithItsExitCodeAndWritesNothing) {
  const BadCase& c = GetParam();
  Scratch scratch;
  std::string dir = scratch.Path("dest");
  std::vector<std::string> args = c.Args;
  // The scratch directory gets a random name at run time, so the table cannot contain it. An
  // argument is replaced only when it is exactly "@".
  for (std::string& a : args) {
    if (a == "@") a = DosForm(dir) + "\\";
  }
  RunResult r = RunProgram(lhaExe, args, distDir);
  EXPECT_EQ(r.ExitCode, c.Exit) << c.Title;
  EXPECT_EQ(r.Output, "") << c.Title;
  // List is also empty for a directory that does not exist, so this holds whether or not the
  // archiver made DIR before it refused.
  EXPECT_TRUE(List(dir).empty()) << c.Title;
  EXPECT_TRUE(List(scratch.Path()).size() <= 1) << c.Title;  // at most the empty DIR
}

// A name that is well formed but absent ends with exNameNotFound; one with a separator, a drive, a
// control byte or ".." counts as a bad command. In the case of one name missing out of two,
// PELLION.PAS is in the archive and still must not appear in DIR, so the archiver has to match
// both names before it puts a file in place.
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
        BadCase{"name with a control byte",
                {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@", "PEL\tION.PAS"},
                exBadCommand},
        BadCase{"no name", {"e", "/s1", "/n2", "/m1", "INSTTP6.LZH", "@"}, exBadCommand},
        BadCase{"other command", {"a", "INSTTP6.LZH", "@", "X"}, exBadCommand},
        BadCase{"no arguments", {}, exBadCommand}),
    disttest::CaseName<BadCase>);

TEST(Lha, NeedsNoArchiverProgram) {
  Scratch scratch;
  std::string dir = scratch.Path("d");
  // RunProgram starts the archiver with execv, which does not search PATH, so lha.exe itself still
  // runs. A helper program it tried to start by name through PATH would not be found.
  RunResult r = Extract("INSTTP6.LZH", DosForm(dir) + "\\", "PELLION.PAS", {"PATH=/nonexistent"});
  EXPECT_EQ(r.ExitCode, exOk);
  EXPECT_EQ(r.Output, "");
  EXPECT_EQ(ReadFile(FindNoCase(dir, "PELLION.PAS")), ReadFile(stageDir + "/INSTTP6/PELLION.PAS"));
}

struct DamagedCase {
  const char* Title;
  std::string Archive;  // the bytes of the archive
  const char* Name;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaDamaged : public ::testing::TestWithParam<DamagedCase> {};

// A damaged archive fails, and the file it would have replaced stays as it was.
TEST_P(LhaDamaged, FailsAndKeepsTheOldFile) {
  const DamagedCase& c = GetParam();
  Scratch scratch;
  disttest::WriteFile(scratch.Path("BROKEN.LZH"), c.Archive);
  std::string dir = scratch.Path("d");
  ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  // The old file has the name of a member, so an archiver that replaced it before checking the new
  // data would be caught by the content check below.
  disttest::WriteFile(dir + "/PELLION.PAS", "old");
  // The archive was written as BROKEN.LZH and is asked for in lower case, so the exit code also
  // depends on its being found in another letter case; otherwise it would be exArchiveMissing.
  RunResult r = Extract("broken.lzh", DosForm(dir) + "\\", c.Name, {}, scratch.Path());
  EXPECT_EQ(r.ExitCode, exDamagedArchive) << c.Title;
  // DIR must list exactly the old file. This rules out a temporary file left behind, and also
  // other members that were extracted before the damage was reached.
  EXPECT_EQ(List(dir), (std::vector<std::string>{"PELLION.PAS"})) << c.Title;
  EXPECT_EQ(ReadFile(dir + "/PELLION.PAS"), "old") << c.Title;
}

// Called while the parameter list is built, before the tests run. ReadFile gives an empty string
// for a file it cannot open, and substr from position 0 accepts that without throwing.
std::string WholeArchive() {
  return ReadFile(distDir + "/INSTTP6.LZH");
}

// The half archive is asked for "*.*" because a single named member might lie whole before the
// cut. The cut cases lose bytes, while the two CRC cases keep the member's full length and show
// their damage only when the checksum is compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, LhaDamaged,
    ::testing::Values(
        DamagedCase{"cut in half", WholeArchive().substr(0, WholeArchive().size() / 2), "*.*"},
        DamagedCase{"cut in the last header", WholeArchive().substr(0, 10), "PELLION.PAS"},
        DamagedCase{"bad CRC",
                    disttest::StoredArchive({{"PELLION.PAS", "program text\r\n", 0, true}}),
                    "PELLION.PAS"},
        DamagedCase{"bad CRC at level 2",
                    disttest::StoredArchive({{"PELLION.PAS", "program text\r\n", 2, true}}),
                    "*.PAS"},
        DamagedCase{"data cut short",
                    disttest::StoredArchive({{"PELLION.PAS", "program text\r\n"}}).substr(0, 40),
                    "PELLION.PAS"}),
    disttest::CaseName<DamagedCase>);

// Only the members asked for are decompressed: a damaged member that is not asked for does
// not stop the others.
TEST(Lha, DecompressesOnlyTheMembersAskedFor) {
  Scratch scratch;
  // The damaged member comes first, so the archiver has to pass over its data to reach GOOD.TXT.
  // It must do so without checking that data, or the run would end with exDamagedArchive.
  disttest::WriteFile(scratch.Path("MIXED.LZH"),
                      disttest::StoredArchive({{"BAD.TXT", "bad", 0, true}, {"GOOD.TXT", "good"}}));
  std::string dir = scratch.Path("d");
  RunResult r = Extract("MIXED.LZH", DosForm(dir) + "\\", "GOOD.TXT", {}, scratch.Path());
  EXPECT_EQ(r.ExitCode, exOk);
  EXPECT_EQ(ReadFile(FindNoCase(dir, "GOOD.TXT")), "good");
  EXPECT_EQ(List(dir).size(), 1u);
}

TEST(Lha, DirThatIsAFileIsAWriteFailure) {
  Scratch scratch;
  disttest::WriteFile(scratch.Path("taken"), "x");
  // A directory cannot be made below a regular file, so creating "taken/sub" fails whatever the
  // user's permissions are. The archive and the name are good, which leaves DIR as the sole cause
  // of the exit code.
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
  // On a file system that tells letter cases apart, writing "pellion.pas" beside "PELLION.PAS"
  // would leave two entries. One entry with the new content means that the old file was really
  // replaced.
  ASSERT_EQ(List(dir).size(), 1u);
  EXPECT_EQ(ReadFile(FindNoCase(dir, "pellion.pas")), ReadFile(stageDir + "/INSTTP6/PELLION.PAS"));
}

TEST(Lha, ProgramsBecomeExecutable) {
  Scratch scratch;
  std::string dir = scratch.Path("d");
  ASSERT_EQ(Extract("INSTALL.LZH", DosForm(dir) + "\\", "*.*").ExitCode, exOk);
  struct stat st;
  // FindNoCase gives an empty path for a missing file and stat fails on it, so the assertion stops
  // the test before st is read unset.
  ASSERT_EQ(::stat(FindNoCase(dir, "readme.exe").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  // The text file comes from the same run, so the execute bit has to be decided file by file and
  // not for the whole archive.
  ASSERT_EQ(::stat(FindNoCase(dir, "README.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IXUSR, 0u);
}

TEST(Lha, MappedDriveAndHostPathsWork) {
  Scratch scratch;
  // The variable maps drive X: to the scratch directory, so "X:\ZORVATH\BIN\" becomes ZORVATH/BIN
  // below it. The lookup spells these directories in capitals, so they must be made in the letter
  // case they were given in.
  std::string drive = "VELOMAR_DRIVE_X=" + scratch.Path();
  ASSERT_EQ(Extract("INSTTPH.LZH", "X:\\ZORVATH\\BIN\\", "PELLION.TPH", {drive}).ExitCode, exOk);
  EXPECT_FALSE(FindNoCase(scratch.Path("ZORVATH/BIN"), "PELLION.TPH").empty());
  // Here both the archive and DIR are plain host paths with forward slashes, and DIR has no
  // separator at its end.
  ASSERT_EQ(Extract(distDir + "/INSTTPH.LZH", scratch.Path("host"), "PELLION.TPH").ExitCode, exOk);
  EXPECT_FALSE(FindNoCase(scratch.Path("host"), "PELLION.TPH").empty());
}

// Every entry below Dir, as paths relative to it, sorted.
std::vector<std::string> Tree(const std::string& dir) {
  std::vector<std::string> all;
  for (const std::string& name : List(dir)) {
    all.push_back(name);
    if (disttest::IsDir(dir + "/" + name)) {
      // The recursion puts the contents of a directory right after the directory itself: a file
      // a/b/good.pas gives "a", "a/b", "a/b/good.pas".
      for (const std::string& inner : Tree(dir + "/" + name)) all.push_back(name + "/" + inner);
    }
  }
  return all;
}

struct HostileCase {
  const char* Title;
  std::string Stored;  // the member's stored name, raw
  // Level 0 keeps the name in the basic header and level 2 in an extended one, so the same hostile
  // name reaches the archiver by two ways.
  int Level;
  const char* Pattern;  // matches the member's file name and "GOOD.PAS"
  const char* Alone;    // matches the member's file name only
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.Title;
}

class LhaHostile : public ::testing::TestWithParam<HostileCase> {};

// A member whose stored name is not a plain file name is never written, neither where its
// name points nor inside DIR; a wildcard that would take it takes the other members only.
TEST_P(LhaHostile, MemberIsNeverWritten) {
  const HostileCase& c = GetParam();
  Scratch scratch;
  disttest::WriteFile(scratch.Path("HOSTILE.LZH"),
                      disttest::StoredArchive({{c.Stored, "evil", c.Level}, {"GOOD.PAS", "good"}}));
  // DIR lies two levels down so that an escape stays visible: from a/b, "..\..\EVIL.PAS" leads to
  // the scratch directory itself, where Tree would list it.
  std::string dir = scratch.Path("a/b");
  RunResult r = Extract("HOSTILE.LZH", DosForm(dir) + "\\", c.Pattern, {}, scratch.Path());
  EXPECT_EQ(r.ExitCode, exOk) << c.Title;
  // The whole scratch directory is compared, not just DIR. The names sort by byte value, so the
  // capitals of HOSTILE.LZH come before "a". GOOD.PAS is expected in lower case.
  EXPECT_EQ(Tree(scratch.Path()),
            (std::vector<std::string>{"HOSTILE.LZH", "a", "a/b", "a/b/good.pas"}))
      << c.Title;
  EXPECT_EQ(ReadFile(dir + "/good.pas"), "good") << c.Title;

  // A second directory is needed because the first run has already made a/b. Here the pattern fits
  // the hostile member alone, so nothing may match, and the tree must not even contain an empty
  // DIR.
  Scratch alone;
  disttest::WriteFile(alone.Path("HOSTILE.LZH"), ReadFile(scratch.Path("HOSTILE.LZH")));
  r = Extract("HOSTILE.LZH", DosForm(alone.Path("a/b")) + "\\", c.Alone, {}, alone.Path());
  EXPECT_EQ(r.ExitCode, exNameNotFound) << c.Title;
  EXPECT_EQ(Tree(alone.Path()), (std::vector<std::string>{"HOSTILE.LZH"})) << c.Title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LhaHostile,
    ::testing::Values(
        HostileCase{"climbs out", "..\\..\\EVIL.PAS", 0, "*.PAS", "EVIL.PAS"},
        HostileCase{"climbs out at level 2", "..\\..\\EVIL.PAS", 2, "*.PAS", "EVIL.PAS"},
        HostileCase{"DOS directory", "SUB\\X.PAS", 0, "*.PAS", "X.PAS"},
        HostileCase{"wildcard across a separator", "SUB\\X.PAS", 0, "*", "SUB*"},
        HostileCase{"host directory", "sub/x.pas", 0, "*.PAS", "X.PAS"},
        HostileCase{"host directory at level 2", "sub/x.pas", 2, "*.PAS", "SUB?X.PAS"},
        HostileCase{"absolute", "\\ABS.PAS", 0, "*.PAS", "ABS.PAS"},
        HostileCase{"drive", "C:X", 0, "*", "C?X"},
        HostileCase{"control byte", std::string("A\x01.PAS"), 0, "*.PAS", "A?.PAS"},
        HostileCase{"dot", ".", 0, "*", "?"}, HostileCase{"dot dot", "..", 0, "*", "??"}),
    disttest::CaseName<HostileCase>);

TEST(Lha, BlanksInDirAndNameAreOneArgumentEach) {
  Scratch scratch;
  disttest::WriteFile(scratch.Path("BLANKS.LZH"),
                      disttest::StoredArchive({{"MY FILE.PAS", "mine"}}));
  // Neither directory exists yet and both names contain a blank. RunProgram passes the arguments
  // as separate strings, so a split at a blank could come only from the archiver, and the file
  // would then be missing from this path.
  std::string dir = scratch.Path("MY DIR/PEL LION");
  RunResult r = Extract("BLANKS.LZH", DosForm(dir) + "\\", "my file.pas", {}, scratch.Path());
  EXPECT_EQ(r.ExitCode, exOk);
  EXPECT_EQ(ReadFile(FindNoCase(dir, "MY FILE.PAS")), "mine");
}

}  // namespace
