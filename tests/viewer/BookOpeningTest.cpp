// Opening and closing books, the Index menu and the chapter windows, on the real ViewerApp.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../terminal/StartHeadless.h"
#include "TestBook.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Heap.h"
#include "dos/Path.h"
#include "viewer/IndexMenu.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"
#include "views/ChapterWindow.h"

using namespace tv;
using namespace book;
using namespace viewer;
using namespace views;

namespace {

// The viewer with its out-of-memory hook counted, and shown only when asked.
class CountingViewerApp : public ViewerApp {
 public:
  using ViewerApp::Start;
  // The state is recorded before the box is shown, because the base class's box is itself a view
  // on the desktop and would change the count of views.
  void OutOfMemory() override {
    ++outOfMemory;
    // What stands when the message comes: the book, its Index and the desktop's views.
    bookWasOpen = CurrentBook != nullptr && IndexMenuItem != nullptr;
    desktopViews = GetDesktop()->Subviews().size();
    if (showBox) ViewerApp::OutOfMemory();
  }
  // The book data's reports go to OnReport instead of a box.
  void ShowBookReport(ReportKind, std::string_view text) override {
    // The kind of report is dropped; with no handler set the report is swallowed, so a test that
    // cares has to look at what onReport collected.
    if (onReport) onReport(text);
  }
  // Start in the fixture sets this to a recorder, and a test may replace it to look at the screen
  // in the middle of a load.
  std::function<void(std::string_view)> onReport;
  // Counted, and shown only when asked.
  void BookNotOpened(std::string_view path) override {
    ++notOpened;
    if (showBox) ViewerApp::BookNotOpened(path);
  }
  int notOpened = 0;
  int outOfMemory = 0;
  bool bookWasOpen = false;
  std::size_t desktopViews = 0;
  // While this is false no message box waits for an answer, so a test need not queue a key for it.
  // A test that sets it must push the key that closes the box before it opens the book.
  bool showBox = false;
};

// Fixture that runs the viewer on a headless driver inside a temporary directory. Tests queue
// events on the driver, let the application process them, and then look at the screen, the menu or
// the desktop's views.
class BookOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(80, 25); }
  void Start(int cols, int rows) {
    // A test may call Start again for another screen size, so the old application goes before the
    // driver it used is replaced.
    app.reset();
    driver = testsupport::StartHeadless(cols, rows);
    auto counting = Program::Create<CountingViewerApp>();
    ASSERT_TRUE(counting && counting->Start());
    // Taken before the move: app owns the object and knows it just as a ViewerApp, while counted
    // gives the tests the counters. It is valid as long as app holds this object.
    counted = counting.get();
    app = std::move(counting);
    // Chapter files that cannot be opened are recorded instead of shown.
    counted->onReport = [this](std::string_view text) { reports.emplace_back(text); };
  }
  void TearDown() override {
    // The application is destroyed while its driver is still set; the driver is taken away after
    // that.
    app.reset();
    SetDriver(nullptr);
  }

  // Writes the book NAME with Chapters into Dir (relative to the temporary directory) and
  // gives the book's full path.
  std::string WriteBook(const std::vector<ChapterSpec>& chapters, const std::string& dir = "",
                        const std::string& name = "GUIDE.BK") {
    // The leading :: reaches the helper outside the class, which this member's name would
    // otherwise hide.
    return ::WriteBook(tmp, chapters, dir, name);
  }
  std::vector<ChapterSpec> Chapters(int n) {
    // Numbering starts at 1 so that the name, the text and the number given to
    // CurrentBook->Chapter agree: "Chapter 2" is Chapter(2). Each text is one line, ended by a
    // carriage return.
    std::vector<ChapterSpec> c;
    for (int i = 1; i <= n; ++i)
      c.push_back({"Chapter " + std::to_string(i), "Text of chapter " + std::to_string(i) + "\r"});
    return c;
  }

  void Command(std::uint16_t command) {
    Event e;
    e.what = evCommand;
    e.message.command = command;
    // The command travels through the driver's event queue like a user's input, so it is subject
    // to the application's normal event handling instead of calling a method directly.
    driver->PushEvent(e);
    app->ProcessEvents();
  }
  void Keys(std::initializer_list<std::uint16_t> keys) {
    // The keys are all queued before the first is processed, so that a menu opened by one of them
    // finds the next already waiting.
    for (std::uint16_t k : keys) driver->PushKey(k);
    app->ProcessEvents();
  }

  std::vector<ChapterWindow*> ChapterWindows() const {
    std::vector<ChapterWindow*> out;
    // The order is that of the desktop's views, front to back: the window opened last comes first.
    // Views of other kinds, such as the one an empty desktop holds, are left out by the cast.
    for (View* v : app->GetDesktop()->Subviews())
      if (auto* w = dynamic_cast<ChapterWindow*>(v)) out.push_back(w);
    return out;
  }
  // Null when the desktop's first view is not a chapter window, so tests assert it before they use
  // the result.
  ChapterWindow* Front() const { return dynamic_cast<ChapterWindow*>(app->GetDesktop()->First()); }
  std::vector<std::string> IndexEntries() const {
    std::vector<std::string> out;
    // No Index and an Index without entries both give an empty list; a test that must tell them
    // apart checks IndexMenuItem itself.
    if (!app->IndexMenuItem) return out;
    for (MenuItem* i = app->IndexMenuItem->subMenu->items.get(); i; i = i->next.get())
      out.emplace_back(i->Name());
    return out;
  }
  std::string Row(int y) const {
    // Rows count from the top of the screen, so row 0 is the menu bar and the desktop begins at
    // row 1. Blanks at the end are cut so that the expected texts need not be padded to the
    // screen's width.
    std::string s = driver->Text(y);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  void ExpectEnabled(std::initializer_list<std::uint16_t> on,
                     std::initializer_list<std::uint16_t> off) {
    for (std::uint16_t c : on) EXPECT_TRUE(app->CommandEnabled(c)) << "command " << c;
    for (std::uint16_t c : off) EXPECT_FALSE(app->CommandEnabled(c)) << "command " << c;
  }

  TempDir tmp;
  // Built from tmp's path, so it has to be declared after tmp; members are destroyed in reverse
  // order, so it also goes before the directory does.
  CurrentDir cwd{tmp.Path()};
  HeadlessDriver* driver = nullptr;
  std::unique_ptr<ViewerApp> app;
  CountingViewerApp* counted = nullptr;
  std::vector<std::string> reports;
};

TEST_F(BookOpeningTest, BookAddsTheIndexBetweenFileAndEdit) {
  app->OpenBook(WriteBook(Chapters(3)));
  ASSERT_TRUE(app->CurrentBook);
  app->Redraw();
  EXPECT_EQ(Row(0), "  File  Index  Edit  Window  Help");
  EXPECT_EQ(IndexEntries(), (std::vector<std::string>{"Chapter 1", "Chapter 2", "Chapter 3"}));
  EXPECT_EQ(app->IndexMenuItem->subMenu->items->command, ChapterCommandBase + 1);
  // A book without an open window turns on closing and searching the book, while the commands that
  // act on windows or print stay off.
  ExpectEnabled({cmCloseBook, cmSearch, cmSearchNext},
                {cmClose, cmCloseAll, cmPrint, cmPrintAll, cmPrintRange, cmPrinterSetup});
  EXPECT_TRUE(reports.empty());
}

TEST_F(BookOpeningTest, ABookThatCannotBeOpenedIsNamedInAnErrorBox) {
  tmp.Write("NOTBOOK.BK", "[Chapter]\r\nFILE=X.TXT\r\n");  // no [Book] section
  tmp.Write("BOOKS/KEEP.DAT", "");  // a directory without text files is no book either
  struct Case {
    std::string path;
    const char* named;  // the name the box gives
  };
  const Case cases[] = {
      {tmp.Path() + "/MISSING.BK", "MISSING.BK"},
      {tmp.Path() + "/NOTBOOK.BK", "NOTBOOK.BK"},
      {tmp.Path() + "/NODIR/GUIDE.BK", "GUIDE.BK"},
      {"BOOKS\\", "BOOKS\\"},
  };
  counted->showBox = true;
  // Kept to show that a failed open leaves the current directory as it was, also when the path
  // names another directory.
  const std::string before = dos::HostCurrentDir();
  for (const Case& c : cases) {
    std::string box;
    bool loadingBoxGone = false;
    // Queued calls run when the queue reaches them, which here is while the error box waits for
    // input; OpenBook does not return until the box is answered. The Enter pushed next closes it,
    // so the two must be queued in this order and before OpenBook.
    driver->PushCall([&] {
      box = driver->Dump();
      loadingBoxGone = !driver->Find("Please wait.");
    });
    driver->PushKey(kbEnter);
    app->OpenBook(c.path);
    app->Redraw();
    EXPECT_NE(box.find("Error"), std::string::npos) << c.path;
    EXPECT_NE(box.find(std::string("Cannot open book '") + c.named + "'."), std::string::npos)
        << c.path << "\n"
        << box;
    EXPECT_TRUE(loadingBoxGone) << c.path;
    EXPECT_FALSE(app->CurrentBook) << c.path;
    EXPECT_EQ(Row(0), "  File  Edit  Window  Help") << c.path;
    ExpectEnabled({cmOpen}, {cmCloseBook, cmSearch, cmSearchNext});
    // One view is what the empty desktop holds by itself.
    EXPECT_EQ(app->GetDesktop()->Subviews().size(), 1u) << "a box stayed";
    EXPECT_EQ(dos::HostCurrentDir(), before) << c.path;
  }
  EXPECT_TRUE(reports.empty());
  app->OpenBook("");  // nothing to open, nothing said
  EXPECT_FALSE(app->CurrentBook);
}

// A failed open must leave the earlier book wholly in place: its window, its Index, its commands
// and its directory as current directory.
TEST_F(BookOpeningTest, TheOpenBookStaysWhenAnotherCannotBeOpened) {
  app->OpenBook(WriteBook(Chapters(2), "BOOKS"));
  Command(ChapterCommandBase + 1);
  ASSERT_EQ(ChapterWindows().size(), 1u);
  const std::string bookDir = dos::HostCurrentDir();
  app->OpenBook(tmp.Path() + "/MISSING.BK");
  EXPECT_EQ(counted->notOpened, 1);
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_EQ(ChapterWindows().size(), 1u);
  EXPECT_EQ(IndexEntries(), (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
  ExpectEnabled({cmCloseBook, cmSearch, cmSearchNext, cmClose, cmCloseAll}, {});
  EXPECT_EQ(dos::HostCurrentDir(), bookDir);
}

TEST_F(BookOpeningTest, ABookInADirectoryOfAnyLengthOpens) {
  std::string dir = "deep";
  while ((tmp.Path() + "/" + dir).size() < 120) dir += "/directory";
  const std::string full = WriteBook(Chapters(2), dir);
  ASSERT_GT(dos::FExpand(full).size(), 100u);
  // The same file is opened by its expanded DOS form and by its host path; both are well past 100
  // characters.
  for (const std::string& path : {dos::FExpand(full), full}) {
    app->OpenBook(path);
    ASSERT_TRUE(app->CurrentBook) << path;
    EXPECT_EQ(dos::HostCurrentDir(), tmp.Path() + "/" + dir);
    EXPECT_EQ(app->CurrentBook->Chapter(2)->Lines().Count(), 1) << "the chapters are read there";
    // Going back to the temporary directory makes the second round prove that OpenBook itself
    // changes to the book's directory, not that the first round left it there.
    ASSERT_EQ(dos::ChDir(tmp.Path()), 0);
  }
  EXPECT_EQ(counted->notOpened, 0);
}

TEST_F(BookOpeningTest, EveryChapterOfALargeIndexOpensItsOwnWindow) {
  app->OpenBook(WriteBook(Chapters(300)));
  ASSERT_TRUE(app->CurrentBook);
  int i = 0;
  for (MenuItem* entry = app->IndexMenuItem->subMenu->items.get(); entry;
       entry = entry->next.get()) {
    ++i;
    // ChapterIndexOf has to undo the mapping of ChapterCommand for each entry. The first hundred
    // commands run on from ChapterCommandBase; for later ones the test asks just that they map
    // back to their chapter and do not meet cmAbout.
    ASSERT_EQ(ChapterIndexOf(entry->command), i) << entry->Name();
    if (i <= 100) {
      EXPECT_EQ(entry->command, ChapterCommandBase + i);
    }
    EXPECT_NE(entry->command, cmAbout);
  }
  EXPECT_EQ(i, 300);
  // 100 and 101 lie on the two sides of the point where the plain numbering is no longer required;
  // 201 and 300 are further in and at the end.
  for (int chapter : {100, 101, 201, 300}) {
    Command(ChapterCommand(chapter));
    ASSERT_NE(Front(), nullptr) << chapter;
    EXPECT_EQ(Front()->Chapter(), app->CurrentBook->Chapter(chapter));
    EXPECT_FALSE(driver->Find("About Velomar"));
  }
  EXPECT_EQ(ChapterWindows().size(), 4u);
}

TEST_F(BookOpeningTest, LoadingBoxShowsWhileTheChaptersLoad) {
  // LOST.TXT does not exist, so its report comes in the middle of the load, and the handler can
  // look at the screen while the loading box stands.
  tmp.Write("GUIDE.BK", "[Book]\r\n[Lost]\r\nFILE=LOST.TXT\r\nShow=TRUE\r\n");
  bool seen = false;
  counted->onReport = [&](std::string_view) {
    const auto l1 = driver->Find("Loading documentation files.");
    const auto l2 = driver->Find("Please wait.");
    // In the lambda a failed ASSERT returns from the handler alone; seen then stays false and the
    // check after OpenBook fails too.
    ASSERT_TRUE(l1 && l2) << driver->Dump();
    // The 40 x 6 box is centred in the desktop (rows 1 to 23), its two lines centred in it.
    EXPECT_EQ(driver->Cell(20, 1 + (23 - 6) / 2).ch, 0xC9) << driver->Dump();
    // The box starts at column (80 - 40) / 2 = 20 and the texts are 28 and 12 characters long, so
    // they begin at columns 26 and 34.
    EXPECT_EQ(l1->x, 20 + (40 - 28) / 2);
    EXPECT_EQ(l2->y, l1->y + 1);
    EXPECT_EQ(l2->x, 20 + (40 - 12) / 2);
    seen = true;
  };
  app->OpenBook(tmp.Path() + "/GUIDE.BK");
  EXPECT_TRUE(seen);
  ASSERT_TRUE(app->CurrentBook);  // the book opens without the chapter's text
  app->Redraw();
  EXPECT_FALSE(driver->Find("Please wait."));
}

// Chapters of Lines numbered lines each.
std::vector<ChapterSpec> LongChapters(int chapters, int lines) {
  std::vector<ChapterSpec> c;
  for (int i = 1; i <= chapters; ++i) {
    std::string text;
    for (int n = 0; n < lines; ++n)
      text += "chapter " + std::to_string(i) + " line " + std::to_string(n) + "\r\n";
    c.push_back({"Chapter " + std::to_string(i), text});
  }
  return c;
}

TEST_F(BookOpeningTest, BookCutShortByMemoryOpensAndTellsOnce) {
  const std::string path = WriteBook(LongChapters(4, 3000));
  // 10,000 bytes hold the book file but no chapter's stream buffer; 50,000 hold a buffer and
  // some of the lines.
  for (std::size_t budget : {10000u, 50000u}) {
    counted->outOfMemory = 0;
    {
      // The limit lasts for this block, so the checks after it and the drawing run with memory
      // enough.
      dos::HeapBudget b(budget);
      app->OpenBook(path);
    }
    ASSERT_TRUE(app->CurrentBook) << budget;
    int lines = 0;
    for (int i = 1; i <= 4; ++i) lines += app->CurrentBook->Chapter(i)->Lines().Count();
    if (budget == 10000) {
      EXPECT_EQ(lines, 0);
    }
    EXPECT_LT(app->CurrentBook->Chapter(1)->Lines().Count(), 3000) << budget;
    // The text after << is evaluated on failure alone, so front() is not called on the empty list.
    EXPECT_TRUE(reports.empty()) << "an open error for lack of memory: " << reports.front();
    EXPECT_EQ(counted->outOfMemory, 1) << budget;
    // The message comes once the book is open and the loading box is gone.
    EXPECT_TRUE(counted->bookWasOpen);
    // A count of 1 is the empty desktop's own view: the loading box had already gone.
    EXPECT_EQ(counted->desktopViews, 1u);
  }
  // With memory enough the same book opens whole and says nothing.
  counted->outOfMemory = 0;
  // The book cut short is still open here; opening the same path again has to replace it with a
  // full one.
  app->OpenBook(path);
  ASSERT_TRUE(app->CurrentBook);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(app->CurrentBook->Chapter(i)->Lines().Count(), 3000);
  EXPECT_EQ(counted->outOfMemory, 0);
}

TEST_F(BookOpeningTest, AnyBudgetGivesAtMostOneMessage) {
  const std::string path = WriteBook(LongChapters(3, 400));
  // The step of 1009 is no multiple of a round block size, so the limits fall at many different
  // points of the load: 0, 1009, 2018 and so on up to 159,422, which makes 159 runs.
  for (std::size_t budget = 0; budget < 160000; budget += 1009) {
    // Without this the book of the last round would stay open when an open fails, and CurrentBook
    // would not tell whether this round's open worked.
    app->CloseBook();
    counted->outOfMemory = 0;
    counted->notOpened = 0;
    {
      dos::HeapBudget b(budget);
      app->OpenBook(path);
    }
    ASSERT_TRUE(reports.empty()) << budget;
    if (!app->CurrentBook) {
      // No book: that is said, and nothing else.
      EXPECT_EQ(counted->notOpened, 1) << budget;
      EXPECT_EQ(counted->outOfMemory, 0) << budget;
      continue;
    }
    EXPECT_EQ(counted->notOpened, 0) << budget;
    // A book is whole when it has its Index and all 400 lines of each chapter. Anything less must
    // give exactly one message, a whole book none.
    bool whole = app->IndexMenuItem != nullptr;
    for (int i = 1; i <= 3; ++i)
      whole = whole && app->CurrentBook->Chapter(i)->Lines().Count() == 400;
    EXPECT_EQ(counted->outOfMemory, whole ? 0 : 1) << budget;
  }
}

TEST_F(BookOpeningTest, OutOfMemoryBoxShowsOverTheOpenBook) {
  const std::string path = WriteBook(LongChapters(2, 100));
  counted->showBox = true;
  bool shown = false;
  // The call runs while the message box waits, and the Enter pushed after it closes the box.
  // Finding "Index" shows that the menu bar had already been redrawn for the open book.
  driver->PushCall([&] {
    EXPECT_TRUE(driver->Find("Out of memory.")) << driver->Dump();
    EXPECT_TRUE(driver->Find("Try closing some windows."));
    EXPECT_TRUE(driver->Find("Index")) << driver->Dump();
    EXPECT_FALSE(driver->Find("Please wait."));
    shown = true;
  });
  driver->PushKey(kbEnter);
  {
    dos::HeapBudget budget(10000);
    app->OpenBook(path);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(counted->outOfMemory, 1);
  app->Redraw();
  EXPECT_FALSE(driver->Find("Out of memory."));
}

TEST_F(BookOpeningTest, ChaptersCascadeFromTheTopLeft) {
  app->OpenBook(WriteBook(Chapters(3)));
  for (int i = 1; i <= 3; ++i) Command(ChapterCommandBase + i);
  auto windows = ChapterWindows();
  ASSERT_EQ(windows.size(), 3u);
  // The desktop of an 80 x 25 screen is 80 x 23, so the third window starts at 2,2 and measures 78
  // x 21.
  const Point desk = app->GetDesktop()->size;
  for (int i = 0; i < 3; ++i) {
    ChapterWindow* w = windows[static_cast<std::size_t>(2 - i)];  // the first opened is at the back
    EXPECT_EQ(w->origin, (Point{i, i}));
    EXPECT_EQ(w->origin + w->size, desk);  // the bottom-right corner stays
    EXPECT_EQ(w->Chapter(), app->CurrentBook->Chapter(i + 1));
  }
  EXPECT_EQ(app->WindowCount, 3);
  // The third window's top edge is desktop row 2, which is screen row 3; its first line of text is
  // one below.
  EXPECT_NE(driver->Text(3).find("Chapter 3"), std::string::npos) << driver->Dump();
  EXPECT_NE(driver->Text(4).find("Text of chapter 3"), std::string::npos) << driver->Dump();
}

TEST_F(BookOpeningTest, OpenChapterComesToTheFrontInsteadOfASecondWindow) {
  app->OpenBook(WriteBook(Chapters(2)));
  Command(ChapterCommandBase + 1);
  Command(ChapterCommandBase + 2);
  Command(ChapterCommandBase + 1);
  EXPECT_EQ(ChapterWindows().size(), 2u);
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter(), app->CurrentBook->Chapter(1));
  // The count must stay at 2 as well, since it follows the open windows and a third command for a
  // shown chapter opens none.
  EXPECT_EQ(app->WindowCount, 2);
}

TEST_F(BookOpeningTest, ChapterCommandsWithoutAChapterDoNothing) {
  Command(ChapterCommandBase + 1);  // no book
  app->OpenBook(WriteBook(Chapters(2)));
  Command(ChapterCommandBase);      // the book's own section
  Command(ChapterCommandBase + 3);  // beyond the last chapter
  EXPECT_TRUE(ChapterWindows().empty());
  EXPECT_FALSE(driver->Find("Out of memory."));
}

TEST_F(BookOpeningTest, IndexMenuOpensAChapter) {
  app->OpenBook(WriteBook(Chapters(2)));
  // The menu opens on its first entry, so one Down reaches the second.
  Keys({kbAltI, kbDown, kbEnter});
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter(), app->CurrentBook->Chapter(2));
}

TEST_F(BookOpeningTest, LongNamesAreCutInTheIndex) {
  const std::string n31(31, 'b'), n32(32, 'c'), n40 = "0123456789012345678901234567890123456789";
  struct Case {
    std::string name, entry;
  };
  // Up to 31 characters a name stays whole. From 32 on it is cut to 27 and three dots, 30 in all,
  // so the entry for 32 characters is shorter than the one for 31. Hot-key marks stay in the
  // entry.
  const Case cases[] = {{n31, n31},
                        {n32, std::string(27, 'c') + "..."},
                        {n40, n40.substr(0, 27) + "..."},
                        {"~S~hort", "~S~hort"}};
  std::vector<ChapterSpec> chapters;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // The function is checked by itself here, and once more below through the menu that is built
    // with it.
    EXPECT_EQ(IndexEntryText(c.name), c.entry);
    chapters.push_back({c.name, "x\r"});
    expected.push_back(c.entry);
  }
  app->OpenBook(WriteBook(chapters));
  EXPECT_EQ(IndexEntries(), expected);
  Command(ChapterCommandBase + 3);
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->title, n40);  // the window has the whole name
}

TEST_F(BookOpeningTest, OnlyShownChaptersAreListed) {
  auto chapters = Chapters(3);
  chapters[1].show = false;
  app->OpenBook(WriteBook(chapters));
  EXPECT_EQ(IndexEntries(), (std::vector<std::string>{"Chapter 1", "Chapter 3"}));
  // A hidden chapter keeps its number, so the second entry carries the command of chapter 3, not
  // of chapter 2.
  EXPECT_EQ(app->IndexMenuItem->subMenu->items->next->command, ChapterCommandBase + 3);
}

TEST_F(BookOpeningTest, NoShownChapterGivesAnEmptyIndex) {
  auto chapters = Chapters(2);
  for (auto& c : chapters) c.show = false;
  app->OpenBook(WriteBook(chapters));
  // An empty list from IndexEntries could also mean that there is no Index, so its presence is
  // checked first.
  ASSERT_NE(app->IndexMenuItem, nullptr);
  EXPECT_TRUE(IndexEntries().empty());
  app->Redraw();
  EXPECT_EQ(Row(0), "  File  Index  Edit  Window  Help");
  driver->PushKey(kbAltI);
  driver->PushCall([&] {
    // The box under the Index entry has no rows between its top and bottom edges.
    EXPECT_EQ(driver->Cell(7, 1).ch, 0xDA) << driver->Dump();
    EXPECT_EQ(driver->Cell(7, 2).ch, 0xC0) << driver->Dump();
  });
  // Nothing queued above has run yet: this call adds its keys and then processes the Alt-I, the
  // look at the box and the three keys in turn. Enter on the empty box must open nothing.
  Keys({kbEnter, kbEsc, kbEsc});
  EXPECT_TRUE(ChapterWindows().empty());
  Command(ChapterCommandBase + 2);  // still reachable by command (as the search does)
  EXPECT_EQ(ChapterWindows().size(), 1u);
}

TEST_F(BookOpeningTest, SecondBookClosesTheWindowsAndReplacesTheIndex) {
  app->OpenBook(WriteBook(Chapters(2), "A"));
  Command(ChapterCommandBase + 1);
  Command(ChapterCommandBase + 2);
  ASSERT_EQ(ChapterWindows().size(), 2u);
  auto other = Chapters(1);
  other[0].name = "Other book";
  app->OpenBook(WriteBook(other, "B"));
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_TRUE(ChapterWindows().empty());
  EXPECT_EQ(app->WindowCount, 0);
  EXPECT_EQ(IndexEntries(), std::vector<std::string>{"Other book"});
  // The new Index has to stand in the old one's place, directly between File and Edit, not beside
  // it.
  EXPECT_EQ(app->FileMenuItem->next.get(), app->IndexMenuItem);
  EXPECT_EQ(app->IndexMenuItem->next->Name(), "~E~dit");
  ExpectEnabled({cmCloseBook, cmSearch}, {cmClose, cmCloseAll});
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path() + "/B");
}

TEST_F(BookOpeningTest, RelativeDosPathOpensFromTheCurrentDirectory) {
  WriteBook(Chapters(1), "BOOKS");
  // The path is relative to the temporary directory, which is current at this point, and uses the
  // DOS separator.
  app->OpenBook("BOOKS\\GUIDE.BK");
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path() + "/BOOKS");  // the chapters were read from there
  ASSERT_EQ(app->CurrentBook->Chapter(1)->Lines().Count(), 1);
  EXPECT_TRUE(reports.empty());
  app->CloseBook();
  EXPECT_EQ(dos::HostCurrentDir(), tmp.Path() + "/BOOKS");  // it stays after the close
}

TEST_F(BookOpeningTest, EnableStatesFollowTheWindowsAndTheBook) {
  app->OpenBook(WriteBook(Chapters(3)));
  Command(ChapterCommandBase + 1);
  Command(ChapterCommandBase + 2);
  ExpectEnabled({cmClose, cmCloseAll, cmCloseBook}, {});
  // One window is closed and one is left, so the window commands must stay on; they go off with
  // the last.
  Keys({kbAltF3});
  EXPECT_EQ(app->WindowCount, 1);
  ExpectEnabled({cmClose, cmCloseAll, cmCloseBook}, {});
  // The close icon of the last window (at the desktop's top left, screen row 1).
  driver->PushClick({3, 1});
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 0);
  ExpectEnabled({cmCloseBook, cmSearch}, {cmClose, cmCloseAll});
  for (int i = 1; i <= 3; ++i) Command(ChapterCommandBase + i);
  // The letter is the entry's hot key in the Window menu, which Alt-W opens.
  Keys({kbAltW, static_cast<std::uint16_t>(KeyCodeOf('o'))});  // Close all
  EXPECT_TRUE(ChapterWindows().empty());
  EXPECT_EQ(app->WindowCount, 0);
  ExpectEnabled({cmCloseBook}, {cmClose, cmCloseAll});
  Command(ChapterCommandBase + 1);
  EXPECT_EQ(ChapterWindows().front()->origin, (Point{0, 0}));  // the count starts over
  // Closing the book takes its remaining window, the Index and the search commands with it.
  Keys({kbCtrlF3});
  EXPECT_FALSE(app->CurrentBook);
  EXPECT_TRUE(ChapterWindows().empty());
  EXPECT_EQ(app->IndexMenuItem, nullptr);
  ExpectEnabled({cmOpen}, {cmClose, cmCloseAll, cmCloseBook, cmSearch, cmSearchNext});
  app->Redraw();
  EXPECT_EQ(Row(0), "  File  Edit  Window  Help");
}

TEST_F(BookOpeningTest, WindowsStayUsableWhenTheCascadeReachesTheCorner) {
  // This replaces the application and the driver made by SetUp.
  Start(40, 12);  // a desktop of 40 x 10: room for offsets 0 to 4 above the smallest window
  app->OpenBook(WriteBook(Chapters(7)));
  for (int i = 1; i <= 7; ++i) Command(ChapterCommandBase + i);
  auto windows = ChapterWindows();
  ASSERT_EQ(windows.size(), 7u);
  // At offset 4 a window is 36 x 6, and the sixth starts again at 0 instead of shrinking further.
  // The bottom-right corner of each still meets the desktop's.
  const int expected[] = {0, 1, 2, 3, 4, 0, 1};
  for (int i = 0; i < 7; ++i) {
    ChapterWindow* w = windows[static_cast<std::size_t>(6 - i)];
    EXPECT_EQ(w->origin, (Point{expected[i], expected[i]})) << "window " << i;
    EXPECT_GE(w->size.x, MinWinSize.x);
    EXPECT_GE(w->size.y, MinWinSize.y);
    EXPECT_EQ(w->origin + w->size, app->GetDesktop()->size);
  }
}

TEST_F(BookOpeningTest, LongChapterScrollsToItsLastLine) {
  std::string text;
  // 40,000 lines are more than a signed 16-bit count can hold, so a narrower index anywhere on the
  // way would show here.
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + "\r\n";
  app->OpenBook(WriteBook({{"Long", text}}));
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter()->Lines().Count(), 40000);
  Keys({kbCtrlPgDn});
  // The window fills the desktop (rows 1 to 23); its inside is rows 2 to 22.
  EXPECT_EQ(Row(22).substr(0, 11), "\xBAline 39999");
  Keys({kbPgUp});
  EXPECT_EQ(Row(2).substr(0, 11), "\xBAline 39959");
  driver->PushWheel({10, 10}, mwDown);
  app->ProcessEvents();
  EXPECT_EQ(Row(2).substr(0, 11), "\xBAline 39962");
}

TEST_F(BookOpeningTest, WindowsFollowAScreenResize) {
  app->OpenBook(WriteBook({{"Wide", std::string(150, 'w') + "\r"}}));
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  driver->PushResize(120, 40);
  app->ProcessEvents();
  EXPECT_EQ(Front()->size, app->GetDesktop()->size);
  // The desktop of a 120 x 40 screen is 120 x 38, and the frame takes one column or row on each
  // side.
  EXPECT_EQ(Front()->Interior()->size, (Point{118, 36}));
  // The line of 150 letters is cut at the window's 118 columns and not wrapped, since it belongs
  // to a book file; the last column holds the scroll bar's arrow.
  EXPECT_EQ(Row(2), "\xBA" + std::string(118, 'w') + "\x1E");
}

TEST_F(BookOpeningTest, Utf8NamesAreCutByCharacters) {
  // 32 characters, more bytes than that.
  const std::string long32 = "Ünïcödé ünd Ümläutë ïn äll wörds";
  struct Case {
    std::string name, entry;
  };
  // The limits are the same as for plain names but count characters. The second entry keeps 27 of
  // them, the blank after "äll" included. In the fourth a cut after 27 would fall between the z
  // and its closing tilde, so the entry runs on to 28; in the fifth it falls before the é and runs
  // on to 29.
  const Case cases[] = {
      {"Ωmega ~ж~ук", "Ωmega ~ж~ук"},
      {long32, "Ünïcödé ünd Ümläutë ïn äll ..."},
      {"日本語のテキストとそのほかの長い名前がここにありますね、もっと長く",
       "日本語のテキストとそのほかの長い名前がここにありますね..."},
      // A cut inside a hot-key pair keeps the pair whole.
      {"abcdefghijklmnopqrstuvwxy~z~ and more", "abcdefghijklmnopqrstuvwxy~z~..."},
      {"abcdefghijklmnopqrstuvwxyz~é~ and more", "abcdefghijklmnopqrstuvwxyz~é~..."},
  };
  std::vector<ChapterSpec> chapters;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(IndexEntryText(c.name, true), c.entry);
    chapters.push_back({c.name, "x\n"});
    expected.push_back(c.entry);
  }
  std::string book = BookText(chapters);
  // The line goes in ahead of the first "Title" of the book's text. That word has to be there:
  // insert at npos throws.
  book.insert(book.find("Title"), "Text=UTF-8\r\n");
  // BookText gives just the text of the book file, so the chapter files it refers to are written
  // here.
  for (std::size_t i = 1; i <= chapters.size(); ++i)
    tmp.Write("CH" + std::to_string(i) + ".TXT", "x\n");
  app->OpenBook(tmp.Write("UTF8.BK", book));
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_EQ(IndexEntries(), expected);
  // The menu box shows the names as characters, its width counting columns.
  std::string menu;
  // These events wait until ProcessEvents below; the dump is taken while the menu is open, and the
  // two Escs leave it again.
  driver->PushKey(kbAltI);
  driver->PushCall([&] { menu = driver->Dump(); });
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  app->ProcessEvents();
  EXPECT_NE(menu.find("│ Ωmega жук"), std::string::npos) << menu;
  // The right edge straight after one blank shows that the box was measured in columns, two for
  // each wide character; counting bytes or characters would put the edge elsewhere.
  EXPECT_NE(menu.find("│ 日本語のテキストとそのほかの長い名前がここにありますね... │"),
            std::string::npos)
      << menu;
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  EXPECT_TRUE(Front()->titleUtf8);
  // The tildes around the hot key are not drawn in the window's title either.
  EXPECT_NE(driver->Utf8(1).find("═ Ωmega жук ═"), std::string::npos) << driver->Dump();
}

TEST_F(BookOpeningTest, Utf8ChapterRowsKeepWideCharactersWhole) {
  // 78 columns inside the window: a wide character in the last two, and one across the edge.
  const std::string fits = std::string(76, 'a') + "日";
  // 77 narrow letters leave one column of the 78, while the wide character needs two; the x after
  // it is out of sight.
  const std::string across = std::string(77, 'b') + "本x";
  tmp.Write("CH1.TXT", fits + "\n" + across + "\n");
  std::string book = BookText({{"Wide", ""}});
  book.insert(book.find("Title"), "Text=UTF-8\r\n");
  app->OpenBook(tmp.Write("WIDE.BK", book));
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  app->Redraw();
  EXPECT_EQ(driver->Utf8(2), "║" + fits + "▲") << driver->Dump();
  // The half that fits shows as a blank; the frame stays in its place.
  EXPECT_EQ(driver->Utf8(3), "║" + std::string(77, 'b') + " ■") << driver->Dump();
  // Asked for columns 76 and 77, a line gives just the characters that lie wholly inside. Here 77
  // is the first half of a wide character, so the b alone comes back. In the last check the range
  // starts on the second half of one, and nothing does.
  EXPECT_EQ(Front()->Interior()->GetLineText(1, 76, 2), "b");
  EXPECT_EQ(Front()->Interior()->GetLineText(0, 76, 2), "日");
  EXPECT_EQ(Front()->Interior()->GetLineText(0, 77, 2), "");
}

TEST_F(BookOpeningTest, AnyTextFileOpensAndABookFileStaysABook) {
  tmp.Write("README", "Read me.\n");
  tmp.Write("intro.txt", "Intro text\r\n");
  tmp.Write("setup.ini", "[Book]\r\n[Intro]\r\nFILE=intro.txt\r\nShow=TRUE\r\n");
  tmp.Write("notes.BK", "Not a book, though named as one.\n");
  // The length is given because the literal holds zero bytes: without it the string would end at
  // the first, after 8 of the 16 bytes.
  tmp.Write("logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // What opens is decided by the content and not by the name alone: setup.ini with its [Book]
  // section opens as a book, notes.BK without one is refused, README becomes a book of one chapter
  // named after the file, and the binary file is refused.
  const struct {
    const char* file;
    std::vector<std::string> index;  // empty: the book does not open
  } cases[] = {
      {"README", {"README"}},
      {"setup.ini", {"Intro"}},
      {"notes.BK", {}},
      {"logo.png", {}},
  };
  for (const auto& c : cases) {
    // Closing first makes the empty list below mean that the open failed, not that an earlier
    // book's Index is still shown.
    app->CloseBook();
    counted->notOpened = 0;
    app->OpenBook(tmp.Path() + "/" + c.file);
    EXPECT_EQ(counted->notOpened, c.index.empty() ? 1 : 0) << c.file;
    EXPECT_EQ(IndexEntries(), c.index) << c.file;
  }
  // Only the text book wraps to its windows; the book file keeps its own width.
  app->OpenBook(tmp.Path() + "/README");
  EXPECT_TRUE(app->CurrentBook->Chapter(1)->WrapsToWindow());
  // 78 is the 80-column window less its frame.
  EXPECT_EQ(app->CurrentBook->Chapter(1)->WrapWidth(), 78);
  app->OpenBook(tmp.Path() + "/setup.ini");
  EXPECT_FALSE(app->CurrentBook->Chapter(1)->WrapsToWindow());
  EXPECT_EQ(app->CurrentBook->Chapter(1)->WrapWidth(), 255);
}

// The words of every line of the front window's chapter, and the widest line.
struct WrappedText {
  std::vector<std::string> words;
  std::size_t widest = 0;
};
WrappedText WordsOf(const ChapterSection& chapter) {
  WrappedText out;
  // A reference to the chapter's own lines, which a later wrap changes. The words are therefore
  // copied into strings, so that lists taken before and after a wrap can be compared.
  containers::LargeStringCollection& lines = chapter.Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    const std::string_view line = dos::StrView(static_cast<const unsigned char*>(lines.At(i)));
    out.widest = std::max(out.widest, line.size());
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
      // The last word of a line has no blank after it; find then gives npos, and min turns that
      // into the line's end. Lines that are empty or all blanks add no word, so the word lists do
      // not depend on where the lines break.
      const std::size_t end = std::min(line.find(' ', at), line.size());
      out.words.emplace_back(line.substr(at, end - at));
      at = end;
    }
  }
  return out;
}

TEST_F(BookOpeningTest, TextWrapsToItsWindowAndAgainWhenTheWidthChanges) {
  std::string paragraphs;
  for (int p = 0; p < 30; ++p) {
    // The word numbers stop at 36, so "w20" occurs once in each paragraph and the n-th hit is in
    // paragraph n - 1.
    for (int w = 0; w < 37; ++w)
      paragraphs += "p" + std::to_string(p) + "w" + std::to_string(w) + " ";
    paragraphs += "\n\n";
  }
  tmp.Write("long.md", paragraphs);
  app->OpenBook(tmp.Path() + "/long.md");
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  ChapterSection& chapter = *Front()->Chapter();
  const WrappedText at78 = WordsOf(chapter);
  EXPECT_EQ(chapter.WrapWidth(), 78);
  EXPECT_LE(at78.widest, 78u);
  // The fifteenth hit of "w20", p14w20, at the top; the marks' hit on its line.
  app->SearchText = "w20";
  app->SearchSection = 1;
  app->SearchLine = -1;
  for (int i = 0; i < 15; ++i) app->SearchNext();
  app->ProcessEvents();
  const std::int32_t top = Front()->Interior()->Delta().y;
  // Copied into a string because the wrap below replaces the lines this one is read from.
  const std::string topText(
      dos::StrView(static_cast<const unsigned char*>(chapter.Lines().At(top))));
  ASSERT_NE(topText.find("p14w20"), std::string::npos);

  // Sixty columns: 58 of text. Every word is still there, in order, and none is cut.
  Front()->ChangeBounds(Rect(0, 0, 60, 23));
  app->ProcessEvents();
  const WrappedText at58 = WordsOf(chapter);
  EXPECT_EQ(chapter.WrapWidth(), 58);
  EXPECT_LE(at58.widest, 58u);
  EXPECT_EQ(at58.words, at78.words);
  // The first word of the top line is on the new top line, and the hit moved with its text.
  const std::int32_t newTop = Front()->Interior()->Delta().y;
  const std::string newText(
      dos::StrView(static_cast<const unsigned char*>(chapter.Lines().At(newTop))));
  EXPECT_NE(newText.find(topText.substr(0, topText.find(' '))), std::string::npos) << newText;
  ASSERT_EQ(app->Marks.HitChapter(), &chapter);
  const std::string hitLine(
      dos::StrView(static_cast<const unsigned char*>(chapter.Lines().At(app->Marks.HitLine()))));
  // The hit covers "w20" alone; going back 3 characters takes in "p14" and proves that it is still
  // the same paragraph's word.
  EXPECT_EQ(hitLine.substr(app->Marks.HitStart() - 3, 6), "p14w20");
  // Search Next goes on from the moved hit, to the next paragraph's.
  app->SearchNext();
  app->ProcessEvents();
  const std::string next(
      dos::StrView(static_cast<const unsigned char*>(chapter.Lines().At(app->Marks.HitLine()))));
  EXPECT_EQ(next.substr(app->Marks.HitStart() - 3, 7), "p15w20 ") << next;

  // While the window is dragged it keeps its lines; they are wrapped when the drag ends.
  Front()->SetState(sfDragging, true);
  Front()->ChangeBounds(Rect(0, 0, 40, 23));
  EXPECT_EQ(chapter.WrapWidth(), 58);
  Front()->SetState(sfDragging, false);
  EXPECT_EQ(chapter.WrapWidth(), 38);
  EXPECT_EQ(WordsOf(chapter).words, at78.words);
}

TEST_F(BookOpeningTest, AHitInAChapterWrappedAsItsWindowOpensIsShownWhereItMoved) {
  // Words of 12 letters: six to a line of 78 columns, five to one of 77.
  std::string paragraphs;
  // Both numbers start at 10 so that they have two digits throughout, which keeps each word at 12
  // letters.
  for (int p = 10; p < 50; ++p) {
    for (int w = 10; w < 47; ++w)
      paragraphs += "p" + std::to_string(p) + "w" + std::to_string(w) + "zzzzzz ";
    paragraphs += "\n\n";
  }
  tmp.Write("docs/a.md", "short\n");
  tmp.Write("docs/b.md", paragraphs);
  // A directory is opened as a book whose chapters are its text files: a.md is chapter 1, and
  // b.md, which holds the word searched for, comes after it.
  app->OpenBook(tmp.Path() + "/docs");
  // The first window fills the desktop; the next one, a step in, is a column narrower, so the
  // chapter it opens with the hit is wrapped again as it opens.
  Command(ChapterCommandBase + 1);
  app->SearchText = "p40w36";
  // The search starts in the short first chapter, finds nothing there and goes on to the next,
  // whose window SearchNext itself opens.
  app->SearchSection = 1;
  app->SearchLine = -1;
  app->SearchNext();
  app->ProcessEvents();
  ASSERT_TRUE(Front());
  ChapterSection& chapter = *Front()->Chapter();
  EXPECT_EQ(chapter.Name(), "b");
  EXPECT_EQ(chapter.WrapWidth(), 77);
  ASSERT_EQ(app->Marks.HitChapter(), &chapter);
  // The view must start at the hit's line as counted after the second wrap. A position kept from
  // the wrap at 78 columns would show a different line.
  EXPECT_EQ(Front()->Interior()->Delta().y, app->Marks.HitLine());
  const std::string line(
      dos::StrView(static_cast<const unsigned char*>(chapter.Lines().At(app->Marks.HitLine()))));
  EXPECT_EQ(line.substr(app->Marks.HitStart(), 6), "p40w36") << line;
}

TEST_F(BookOpeningTest, AWrapThatMemoryDoesNotSufficeForTellsOnce) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "word" + std::to_string(i) + " ";
  tmp.Write("long.txt", text + "\n");
  app->OpenBook(tmp.Path() + "/long.txt");
  Command(ChapterCommandBase + 1);
  ASSERT_TRUE(Front());
  counted->outOfMemory = 0;
  {
    // The book and its window are open already, so the limit strikes the wrap to the new width and
    // nothing before it.
    dos::HeapBudget budget(2000);
    Front()->ChangeBounds(Rect(0, 0, 30, 20));
  }
  app->ProcessEvents();
  EXPECT_EQ(counted->outOfMemory, 1);
  // The number to compare with comes from a second reading of the same file at the given width,
  // done without the limit. The widths passed are the window's less 2 for the frame: 28 for 30 and
  // 48 for 50.
  const auto whole = [&](std::uint8_t width) {
    return BookFile::InitFromText(tmp.Path() + "/long.txt", width)->Chapter(1)->Lines().Count();
  };
  EXPECT_LT(Front()->Chapter()->Lines().Count(), whole(28));
  // With memory enough the next width holds the whole text again.
  Front()->ChangeBounds(Rect(0, 0, 50, 20));
  app->ProcessEvents();
  // Still 1 from the first wrap: the second one had memory enough and must add no message.
  EXPECT_EQ(counted->outOfMemory, 1);
  EXPECT_EQ(Front()->Chapter()->Lines().Count(), whole(48));
}

}  // namespace
