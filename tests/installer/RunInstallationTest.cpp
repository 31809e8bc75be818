// The installation run of the installer on a copy of the sample distribution, with the real
// archiver: the components chosen in the options, the README question after a complete run,
// and the README program on Yes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../terminal/StartHeadless.h"
#include "InstallerFixture.h"
#include "dos/Path.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallerApp.h"

using namespace installer;

namespace {

using installertest::Answering;
using installertest::Scratch;
using installertest::StdioCapture;

using installertest::distDir;

constexpr const char* Question =
    "The installation was successfull!\r\rDo you want to view the README file now?";

class AnsweringInstaller : public Answering<InstallerApp> {
 public:
  static std::unique_ptr<AnsweringInstaller> Make() {
    auto app = tv::Program::Create<AnsweringInstaller>();
    if (app) app->OpenResources();
    return app;
  }
};

class RunInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (distDir.empty()) GTEST_SKIP() << "no sample distribution in this build";
    saved_ = std::filesystem::current_path();
    std::error_code ec;
    std::filesystem::create_directories(work.Path("dist"), ec);
    for (const auto& e : std::filesystem::directory_iterator(distDir, ec))
      std::filesystem::copy(e.path(), work.Path("dist/" + e.path().filename().string()), ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::current_path(work.Path("dist"));
    // C: is the work folder, for the archiver (a child program) as well.
    ::setenv("VELOMAR_DRIVE_C", work.Path().c_str(), 1);
    dos::ReloadDriveMap();
    driver = testsupport::StartHeadless();
    app = AnsweringInstaller::Make();
    ASSERT_NE(app, nullptr);
    app->InstallOptions.BaseDir.Assign("C:\\ZORVATH");
    app->InstallOptions.DestPath.Assign("C:\\ZORVATH\\PELLION");
    app->InstallOptions.Targets = 15;
    app->InstallOptions.HelpFiles = 3;
    // Input for the polls between the script's lines.
    for (int i = 0; i < 200; ++i) driver->PushEvent(tv::MakeEvent(tv::evBroadcast, 0xFFF0));
  }
  void TearDown() override {
    app.reset();
    tv::SetDriver(nullptr);
    std::error_code ignored;
    if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
    ::unsetenv("VELOMAR_DRIVE_C");
    dos::ReloadDriveMap();
  }

  // Whether C:\ZORVATH\Rel exists, in any letter case.
  static bool Installed(std::string rel) {
    for (char& c : rel) {
      if (c == '/') c = '\\';
    }
    return dos::Exists("C:\\ZORVATH\\" + rel);
  }

  Scratch work;
  tv::HeadlessDriver* driver = nullptr;
  std::unique_ptr<AnsweringInstaller> app;

 private:
  std::filesystem::path saved_;
};

TEST_F(RunInstallationTest, TheChosenComponentsThenTheQuestionAnsweredNo) {
  app->InstallOptions.Targets = 0x05;    // TP6 and DPMI
  app->InstallOptions.HelpFiles = 0x02;  // the Windows IDE's help file
  app->answers = {tv::cmNo};
  app->RunInstallation();
  EXPECT_TRUE(Installed("PELLION/TP6/PELLION.PAS"));
  EXPECT_TRUE(Installed("PELLION/DPMI/PELCFG.INC"));
  EXPECT_FALSE(Installed("PELLION/TP7"));
  EXPECT_FALSE(Installed("PELLION/WIN"));
  EXPECT_TRUE(Installed("BIN/PELLION.HLP"));
  EXPECT_FALSE(Installed("BIN/PELLION.TPH"));
  EXPECT_TRUE(Installed("PELLION/vendinfo.diz"));
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].title, "Confirm");
  EXPECT_EQ(app->boxes[0].text, Question);
  EXPECT_EQ(app->boxes[0].bounds, tv::Rect(20, 9, 59, 19));
  EXPECT_EQ(app->ReadmePath(), "C:\\ZORVATH\\PELLION\\readme.exe");
  EXPECT_EQ(driver->SuspendCount(), 0);
}

// Yes runs the README program with the terminal: the full screen is left for it.
TEST_F(RunInstallationTest, YesRunsTheReadmeProgram) {
  app->answers = {tv::cmYes};
  std::string output;
  {
    StdioCapture stdio("");
    app->RunInstallation();
    output = stdio.Output();
  }
  EXPECT_EQ(app->boxes.size(), 1u);
  EXPECT_TRUE(driver->Suspended());
  // Without a terminal on its output the README program writes the whole text.
  EXPECT_NE(output.find("PELLION 1.0"), std::string::npos) << output;
}

TEST_F(RunInstallationTest, AFailedRunAsksNothing) {
  std::filesystem::remove(work.Path("dist/INSTTPW.LZH"));
  app->RunInstallation();
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].title, "Error");
  EXPECT_EQ(app->boxes[0].text, "Error creating output file.  Aborting installation.");
  EXPECT_EQ(app->ReadmePath(), "");
  EXPECT_EQ(driver->SuspendCount(), 0);
}

}  // namespace
