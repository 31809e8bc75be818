// The installation script of the sample distribution, run by the progress dialog with the
// real lha.exe on a copy of <build>/dist: every file lands where the script says, byte for
// byte.
#include <strings.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "InstallerFixture.h"
#include "dos/AccessFault.h"
#include "installer/InstallOptionsRecord.h"

namespace {

using installertest::ScriptRun;

using installertest::distDir;
using installertest::stageDir;

constexpr const char* CannotCreateOutput = "Error creating output file.  Aborting installation.";

// Where the script puts each archive's files, below the base directory on drive C:, and the
// component bit.
struct Component {
  const char* archive;
  const char* dir;
  std::uint16_t bit;
};
const Component Components[] = {
    {"INSTTP6", "PELLION/TP6", 0x01},  {"INSTTPU", "PELLION/TP7", 0x02},
    {"INSTTPP", "PELLION/DPMI", 0x04}, {"INSTTPW", "PELLION/WIN", 0x08},
    {"INSTTPH", "BIN", 0x10},          {"INSTHLP", "BIN", 0x20},
    {"INSTALL", "PELLION", 0},
};

// The entry of Dir called Name in any letter case; empty when there is none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (::strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return e.path().string();
  }
  return "";
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DistRun : public ScriptRun {
 protected:
  void SetUp() override {
    if (distDir.empty()) GTEST_SKIP() << "no sample distribution in this build";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(distDir, ec))
      std::filesystem::copy(e.path(), dist.Path(e.path().filename().string()), ec);
    ASSERT_FALSE(ec) << ec.message();
    ScriptRun::SetUp();
  }

  // Every file of the chosen components' archives is installed below Base (a folder of drive
  // C:), byte-identical, and those of the others are not.
  void ExpectInstalled(std::uint16_t mask, const std::string& base = "ZORVATH") {
    for (const Component& c : Components) {
      const bool chosen = c.bit == 0 || (mask & c.bit) != 0;
      for (const auto& e : std::filesystem::directory_iterator(stageDir + "/" + c.archive)) {
        const std::string name = e.path().filename().string();
        const std::string installed = FindNoCase(target.Path(base + "/" + c.dir), name);
        if (!chosen) {
          // The two help files share their directory; only the own file counts.
          EXPECT_TRUE(installed.empty()) << c.archive << " " << name;
          continue;
        }
        ASSERT_FALSE(installed.empty()) << c.archive << " " << name << " in " << c.dir;
        EXPECT_EQ(ReadHost(installed), ReadHost(e.path().string())) << installed;
      }
    }
  }
};

TEST_F(DistRun, AllComponentsInstallEveryFile) {
  ASSERT_EQ(Run(), tv::cmOK);
  EXPECT_TRUE(app->boxes.empty());
  ExpectInstalled(0x3F);
  EXPECT_EQ(target.Read("ZORVATH/PELLION/vendinfo.diz"), dist.Read("vendinfo.diz"));
  EXPECT_EQ(dialog->ReadmePath, "C:\\ZORVATH\\PELLION\\readme.exe");
  struct stat st;
  ASSERT_EQ(::stat(FindNoCase(target.Path("ZORVATH/PELLION"), "readme.exe").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  EXPECT_EQ(dialog->Gauge->Percent(), 100);
  EXPECT_EQ(dialog->Gauge->Position, dialog->Gauge->MaxValue);
}

TEST_F(DistRun, ASubsetInstallsOnlyItsComponents) {
  NewDialog(0x05);
  ASSERT_EQ(Run(), tv::cmOK);
  ExpectInstalled(0x05);
  EXPECT_FALSE(std::filesystem::exists(target.Path("ZORVATH/BIN")));
  EXPECT_EQ(dialog->Gauge->Position, dialog->Gauge->MaxValue);
}

// Host paths may hold blanks: the archiver gets each directory as one argument.
TEST_F(DistRun, DirectoriesWithBlanksInstallEveryFile) {
  NewDialog();
  dialog->Job.BaseDir = "C:\\MY DIR";
  dialog->Job.DestPath = "C:\\MY DIR\\PELLION";
  ASSERT_EQ(Run(), tv::cmOK);
  EXPECT_TRUE(app->boxes.empty());
  ExpectInstalled(0x3F, "MY DIR");
  EXPECT_EQ(target.Read("MY DIR/PELLION/vendinfo.diz"), dist.Read("vendinfo.diz"));
  EXPECT_EQ(dialog->ReadmePath, "C:\\MY DIR\\PELLION\\readme.exe");
}

// Read-only media: nothing of the distribution can be opened for writing.
TEST_F(DistRun, InstallsFromReadOnlyMedia) {
  dos::AccessFault readOnly(dist.Path(), dos::Access::Write);
  ASSERT_EQ(Run(), tv::cmOK);
  EXPECT_TRUE(app->boxes.empty());
  ExpectInstalled(0x3F);
  EXPECT_EQ(target.Read("ZORVATH/PELLION/vendinfo.diz"), dist.Read("vendinfo.diz"));
}

TEST_F(DistRun, AMissingArchiveEndsTheInstallation) {
  std::filesystem::remove(dist.Path("INSTTPU.LZH"));
  NewDialog(0x02);
  EXPECT_EQ(Run(), tv::cmCancel);
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].text, CannotCreateOutput);
  EXPECT_EQ(FindNoCase(target.Path("ZORVATH/PELLION"), "vendinfo.diz"), "");
}

TEST_F(DistRun, AFailingArchiverEndsTheInstallation) {
  struct Case {
    const char* label;
    const char* program;  // the new lha.exe
    unsigned mode;
    const char* output;  // on the text screen
  };
  const Case cases[] = {
      {"it runs and fails", "#!/bin/sh\necho oops; echo worse >&2; exit 1\n", 0755, ""},
      {"it cannot be started", "not a program", 0644, "Dos error #5\r\n"},
  };
  for (const Case& c : cases) {
    dist.Write("lha.exe", c.program);
    ::chmod(dist.Path("lha.exe").c_str(), c.mode);
    NewDialog();
    app->boxes.clear();
    std::string output;
    const std::uint16_t result = RunWithStdio("\n", output);
    EXPECT_EQ(result, tv::cmCancel) << c.label;
    // The archiver's own output never reaches the terminal.
    EXPECT_EQ(output, c.output) << c.label;
    ASSERT_EQ(app->boxes.size(), 1u) << c.label;
    EXPECT_EQ(app->boxes[0].text, CannotCreateOutput) << c.label;
  }
}

}  // namespace
