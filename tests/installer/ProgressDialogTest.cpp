#include "installer/ProgressDialog.h"

#include <algorithm>
#include <vector>

#include "InstallerFixture.h"
#include "tv/Button.h"

using namespace installer;

namespace {

using installertest::DosText;
using installertest::ScriptRun;

TEST(ProgressDialog, NewProgressDialogBuildsTheInstallingDialog) {
  auto d = NewProgressDialog();
  EXPECT_EQ(d->GetBounds(), tv::Rect(15, 9, 64, 20));
  EXPECT_EQ(d->title, "Installing...");
  EXPECT_EQ(d->flags, 0);
  EXPECT_EQ(d->DataSize(), 0u);
  // Insertion order, behind the frame: the subviews are kept front to back.
  std::vector<tv::View*> inserted(d->Subviews().rbegin(), d->Subviews().rend());
  ASSERT_EQ(inserted.size(), 6u);
  EXPECT_EQ(inserted[1], d->Gauge);
  EXPECT_EQ(inserted[1]->GetBounds(), tv::Rect(3, 5, 46, 7));
  EXPECT_EQ(inserted[2], d->SectionText);
  EXPECT_EQ(d->SectionText->GetBounds(), tv::Rect(3, 2, 45, 3));
  EXPECT_EQ(d->SectionText->text, "");
  auto* label = dynamic_cast<tv::StaticText*>(inserted[3]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Extracting:");
  EXPECT_EQ(label->GetBounds(), tv::Rect(3, 3, 15, 4));
  EXPECT_EQ(inserted[4], d->FileText);
  EXPECT_EQ(d->FileText->GetBounds(), tv::Rect(15, 3, 46, 4));
  auto* cancel = dynamic_cast<tv::Button*>(inserted[5]);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->GetBounds(), tv::Rect(18, 8, 30, 10));
  EXPECT_EQ(cancel->title, "Cancel");
  EXPECT_EQ(cancel->command, tv::cmCancel);
  EXPECT_EQ(d->Current(), cancel);
  EXPECT_EQ(d->GetHelpCtx(), tv::hcNoContext);
  EXPECT_EQ(d->Gauge->MaxValue, 100);
  EXPECT_EQ(d->Gauge->Position, 0);
}

// The installer runs the dialog without a data record; its run is the script.
TEST_F(ScriptRun, ExecutedAsADialogWithoutDataItRunsTheScript) {
  dist.Write("install.inf",
             DosText({"H,1", "", "0,Files", "TYPE BASE", "DIR \\", "ARC A.LZH", "one.txt"}));
  UseFakeArchiver();
  // While the archiver runs, the screen shows the file; the poll before it did not wait.
  std::vector<int> timeouts;
  bool shown = false;
  auto fake = dialog->Job.RunArchiver;
  dialog->Job.RunArchiver = [&, fake](std::string_view tail) {
    timeouts.push_back(driver->LastTimeoutMs());
    shown = driver->Find("Extracting: one.txt").has_value();
    return fake(tail);
  };
  for (int i = 0; i < 20; ++i) driver->PushEvent(tv::MakeEvent(tv::evBroadcast, 0xFFF0));
  EXPECT_EQ(app->ExecuteDialog(std::move(dialog)), tv::cmOK);
  EXPECT_EQ(tails, std::vector<std::string>{"e /s1 /n2 /m1 A.LZH C:\\ZORVATH\\ one.txt"});
  EXPECT_EQ(timeouts, std::vector<int>{0});
  EXPECT_TRUE(shown);
  // The screen showed the dialog with the file and a full gauge.
  EXPECT_TRUE(driver->Find("Installing...").has_value()) << driver->Dump();
  EXPECT_TRUE(driver->Find("one.txt").has_value()) << driver->Dump();
  EXPECT_TRUE(driver->Find("100%").has_value()) << driver->Dump();
}

}  // namespace
