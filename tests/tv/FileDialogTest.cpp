// The file-open dialog over a temporary directory tree, on an offscreen root.
#include "tv/FileDialog.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../dos/TempDir.h"
#include "ControlsFixture.h"
#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "tv/FileCollection.h"
#include "tv/FileInfoPane.h"
#include "tv/FileList.h"
#include "tv/HistoryList.h"
#include "tv/InputLine.h"

namespace tv {
namespace {

// The dialog's data record: a path buffer with one more character for the terminating zero. A
// dialog refuses a record whose size differs from its own, so the array must keep exactly this
// length.
struct NameRec {
  char name[FileDialog::MaxFullPath + 1];
};

// The time 5 March 2024, 14:07 local time.
std::time_t KnownTime() {
  std::tm tm{};
  // Years count from 1900 and months from 0, so 124 is 2024 and 2 is March.
  tm.tm_year = 124;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 7;
  // A negative value lets mktime work out whether daylight saving time applies on that date. A
  // fixed 0 or 1 could move the hour in some time zones.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The dialog is run on a program over the headless driver, whose posted events come before the
// scripted input, as in the real program.
class FileDialogTest : public testing::AppTest {
 protected:
  void SetUp() override {
    Start();
    // The history is shared by the whole process. It is cleared here and again in TearDown, so
    // that entries of one test do not show up in another.
    HistoryList::Shared().Clear();
    tmp.Write("guide.bk", std::string(1234, 'g'));
    tmp.Write("Manual.BK", "m");
    tmp.Write("notes.txt", "n");
    tmp.Write(".hidden.bk", "h");
    tmp.Write("books/inner.bk", "i");
    tmp.MakeDir("Sub");
    utimbuf times{KnownTime(), KnownTime()};
    // The time is set after the file is written, since writing would replace it. Together with the
    // 1234 bytes above it makes the information line predictable.
    ASSERT_EQ(::utime(tmp.Path("guide.bk").c_str(), &times), 0);
    // The dialog is expected to open on the current directory, so this has to come before it is
    // constructed.
    ASSERT_EQ(dos::ChDir(tmp.Path()), dos::deOk);
    dialog = std::make_unique<FileDialog>("", "Open Book", "~B~ooks", fdOpenButton, 1);
    dlg = dialog.get();
    NameRec rec{};
    std::strcpy(rec.name, "*.BK");
    ASSERT_TRUE(dialog->SetRecord(rec));
  }
  // The dialog is freed before the base class takes down the program and the driver, so that no
  // view outlives them.
  void TearDown() override {
    HistoryList::Shared().Clear();
    dialog.reset();
    AppTest::TearDown();
  }

  // Reads through dlg, because dialog is empty while the desktop holds it. That lets the same
  // helper work in a scripted call during the run as well as after it.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    const FileCollection& files = dlg->Files()->Files();
    for (int i = 0; i < files.Count(); ++i) out.push_back(files.Item(i)->Name);
    return out;
  }

  // Runs the dialog modally on the desktop through the script, which must end it.
  std::uint16_t Run() { return app->GetDesktop()->ExecView(dialog); }
  // Queues the key without acting on it. Tests therefore script the whole session first, the key
  // that ends the dialog included, and then call Run.
  void Key(std::uint16_t code) { driver->PushKey(code); }
  void Keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t c : codes) driver->PushKey(c);
  }
  // Call it when no run is in progress, for dialog is empty during one. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::string Result() {
    NameRec rec{};
    EXPECT_TRUE(dialog->GetRecord(rec));
    return rec.name;
  }
  // Row Y of the screen while the dialog runs (centred on the desktop at (15, 3)).
  std::string Shown(int y) { return driver->Text(y); }

  dostest::TempDir tmp;
  std::unique_ptr<FileDialog> dialog;  // given to the desktop while it runs
  FileDialog* dlg = nullptr;           // the same dialog, also while it runs
};

TEST_F(FileDialogTest, ListsMatchingFilesThenDirectoriesThenTheParentInUpperCase) {
  // The directories appear although "*.BK" does not match them, while notes.txt and the dot file
  // are left out. Lower-case guide.bk matches too, so case does not count.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"GUIDE.BK", "MANUAL.BK", "BOOKS", "SUB", ".."}));
  EXPECT_EQ(dialog->Wildcard(), "*.BK");
  EXPECT_EQ(dialog->Directory(), dos::GetDir(0) + "\\");
  EXPECT_EQ(dialog->FileName()->Text(), "*.BK");
}

TEST_F(FileDialogTest, ShowsTheListAndTheInformationLines) {
  // The rows are copied from inside the run, since the dialog is no longer on the desktop once Esc
  // has ended it.
  std::vector<std::string> rows;
  driver->PushCall([&] {
    for (int y = 0; y < 25; ++y) rows.push_back(Shown(y));
  });
  Key(kbEsc);
  Run();
  ASSERT_EQ(rows.size(), 25U);
  const int x = 15, y = 3;
  EXPECT_NE(rows[y].find(" Open Book "), std::string::npos);
  EXPECT_EQ(rows[y + 2].substr(x + 2, 8), " Books  ");
  EXPECT_EQ(rows[y + 3].substr(x + 3, 8), " *.BK   ");
  EXPECT_EQ(rows[y + 3].substr(x + 31, 3), "\xDE\x19\xDD");
  EXPECT_EQ(rows[y + 5].substr(x + 2, 8), " Files  ");
  // Entries run down the first column: entry 0 is at row 6 of the dialog, BOOKS (entry 2) at row 8
  // and ".." (entry 4) at row 10. The name takes 14 columns, the divider 1 and the empty second
  // column 13, together 28.
  EXPECT_EQ(rows[y + 6].substr(x + 3, 28), " GUIDE.BK     \xB3             ");
  EXPECT_EQ(rows[y + 8].substr(x + 3, 28), " BOOKS\\       \xB3             ");
  EXPECT_EQ(rows[y + 10].substr(x + 3, 28), " ..\\          \xB3             ");
  EXPECT_NE(rows[y + 3].find("Open"), std::string::npos);
  EXPECT_NE(rows[y + 6].find("Cancel"), std::string::npos);
  // The temporary directory's path may be too long for the line, so the test looks for its last
  // component and the wildcard.
  const std::string path = rows[y + 16].substr(x + 1, 47);
  EXPECT_NE(path.find(dos::SplitPath(tmp.Path()).Name + "\\*.BK"), std::string::npos) << path;
  EXPECT_EQ(rows[y + 17].substr(x + 1, 47), " GUIDE.BK            1234  Mar  5, 2024  14:07 ");
}

TEST_F(FileDialogTest, TheInformationLineDescribesDirectoriesAndTheParent) {
  FileItem dir("BOOKS", 0x10, 0, KnownTime());
  FileItem parent("..", 0x10, 0, 0);
  // No size is shown for a directory. The name with its backslash takes 6 columns, the blanks 20
  // and the date and time 19, which fills the 45 asked for. The parent gets neither size nor time,
  // so 3 columns of name leave 42 blanks.
  EXPECT_EQ(FileInfoPane::Describe(dir, 45),
            "BOOKS\\" + std::string(20, ' ') + "Mar  5, 2024  14:07");
  EXPECT_EQ(FileInfoPane::Describe(parent, 45), "..\\" + std::string(42, ' '));
}

TEST_F(FileDialogTest, TypingAFileNameChoosesItAndGivesTheFullPath) {
  driver->PushText("guide.bk\r");
  EXPECT_EQ(Run(), cmFileOpen);
  const std::string full = Result();
  // A typed name keeps its case in the result, unlike one taken from the list, which comes back in
  // upper case. HostPath leads to the same file either way.
  EXPECT_EQ(full, dos::GetDir(0) + "\\guide.bk");
  EXPECT_EQ(dos::HostPath(full), tmp.Path("guide.bk"));
  // History 1 keeps the full path, which names the same file from any current directory.
  EXPECT_EQ(HistoryList::Shared().At(1, 0), full);
  EXPECT_EQ(HistoryList::Shared().Count(1), 1);
}

TEST_F(FileDialogTest, EnterOnAFileInTheListChoosesItsUpperCaseName) {
  Keys({kbTab, kbDown, kbEnter});
  EXPECT_EQ(Run(), cmFileOpen);
  const std::string full = Result();
  EXPECT_EQ(full, dos::GetDir(0) + "\\MANUAL.BK");
  EXPECT_EQ(dos::HostPath(full), tmp.Path("Manual.BK")) << "the lookup finds the host's name";
}

// The dialog begins at screen row 3, so its row 6 is screen row 9, which holds GUIDE.BK. The click
// at row 10 hits the second entry, MANUAL.BK.
TEST_F(FileDialogTest, ADoubleClickOnAFileChoosesIt) {
  // The list's first row is row 6 of the dialog.
  driver->PushMouse(evMouseDown, {20, 10}, mbLeftButton, true);
  driver->PushMouse(evMouseUp, {20, 10}, 0);
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Result(), dos::GetDir(0) + "\\MANUAL.BK");
}

TEST_F(FileDialogTest, TypingADirectoryListsIt) {
  driver->PushText("books\r");
  // Enter on a directory lists it and leaves the dialog open, so the script still has to end the
  // run.
  Key(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"INNER.BK", ".."}));
  EXPECT_EQ(dos::HostPath(dialog->Directory()), tmp.Path("books"));
  EXPECT_EQ(dialog->FileName()->Text(), "*.BK");
}

TEST_F(FileDialogTest, TypingAWildcardListsThroughIt) {
  driver->PushText("*.txt\r");
  std::vector<std::string> txt;
  // Captured between the two inputs, because the second one replaces this listing.
  driver->PushCall([&] { txt = Listed(); });
  driver->PushText("books\\*.*\r");
  Key(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(txt, (std::vector<std::string>{"NOTES.TXT", "BOOKS", "SUB", ".."}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"INNER.BK", ".."}));
  EXPECT_EQ(dialog->Wildcard(), "*.*");
}

TEST_F(FileDialogTest, EnterOnADirectoryInTheListDescendsAndDotDotComesBack) {
  // Tab to the list; BOOKS is the third entry.
  Keys({kbTab, kbDown, kbDown, kbEnter});
  std::vector<std::string> inner;
  std::string innerDir;
  driver->PushCall([&] {
    inner = Listed();
    innerDir = dos::HostPath(dlg->Directory());
  });
  // The list keeps the focus after descending, so no further Tab is needed. End goes to "..", the
  // last entry, and Enter there climbs back.
  Keys({kbEnd, kbEnter, kbEsc});
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(inner, (std::vector<std::string>{"INNER.BK", ".."}));
  EXPECT_EQ(innerDir, tmp.Path("books"));
  EXPECT_EQ(dos::HostPath(dialog->Directory()), tmp.Path());
  EXPECT_EQ(Listed().front(), "GUIDE.BK");
}

TEST_F(FileDialogTest, TheNameLineFollowsTheListWhileTheListHasTheFocus) {
  Keys({kbTab, kbDown, kbDown, kbEsc});
  Run();
  // A focused directory is put into the line with the current wildcard after it, not as a bare
  // name.
  EXPECT_EQ(dialog->FileName()->Text(), "BOOKS\\*.BK");
}

TEST_F(FileDialogTest, ATypedLetterMovesToTheNextEntryStartingWithIt) {
  Keys({kbTab, KeyCodeOf('s'), kbEsc});
  Run();
  // The entries are GUIDE.BK, MANUAL.BK, BOOKS, SUB and "..", so the lower-case s lands on index
  // 3.
  EXPECT_EQ(dialog->Files()->Focused(), 3);
}

TEST_F(FileDialogTest, TheLabelsHotKeysFocusTheirControls) {
  Keys({kbAltF, kbDown, kbAltB, KeyCodeOf('x'), kbEsc});
  Run();
  EXPECT_EQ(dialog->Files()->Focused(), 1);
  EXPECT_EQ(dialog->FileName()->Text(), "x") << "entry selected the whole name";
}

TEST_F(FileDialogTest, ABadDirectoryIsReportedAndKeepsTheDialogAndTheListing) {
  for (const char* typed : {"nosuch\\*.BK", "nosuch\\x.bk", "Q:\\nosuch\\*.*"}) {
    driver->PushText(typed);
    Key(kbEnter);
    bool reported = false;
    // Looks at the screen while the message is up. The Enter that follows dismisses it, and the
    // Esc after that cancels the dialog, which Run hands back for the next pass.
    driver->PushCall([&] { reported = driver->Find("Invalid drive or directory.").has_value(); });
    Keys({kbEnter, kbEsc});
    EXPECT_EQ(Run(), cmCancel) << typed;
    EXPECT_TRUE(reported) << typed;
    EXPECT_EQ(Listed().front(), "GUIDE.BK") << typed;
  }
}

TEST_F(FileDialogTest, AnEmptyNameDoesNothing) {
  driver->PushText("   \r");
  Key(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

TEST_F(FileDialogTest, AFullPathLongerThanTheNameLineIsGivenBackWhole) {
  // The 90 letters and "\book.bk" make 98 characters, and the path of the temporary directory
  // takes the whole beyond 100.
  const std::string deep(90, 'd');
  tmp.Write(deep + "/book.bk", "b");
  ASSERT_EQ(dos::ChDir(tmp.Path(deep)), dos::deOk);
  dialog = std::make_unique<FileDialog>("", "Open Book", "~B~ooks", fdOpenButton, 1);
  // The assignment above freed the dialog made in SetUp, so dlg must be pointed at the new one
  // before Listed or a scripted call uses it.
  dlg = dialog.get();
  driver->PushText("book.bk\r");
  EXPECT_EQ(Run(), cmFileOpen);
  const std::string full = Result();
  EXPECT_GT(full.size(), 100U);
  EXPECT_EQ(dos::HostPath(full), tmp.Path(deep + "/book.bk"));
  EXPECT_EQ(HistoryList::Shared().At(1, 0), full);
  // From elsewhere, the entry, longer than the name line, still chooses that file: its
  // directory is listed and its name put into the line.
  ASSERT_EQ(dos::ChDir(tmp.Path()), dos::deOk);
  dialog = std::make_unique<FileDialog>("", "Open Book", "~B~ooks", fdOpenButton, 1);
  dlg = dialog.get();
  // Down opens the history from the name line and Enter takes its newest entry. A second Enter,
  // queued after the line has been read, then accepts the name.
  Keys({kbDown, kbEnter});
  std::string line;
  driver->PushCall([&] { line = dlg->FileName()->Text(); });
  Key(kbEnter);
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(line, "book.bk");
  EXPECT_EQ(Result(), full);
}

TEST(FileDialogHistory, AnEntryShowsTheNameThenItsFolder) {
  struct Case {
    std::string path;
    int width;
    std::string shown;  // UTF-8
  };
  // Widths count characters, not UTF-8 bytes. With 28 columns, GUIDE.BK and two blanks take 10 and
  // leave 18: the mark and the last 17 characters of the folder. The 25-character name would leave
  // one column after the blanks, so its folder is dropped. The 30-character name is cut to 27 and
  // the mark.
  const Case cases[] = {
      {"C:\\BOOKS\\GUIDE.BK", 28, "GUIDE.BK  C:\\BOOKS"},
      {"C:\\GUIDE.BK", 28, "GUIDE.BK  C:\\"},
      // The folder's tail, nearest the book, after a mark.
      {"C:\\SRV\\SHARED\\DOCUMENTATION\\BOOKS\\GUIDE.BK", 28, "GUIDE.BK  \u2026CUMENTATION\\BOOKS"},
      {"C:\\SRV\\SHARED\\DOCUMENTATION\\BOOKS\\OTHER.BK", 28, "OTHER.BK  \u2026CUMENTATION\\BOOKS"},
      // A name that leaves no room for its folder stands alone, cut with a mark if need be.
      {"C:\\SRV\\A_VERY_LONG_BOOK_NAME_THERE.BK", 28, "A_VERY_LONG_BOOK_NAME_THERE\u2026"},
      {"C:\\SRV\\A_LONG_BOOK_NAME_OF_25.BK", 28, "A_LONG_BOOK_NAME_OF_25.BK"},
      // Letters of code page 437 come out as their characters.
      {"C:\\\x9A"
       "BER\\\x81MLAUT.BK",
       28,
       "\xC3\xBCMLAUT.BK  C:\\\xC3\x9C"
       "BER"},
      {"/srv/books/guide.bk", 28, "guide.bk  /srv/books"},
      {"GUIDE.BK", 28, "GUIDE.BK"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileDialog::HistoryEntryText(c.path, c.width), c.shown) << c.path;
}

// Two books of one long folder differ in the drop-down, and choosing one names that book.
TEST_F(FileDialogTest, TheHistoryDropDownShowsEachBooksName) {
  const std::string folder = "SRV\\SHARED\\DOCUMENTATION\\BOOKS";
  tmp.Write("SRV/SHARED/DOCUMENTATION/BOOKS/GUIDE.BK", "g");
  tmp.Write("SRV/SHARED/DOCUMENTATION/BOOKS/OTHER.BK", "o");
  const std::string dir = dos::GetDir(0) + "\\" + folder + "\\";
  HistoryList::Shared().Add(1, dir + "GUIDE.BK");
  // Added last, so it heads the drop-down. The first Down opens the list there and the second
  // moves on to GUIDE.BK, the entry the test chooses.
  HistoryList::Shared().Add(1, dir + "OTHER.BK");
  std::vector<std::string> rows;
  driver->PushCall([&] {
    for (int y = 0; y < 25; ++y) rows.push_back(driver->Utf8(y));
  });
  Keys({kbDown});
  driver->PushCall([&] {
    for (int y = 0; y < 25; ++y) rows.push_back(driver->Utf8(y));
  });
  Keys({kbDown, kbEnter});
  std::string line;
  driver->PushCall([&] { line = dlg->FileName()->Text(); });
  Key(kbEsc);
  Run();
  ASSERT_EQ(rows.size(), 50U);
  std::string dropDown;
  // Rows 0 to 24 were taken before the drop-down opened and 25 to 49 while it was open, so the
  // second half is searched.
  for (int y = 25; y < 50; ++y) dropDown += rows[static_cast<std::size_t>(y)] + "\n";
  EXPECT_NE(dropDown.find("OTHER.BK  \u2026"), std::string::npos) << dropDown;
  EXPECT_NE(dropDown.find("GUIDE.BK  \u2026"), std::string::npos) << dropDown;
  EXPECT_NE(dropDown.find("\\BOOKS"), std::string::npos) << dropDown;
  // The entry chosen is the full path, not what the drop-down shows.
  EXPECT_EQ(line, (dir + "GUIDE.BK").size() <= static_cast<std::size_t>(FileDialog::MaxPath)
                      ? dir + "GUIDE.BK"
                      : std::string("GUIDE.BK"));
}

TEST_F(FileDialogTest, CancelRecordsNoHistory) {
  driver->PushText("guide.bk");
  Key(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(HistoryList::Shared().Count(1), 0);
}

TEST(FileCollection, KnowsTheRootsOfDrivesAndOfTheHost) {
  // A drive's root counts with either slash. A trailing slash alone does not make a root, and an
  // empty path is none.
  for (const char* root : {"C:\\", "/", "D:/"}) EXPECT_TRUE(IsRootDirectory(root)) << root;
  for (const char* dir : {"C:\\BOOKS\\", "/tmp/", "C:\\X", ""})
    EXPECT_FALSE(IsRootDirectory(dir)) << dir;
}

}  // namespace
}  // namespace tv
