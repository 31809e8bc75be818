// The installer's directory checks on a real directory tree: drive C: is mapped to a fresh
// temporary directory, so DOS paths and host paths name the same places.
#include "installer/InstallPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../dos/TempDir.h"
#include "../tv/ControlsFixture.h"
#include "dos/AccessFault.h"
#include "dos/Drives.h"
#include "dos/HostNames.h"

using namespace installer;

namespace {

namespace fs = std::filesystem;

// Drive C: mapped to a temporary directory, which is also the current directory.
class DriveC {
 public:
  DriveC() {
    EXPECT_TRUE(dos::SetDriveRoot('C', dir.Path()));
    fs::current_path(dir.Path());
  }
  [[nodiscard]] std::string Host(std::string_view rel) const { return dir.Path(rel); }
  // Every directory and file below the root, as relative paths ("A/B", "FILE").
  [[nodiscard]] std::set<std::string> Tree() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      names.insert(fs::relative(e.path(), dir.Path()).string());
    return names;
  }
  dostest::TempDir dir;
};

struct MakeCase {
  const char* name;
  const char* path;  // "@" stands for the host path of the temporary root
  bool result;
  std::set<std::string> tree;  // what is there afterwards (besides the fixture's EXISTING and FILE)
};

void PrintTo(const MakeCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Expand(std::string_view path, const DriveC& c) {
  std::string s(path);
  if (!s.empty() && s[0] == '@') s = c.dir.Path() + s.substr(1);
  return s;
}

class MakePathTest : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakePathTest, MakesTheMissingLevels) {
  const MakeCase& c = GetParam();
  DriveC drive;
  drive.dir.MakeDir("EXISTING");
  drive.dir.Write("FILE", "x");
  EXPECT_EQ(MakePath(Expand(c.path, drive)), c.result) << c.path;
  std::set<std::string> want = c.tree;
  want.insert("EXISTING");
  want.insert("FILE");
  EXPECT_EQ(drive.Tree(), want);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MakePathTest,
    ::testing::Values(
        MakeCase{"OneNewLevel", "C:\\ZORVATH", true, {"ZORVATH"}},
        MakeCase{"SeveralNewLevels",
                 "C:\\ZORVATH\\PELLION\\LIB\\TP6",
                 true,
                 {"ZORVATH", "ZORVATH/PELLION", "ZORVATH/PELLION/LIB", "ZORVATH/PELLION/LIB/TP6"}},
        MakeCase{"BelowAnExistingLevelInAnyCase", "c:\\existing\\New", true, {"EXISTING/New"}},
        MakeCase{"AlreadyThere", "C:\\EXISTING", true, {}},
        MakeCase{"ForwardSlashes", "C:/A/B", true, {"A", "A/B"}},
        MakeCase{"RootedOnTheCurrentDrive", "\\A\\B", true, {"A", "A/B"}},
        MakeCase{"Relative", "A\\B", true, {"A", "A/B"}},
        MakeCase{"HostPath", "@/opt/zorvath", true, {"opt", "opt/zorvath"}},
        MakeCase{"HiddenHostLevel", "@/.config/zorvath", true, {".config", ".config/zorvath"}},
        MakeCase{"DriveRoot", "C:\\", false, {}}, MakeCase{"DriveAlone", "C:", false, {}},
        MakeCase{"HostRoot", "/", false, {}}, MakeCase{"Empty", "", false, {}},
        MakeCase{"FileInTheWay", "C:\\FILE\\SUB", false, {}},
        MakeCase{"FileAsTheLastLevel", "C:\\FILE", false, {}},
        MakeCase{"WildcardMatchingADirectory", "C:\\EXIST*", false, {}},
        MakeCase{"WildcardBelowNewLevels", "C:\\A\\B?", false, {}},
        MakeCase{"DoubleSeparator", "C:\\A\\\\B", false, {}},
        MakeCase{"TrailingSeparator", "C:\\A\\", false, {}}),
    [](const ::testing::TestParamInfo<MakeCase>& p) { return std::string(p.param.name); });

// A level that cannot be made, deep in the path: the levels this call made go again, newest
// first, and every directory that was there before stays, empty or not.
TEST(MakePathUndo, RemovesExactlyTheLevelsItMade) {
  struct Case {
    const char* name;
    std::vector<const char*> before;  // directories there before the call
    const char* path;
    const char* refused;  // the level whose making fails
  };
  const Case cases[] = {
      {"AllNew", {}, "C:\\A\\B\\C\\D", "A/B/C"},
      {"BelowAnEmptyMountPoint", {"MNT"}, "C:\\MNT\\A\\B", "MNT/A/B"},
      {"EmptyLevelsInBetween", {"A/B"}, "C:\\A\\B\\C\\D\\E", "A/B/C/D/E"},
      {"TheFirstNewLevel", {"A"}, "C:\\A\\B\\C", "A/B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveC drive;
    for (const char* d : c.before) drive.dir.MakeDir(d);
    std::set<std::string> before = drive.Tree();
    {
      dos::AccessFault fault(drive.Host(c.refused), dos::Access::Write);
      EXPECT_FALSE(MakePath(c.path));
    }
    EXPECT_EQ(drive.Tree(), before);
  }
}

TEST(MakePathUndo, ADirectoryFilledMeanwhileStays) {
  // Undo removes only empty directories: one that holds a file now is kept.
  DriveC drive;
  drive.dir.MakeDir("A");
  dos::AccessFault fault(drive.Host("A/B"), dos::Access::Write);
  EXPECT_FALSE(MakePath("C:\\A\\B"));
  EXPECT_TRUE(fs::is_directory(drive.Host("A")));
}

TEST(PathExists, FindsFilesAndDirectoriesByName) {
  DriveC drive;
  drive.dir.MakeDir("ZORVATH/PELLION");
  drive.dir.Write("FILE", "x");
  const std::string longDir(70, 'L');
  drive.dir.MakeDir(longDir + "/ABCDE");
  struct Case {
    std::string path;
    bool found;
  };
  const Case cases[] = {
      {"C:\\ZORVATH", true},
      {"c:\\zorvath\\pellion", true},
      {"C:/ZORVATH/PELLION", true},
      {drive.Host("ZORVATH"), true},
      {"C:\\FILE", true},
      {"C:\\ZORV*", true},
      {"C:\\MISSING", false},
      {"C:\\MISSING\\ZORVATH", false},
      {"C:\\", false},
      {"C:", false},
      {"/", false},
      {"", false},
      // The whole path is searched for, also beyond 79 characters ("C:\", 70 L's, "\ABCDE").
      {"C:\\" + longDir + "\\ABCDE", true},
      {"C:\\" + longDir + "\\ABCDEXYZ", false},
      {"C:\\" + longDir + "\\ABCDX", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PathExists(c.path), c.found) << c.path;
}

TEST(DropTrailingSeparator, DropsOneOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\ZORVATH\\", "C:\\ZORVATH"},
      {"C:\\ZORVATH\\\\", "C:\\ZORVATH\\"},
      {"/opt/zorvath/", "/opt/zorvath"},
      {"C:\\ZORVATH", "C:\\ZORVATH"},
      {"\\", ""},
      {"", ""},
  };
  for (auto [in, out] : cases) {
    std::string s = in;
    DropTrailingSeparator(s);
    EXPECT_EQ(s, out) << in;
  }
}

// CheckPaths with the program's error boxes on the headless screen.
class CheckPathsTest : public tv::testing::AppTest {
 protected:
  void SetUp() override { Start(); }
  // Answers the next error box with Enter, keeping its rows 9 to 18 first.
  void AnswerBox() {
    driver->PushCall([this] {
      box.clear();
      for (int y = 9; y <= 18; ++y) box.push_back(driver->Text(y).substr(20, 39));
    });
    driver->PushKey(tv::kbEnter);
  }
  [[nodiscard]] std::string BoxText() const {
    std::string all;
    for (const std::string& row : box) all += row + "|";
    return all;
  }
  DriveC drive;
  std::vector<std::string> box;
};

TEST_F(CheckPathsTest, MakesTheDestinationAndThenTheBase) {
  std::string base = "C:\\ZORVATH\\";
  std::string dest = "c:\\zorvath\\pellion\\";
  EXPECT_TRUE(CheckPaths(*app, base, dest));
  EXPECT_EQ(base, "C:\\ZORVATH");
  EXPECT_EQ(dest, "c:\\zorvath\\pellion");
  EXPECT_EQ(drive.Tree(), (std::set<std::string>{"zorvath", "zorvath/pellion"}));
  EXPECT_TRUE(box.empty()) << "no box";
}

TEST_F(CheckPathsTest, OnlyOneTrailingBackslashIsDropped) {
  std::string base = "C:\\ZORVATH";
  std::string dest = "C:\\ZORVATH\\PELLION\\\\";
  AnswerBox();
  EXPECT_FALSE(CheckPaths(*app, base, dest));
  EXPECT_EQ(dest, "C:\\ZORVATH\\PELLION\\");
  EXPECT_TRUE(drive.Tree().empty()) << "the levels made are gone again";
  EXPECT_NE(BoxText().find("destination path is invalid"), std::string::npos) << BoxText();
}

TEST_F(CheckPathsTest, AnInvalidDestinationIsShownAtTheGivenBounds) {
  std::string base = "C:\\ZORVATH";
  std::string dest = "C:\\";
  AnswerBox();
  EXPECT_FALSE(CheckPaths(*app, base, dest));
  EXPECT_TRUE(drive.Tree().empty()) << "the base directory is not made either";
  ASSERT_EQ(box.size(), 10u);
  // The box covers columns 20 to 58 and rows 9 to 18, with the error title.
  EXPECT_EQ(box[0][0], '\xC9') << BoxText();
  EXPECT_NE(box[0].find(" Error "), std::string::npos) << BoxText();
  EXPECT_EQ(box[9][38], '\xBC') << BoxText();
  // The text from column 3 of the box on, broken between words.
  EXPECT_EQ(box[2].substr(3, 34), "The destination path is invalid.  ") << BoxText();
  EXPECT_EQ(box[3].substr(3, 34), "Please try again.                 ") << BoxText();
}

TEST_F(CheckPathsTest, AnInvalidBaseKeepsTheDestinationMade) {
  std::string base = "C:";
  std::string dest = "C:\\PELLION";
  AnswerBox();
  EXPECT_FALSE(CheckPaths(*app, base, dest));
  EXPECT_EQ(drive.Tree(), (std::set<std::string>{"PELLION"}));
  ASSERT_EQ(box.size(), 10u);
  EXPECT_EQ(box[2].substr(3, 34), "The base directory is invalid.    ") << BoxText();
  EXPECT_EQ(box[3].substr(3, 34), "Please try again.                 ") << BoxText();
}

TEST_F(CheckPathsTest, PathsLongerThan79CharactersWorkOnEveryRun) {
  // A destination of 118 characters, made and then found again; and a long base with the
  // destination below it, which has the base made by the time the base is checked.
  const std::string level(51, 'L');
  const std::string longDest = "C:\\" + level + "\\" + level + "\\PELLION\\LIB";
  ASSERT_EQ(longDest.size(), 118u);
  for (int run = 1; run <= 2; ++run) {
    std::string base = "C:\\ZORVATH";
    std::string dest = longDest;
    EXPECT_TRUE(CheckPaths(*app, base, dest)) << "run " << run << ": " << BoxText();
  }
  const std::string longBase = "C:\\" + level + "\\" + level;
  for (int run = 1; run <= 2; ++run) {
    std::string base = longBase;
    std::string dest = longBase + "\\PELLION";
    EXPECT_TRUE(CheckPaths(*app, base, dest)) << "run " << run << ": " << BoxText();
  }
  EXPECT_TRUE(box.empty()) << BoxText();
  EXPECT_TRUE(fs::is_directory(drive.Host(level + "/" + level + "/PELLION/LIB")));
}

// A name typed with letters beyond ASCII (code page 437 on the screen) names the host's
// directory of those letters; where the host cannot take them, the path is refused.
TEST_F(CheckPathsTest, NamesBeyondAsciiCrossAsCharacters) {
  const dos::NameCoding before = dos::HostNameCoding();
  dos::SetHostNameCoding(dos::NameCoding::Utf8);
  drive.dir.MakeDir(
      "\xC3\x9C"
      "BER");  // ÜBER, in UTF-8
  std::string base =
      "C:\\\x9A"
      "BER";
  std::string dest =
      "C:\\\x9A"
      "BER\\PELLION";
  EXPECT_TRUE(CheckPaths(*app, base, dest)) << BoxText();
  EXPECT_EQ(drive.Tree(), (std::set<std::string>{"\xC3\x9C"
                                                 "BER",
                                                 "\xC3\x9C"
                                                 "BER/PELLION"}));

  dos::SetHostNameCoding(dos::NameCoding::Ascii);
  base = "C:\\ZORVATH";
  dest =
      "C:\\\x9A"
      "NEU";
  AnswerBox();
  EXPECT_FALSE(CheckPaths(*app, base, dest));
  EXPECT_NE(BoxText().find("destination path is invalid"), std::string::npos) << BoxText();
  EXPECT_EQ(drive.Tree().size(), 2u) << "nothing made";
  dos::SetHostNameCoding(before);
}

TEST_F(CheckPathsTest, HostPathsWorkAsDosPathsDo) {
  std::string base = drive.Host("opt/zorvath/");
  std::string dest = drive.Host("opt/zorvath/pellion");
  EXPECT_TRUE(CheckPaths(*app, base, dest));
  EXPECT_EQ(drive.Tree(), (std::set<std::string>{"opt", "opt/zorvath", "opt/zorvath/pellion"}));
}

}  // namespace
