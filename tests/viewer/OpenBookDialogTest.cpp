/*
 * Tests the dialog that picks a book, first as a bare object and then inside a running application
 * on a headless screen. The running tests queue keys and callbacks in advance, because the dialog
 * takes over event handling until it closes; the queued input then drives it to its end. They
 * share a temporary current directory and the global history list, which is emptied around each
 * test.
 */
#include "viewer/OpenBookDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../dos/TempDir.h"
#include "../terminal/StartHeadless.h"
#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "tv/Button.h"
#include "tv/FileList.h"
#include "tv/History.h"
#include "tv/HistoryList.h"
#include "tv/InputLine.h"
#include "viewer/ViewerApp.h"

using namespace tv;
using namespace viewer;

namespace {

TEST(OpenBookDialog, HasItsTitleLabelOpenButtonAndHistoryOne) {
  auto d = MakeOpenBookDialog();
  EXPECT_EQ(d->title, "Open Book");
  EXPECT_EQ(d->DataSize(), sizeof(BookNameRec));
  History* history = nullptr;
  bool open = false, cancel = false;
  for (View* v : d->Subviews()) {
    if (auto* h = dynamic_cast<History*>(v)) history = h;
    if (auto* b = dynamic_cast<Button*>(v)) {
      open = open || (b->title == "~O~pen" && b->command == cmFileOpen && b->amDefault);
      cancel = cancel || (b->title == "Cancel" && b->command == cmCancel);
    }
  }
  // Stops here if no history control was found, as the next lines dereference it.
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->historyId, 1);
  EXPECT_EQ(history->link, d->FileName());
  EXPECT_TRUE(open);
  EXPECT_TRUE(cancel);
}

class OpenBookDialogRun : public ::testing::Test {
 protected:
  // The directory is filled and made current before the application exists, and the headless
  // driver is started before it too.
  void SetUp() override {
    HistoryList::Shared().Clear();
    tmp.Write("guide.bk", "g");
    tmp.Write("other.txt", "o");
    ASSERT_EQ(dos::ChDir(tmp.Path()), dos::deOk);
    driver = testsupport::StartHeadless();
    app = ViewerApp::Init();
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    // The application goes first, while its driver is still set.
    app.reset();
    SetDriver(nullptr);
    HistoryList::Shared().Clear();
  }

  dostest::TempDir tmp;
  HeadlessDriver* driver = nullptr;
  std::unique_ptr<ViewerApp> app;
};

TEST_F(OpenBookDialogRun, StartsWithTheBooksOfTheCurrentDirectoryAndGivesTheFullPath) {
  // Each flag starts at the opposite of what is expected, so the test also fails if the callback
  // never runs.
  bool listed = false, other = true, label = false;
  driver->PushCall([&] {
    listed = driver->Find("GUIDE.BK").has_value();
    other = driver->Find("OTHER.TXT").has_value();
    label = driver->Find(" Books ").has_value() && driver->Find(" Open Book ").has_value();
  });
  // Tab leaves the name line for the file list, where Enter takes the focused book.
  driver->PushKey(kbTab);
  driver->PushKey(kbEnter);
  std::string name = "*.BK";
  EXPECT_TRUE(app->OpenBookDialog(name));
  EXPECT_TRUE(listed);
  EXPECT_FALSE(other);
  EXPECT_TRUE(label);
  EXPECT_EQ(name, dos::GetDir(0) + "\\GUIDE.BK");
  // The name comes back in DOS form and upper case, yet must lead to the lower-case file on disk.
  EXPECT_EQ(dos::HostPath(name), tmp.Path("guide.bk"));
}

TEST_F(OpenBookDialogRun, CancelLeavesTheNameAlone) {
  driver->PushKey(kbEsc);
  std::string name = "*.BK";
  EXPECT_FALSE(app->OpenBookDialog(name));
  EXPECT_EQ(name, "*.BK");
}

TEST_F(OpenBookDialogRun, TheHistoryNamesTheBooksOpenedFromAnyDirectory) {
  // The chapter heading differs between the two books while the text file has the same name, so
  // the heading tells which one was opened.
  auto book = [](std::string_view chapter) {
    return "[Book]\r\n[" + std::string(chapter) + "]\r\nFILE=CH1.TXT\r\nShow=TRUE\r\n";
  };
  tmp.Write("GUIDE.BK", book("Guide"));
  tmp.Write("CH1.TXT", "Guide text\r");
  tmp.Write("BOOKS/OTHER.BK", book("Other"));
  tmp.Write("BOOKS/CH1.TXT", "Other text\r");
  auto open = [&](std::initializer_list<std::uint16_t> keys, std::string_view text) {
    driver->PushKey(kbF3);
    driver->PushText(text);
    for (std::uint16_t k : keys) driver->PushKey(k);
    app->ProcessEvents();
  };
  open({kbEnter}, "GUIDE.BK");
  open({kbEnter}, "BOOKS\\OTHER.BK");
  ASSERT_NE(app->CurrentBook, nullptr);
  // Opening the second book moved the current directory, so a history entry holding just
  // "GUIDE.BK" would no longer lead to the first.
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path("BOOKS"));
  EXPECT_EQ(dos::HostPath(HistoryList::Shared().At(BookHistoryId, 0)), tmp.Path("BOOKS/OTHER.BK"));
  // Down opens the drop-down on the newest entry; Down again goes to the older one, the guide.
  open({kbDown, kbDown, kbEnter, kbEnter}, "");
  ASSERT_NE(app->CurrentBook, nullptr);
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path());
  EXPECT_EQ(app->CurrentBook->Chapter(1)->Name(), "Guide");
  EXPECT_EQ(app->CurrentBook->Chapter(1)->Lines().Count(), 1);
}

TEST_F(OpenBookDialogRun, F3ChoosesABookAndOpensIt) {
  tmp.Write("books/ch1.txt", "First line\r");
  tmp.Write("books/manual.bk", "[Book]\r\nTitle=Test\r\n[Basics]\r\nFILE=CH1.TXT\r\nShow=TRUE\r\n");
  // Into BOOKS, then the only book there.
  driver->PushKey(kbF3);
  // The carriage return acts as Enter on the typed directory name.
  driver->PushText("books\r");
  driver->PushKey(kbTab);
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  ASSERT_NE(app->CurrentBook, nullptr);
  // The Index menu is there only with a book open; the cancelled run below expects the bar without
  // it.
  EXPECT_EQ(driver->Text(0).substr(0, 33), "  File  Index  Edit  Window  Help");
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path("books")) << "the book's directory is current";
}

TEST_F(OpenBookDialogRun, F3AndCancelOpensNothing) {
  driver->PushKey(kbF3);
  driver->PushKey(kbEsc);
  app->ProcessEvents();
  EXPECT_EQ(app->CurrentBook, nullptr);
  EXPECT_EQ(driver->Text(0).substr(0, 27), "  File  Edit  Window  Help ");
}

}  // namespace
