// The Search and Search Next commands on the real ViewerApp: the dialog, where a search starts
// and goes on, the "not found" box, and how a hit is shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../terminal/StartHeadless.h"
#include "TestBook.h"
#include "dos/Heap.h"
#include "terminal/Cp437.h"
#include "tv/InputLine.h"
#include "tv/RadioButtons.h"
#include "viewer/SearchDialog.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"
#include "views/ChapterWindow.h"

using namespace tv;
using namespace book;
using namespace viewer;
using namespace views;

namespace {

// CR lines "line 0" to "line N-1", with Text in place of line Hit.
std::string NumberedLines(int n, int hit, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i == hit ? text : "line " + std::to_string(i)) + "\r";
  return s;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = testsupport::StartHeadless();
    app = ViewerApp::Init();
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    app.reset();
    SetDriver(nullptr);
  }

  // Opens a book of Chapters (files CHn.TXT beside it, wrapped at 255).
  void OpenBook(const std::vector<ChapterSpec>& chapters) {
    app->OpenBook(WriteBook(tmp, chapters));
    ASSERT_TRUE(app->CurrentBook);
  }
  // Three chapters of 60 lines, longer than a window is high; "needle" is only in chapter 1,
  // line 2.
  void OpenThreeChapters() {
    OpenBook({{"Chapter 1", NumberedLines(60, 2, "A needle here")},
              {"Chapter 2", NumberedLines(60, -1, "")},
              {"Chapter 3", NumberedLines(60, -1, "")}});
  }

  void Command(std::uint16_t command) {
    Event e;
    e.what = evCommand;
    e.message.command = command;
    driver->PushEvent(e);
    app->ProcessEvents();
  }
  void Key(std::uint16_t key) {
    driver->PushKey(key);
    app->ProcessEvents();
  }
  // Runs Search (Alt+S) with Text typed into the dialog and Enter; Alt+C first picks the scope
  // Chapter. Then runs what Then pushed (the checks of a box that comes up).
  void SearchFor(const std::string& text, bool chapterScope = false,
                 const std::function<void()>& then = {}) {
    driver->PushKey(kbAltS);
    driver->PushText(text);
    if (chapterScope) driver->PushKey(kbAltC);
    driver->PushKey(kbEnter);
    if (then) then();
    app->ProcessEvents();
  }
  // Pushes the check of the "not found" box for Text and Enter to close it.
  void ExpectNotFoundBox(const std::string& text) {
    driver->PushCall([this, text] {
      EXPECT_TRUE(driver->Find("Information")) << driver->Dump();
      EXPECT_TRUE(driver->Find("\"" + text + "\" not found.")) << driver->Dump();
      notFoundShown = true;
    });
    driver->PushKey(kbEnter);
  }
  // Search Next (Alt+N) with a "not found" box for Text expected.
  void SearchNextNotFound(const std::string& text) {
    driver->PushKey(kbAltN);
    ExpectNotFoundBox(text);
    app->ProcessEvents();
    EXPECT_TRUE(notFoundShown);
    notFoundShown = false;
  }

  std::vector<ChapterWindow*> ChapterWindows() const {
    std::vector<ChapterWindow*> out;
    for (View* v : app->GetDesktop()->Subviews())
      if (auto* w = dynamic_cast<ChapterWindow*>(v)) out.push_back(w);
    return out;
  }
  ChapterWindow* Front() const { return dynamic_cast<ChapterWindow*>(app->GetDesktop()->First()); }
  ChapterSection* Chapter(int i) const { return app->CurrentBook->Chapter(i); }
  // The attributes of row Y of window W's inside, one letter a cell: t text, h hit, o other
  // occurrence, ? anything else.
  std::string Colours(const ChapterWindow* w, int y, int width) const {
    const Point inside{w->origin.x + 1, 1 + w->origin.y + 1 + y};  // the desktop starts on row 1
    std::string s;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t a = driver->Attr(inside.x + x, inside.y);
      s += a == 0x1E ? 't' : a == 0x71 ? 'h' : a == 0x30 ? 'o' : '?';
    }
    return s;
  }
  std::string Row(int y) const {
    std::string s = driver->Text(y);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  TempDir tmp;
  CurrentDir cwd{tmp.Path()};
  HeadlessDriver* driver = nullptr;
  std::unique_ptr<ViewerApp> app;
  bool notFoundShown = false;
};

TEST_F(SearchTest, TheDialogStartsWithTheLastTextScopeBookAndTheFocusOnTheText) {
  OpenThreeChapters();
  app->SearchText = "earlier";
  driver->PushKey(kbAltS);
  driver->PushCall([this] {
    // Bounds 10,2 to 69,9 of the desktop, which starts on screen row 1.
    auto at = driver->Find("Search");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->y, 3);
    EXPECT_TRUE(driver->Find("Text to find")) << driver->Dump();
    EXPECT_TRUE(driver->Find("earlier")) << driver->Dump();
    EXPECT_TRUE(driver->Find("Scope")) << driver->Dump();
    EXPECT_EQ(driver->Find("( ) Chapter").value_or(Point{}).y, 7) << driver->Dump();
    EXPECT_TRUE(driver->Find("(\x07) Book")) << driver->Dump();
    EXPECT_TRUE(driver->Find("Cancel")) << driver->Dump();
    auto* dialog = dynamic_cast<Dialog*>(app->GetDesktop()->First());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->origin, (Point{10, 2}));
    EXPECT_EQ(dialog->size, (Point{59, 7}));
    EXPECT_EQ(dialog->DataSize(), sizeof(SearchData));
    EXPECT_TRUE(dynamic_cast<InputLine*>(dialog->Current())) << "the focus is on the text";
  });
  // Each label's hot key focuses its control.
  auto focused = [this] {
    auto* dialog = dynamic_cast<Dialog*>(app->GetDesktop()->First());
    return dialog ? dialog->Current() : nullptr;
  };
  // Alt+S is the Search key of the status line, which takes it first: no second dialog, and
  // the focus stays. A click on "Scope" (dialog column 3, row 4) focuses the radio buttons.
  driver->PushKey(kbAltS);
  driver->PushCall([&] {
    EXPECT_TRUE(dynamic_cast<InputLine*>(focused())) << "Alt+S";
    EXPECT_EQ(app->GetDesktop()->Subviews().size(), 2u) << driver->Dump();
  });
  driver->PushClick({13, 7});
  driver->PushCall([&] { EXPECT_TRUE(dynamic_cast<RadioButtons*>(focused())) << "Scope"; });
  driver->PushKey(kbAltT);
  driver->PushCall([&] { EXPECT_TRUE(dynamic_cast<InputLine*>(focused())) << "Alt+T"; });
  driver->PushKey(kbEsc);
  app->ProcessEvents();
  // Cancelled: nothing changes.
  EXPECT_EQ(app->SearchText, "earlier");
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, 0);
  EXPECT_TRUE(ChapterWindows().empty());
}

TEST_F(SearchTest, SearchNextBeforeAnySearchReportsTheEmptyText) {
  OpenThreeChapters();
  SearchNextNotFound("");
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, -1);
  EXPECT_TRUE(ChapterWindows().empty());
}

TEST_F(SearchTest, SearchOpensTheChapterAtTheHitAndSearchNextGoesOn) {
  OpenBook({{"Chapter 1", NumberedLines(60, 1, "needle and needle")},
            {"Chapter 2", NumberedLines(60, 30, "NEEDLE")}});
  SearchFor("needle");
  ASSERT_EQ(ChapterWindows().size(), 1u);
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
  EXPECT_EQ(Front()->Interior()->Delta(), (Point{0, 1}));
  EXPECT_EQ(app->SearchText, "needle");
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, 1);
  // The window's first row holds the hit.
  EXPECT_EQ(Row(2).substr(1, 17), "needle and needle");

  // The line that holds the text twice is found once.
  Key(kbAltN);
  ASSERT_EQ(ChapterWindows().size(), 2u);
  EXPECT_EQ(Front()->Chapter(), Chapter(2));
  EXPECT_EQ(Front()->Interior()->Delta().y, 30);
  EXPECT_EQ(app->SearchSection, 2);
  EXPECT_EQ(app->SearchLine, 30);

  // No further hit: the box, then the search starts again at the first chapter.
  SearchNextNotFound("needle");
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, -1);
  Key(kbAltN);
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
  EXPECT_EQ(app->SearchLine, 1);
  EXPECT_EQ(ChapterWindows().size(), 2u);
}

TEST_F(SearchTest, ScopeChapterStartsAtTheChapterInFront) {
  OpenThreeChapters();
  Command(ChapterCommandBase + 3);
  ASSERT_EQ(Front()->Chapter(), Chapter(3));
  SearchFor("needle", true, [this] { ExpectNotFoundBox("needle"); });
  EXPECT_TRUE(notFoundShown);
  EXPECT_EQ(ChapterWindows().size(), 1u);
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, -1);

  Key(kbAltN);
  ASSERT_EQ(ChapterWindows().size(), 2u);
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
  EXPECT_EQ(Front()->Interior()->Delta().y, 2);

  // With no chapter window in front, scope Chapter starts at the first chapter.
  Command(cmCloseAll);
  SearchFor("needle", true);
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
}

TEST_F(SearchTest, ScopeBookStartsAtTheFirstChapterWhateverIsInFront) {
  OpenThreeChapters();
  Command(ChapterCommandBase + 3);
  SearchFor("NEEDLE");
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
  EXPECT_EQ(app->SearchLine, 2);
}

TEST_F(SearchTest, LetterCaseMattersOnlyAboveZ) {
  // CP437: 0x94 is o with diaeresis, 0x99 its capital.
  OpenBook({{"Chapter 1", "Mixed NeEdLe\r"},
            {"Chapter 2",
             "Gr\x94\xe1"
             "e\r"}});
  struct Case {
    const char* text;
    int section;  // where it is found; 0 for nowhere
  };
  // The search text is UTF-8; a DOS chapter is searched for its CP437 bytes.
  const Case cases[] = {{"needle", 1}, {"NEEDLE", 1}, {"nEeDlE", 1},
                        {"größ", 2},   {"GRö", 2},    {"grÖ", 0}};
  for (const Case& c : cases) {
    app->SearchText = c.text;
    app->SearchSection = 1;
    app->SearchLine = -1;
    notFoundShown = false;
    if (c.section == 0) ExpectNotFoundBox(terminal::Utf8ToCp437(c.text));
    app->SearchNext();
    app->ProcessEvents();
    EXPECT_EQ(notFoundShown, c.section == 0) << c.text;
    EXPECT_EQ(app->SearchSection, c.section == 0 ? 1 : c.section) << c.text;
  }
}

TEST_F(SearchTest, AHitInAnOpenChapterBringsItsWindowToTheFront) {
  OpenThreeChapters();
  Command(ChapterCommandBase + 1);
  Command(ChapterCommandBase + 2);
  ASSERT_EQ(Front()->Chapter(), Chapter(2));
  SearchFor("needle");
  EXPECT_EQ(ChapterWindows().size(), 2u);
  EXPECT_EQ(Front()->Chapter(), Chapter(1));
  EXPECT_EQ(Front()->Interior()->Delta().y, 2);
  EXPECT_EQ(app->WindowCount, 2);
}

TEST_F(SearchTest, AHitOnTheLastLineOfALongChapterIsTheBottomRow) {
  OpenBook({{"Long", NumberedLines(100, 99, "the needle")}});
  SearchFor("needle");
  ASSERT_TRUE(Front());
  // The desktop is rows 1 to 23; the window fills it, so its text rows are 2 to 22.
  const int rows = Front()->Interior()->size.y;
  ASSERT_EQ(rows, 21);
  EXPECT_EQ(Front()->Interior()->Delta().y, 100 - rows);
  EXPECT_EQ(Row(22).substr(1, 10), "the needle");
  EXPECT_EQ(Row(21).substr(1, 7), "line 98");
}

TEST_F(SearchTest, HitsBeyondLine32767AreShownAtTheTop) {
  OpenBook({{"Huge", NumberedLines(40000, 39000, "needle")}});
  SearchFor("needle");
  ASSERT_TRUE(Front());
  EXPECT_EQ(app->SearchLine, 39000);
  EXPECT_EQ(Front()->Interior()->Delta().y, 39000);
  EXPECT_EQ(Row(2).substr(1, 6), "needle");
  EXPECT_EQ(Row(3).substr(1, 10), "line 39001");
}

TEST_F(SearchTest, AChapterNotListedInTheIndexIsOpenedAllTheSame) {
  OpenBook({{"Listed", "nothing\r"}, {"Hidden", "the needle\r", false}});
  SearchFor("needle");
  ASSERT_TRUE(Front());
  EXPECT_EQ(Front()->Chapter(), Chapter(2));
  EXPECT_TRUE(driver->Find("Hidden"));
}

TEST_F(SearchTest, NoWindowForTheHitLeavesTheFrontWindowAlone) {
  OpenThreeChapters();
  Command(ChapterCommandBase + 3);
  app->SearchText = "needle";
  app->SearchSection = 1;
  app->SearchLine = -1;
  {
    // No memory to spare: the chapter's window is refused with the out-of-memory box.
    dos::HeapBudget budget(0);
    bool outOfMemory = false;
    driver->PushCall([&] { outOfMemory = driver->Find("Out of memory.").has_value(); });
    driver->PushKey(kbEnter);
    app->SearchNext();
    EXPECT_TRUE(outOfMemory) << driver->Dump();
  }
  app->ProcessEvents();
  ASSERT_EQ(ChapterWindows().size(), 1u);
  EXPECT_EQ(Front()->Chapter(), Chapter(3));
  EXPECT_EQ(Front()->Interior()->Delta().y, 0);
  // The hit counts as found: Search Next goes on after it.
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, 2);
}

TEST_F(SearchTest, TheSearchStateOutlivesTheBook) {
  OpenThreeChapters();
  SearchFor("needle");
  Command(cmCloseBook);
  EXPECT_EQ(app->SearchText, "needle");
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, 2);
  // A new book with fewer lines: the search goes on from where it stood.
  OpenBook({{"Other", "x\rneedle\rneedle\rneedle\r"}});
  Key(kbAltN);
  ASSERT_TRUE(Front());
  EXPECT_EQ(app->SearchLine, 3);
}

TEST_F(SearchTest, TheHitAndTheOtherOccurrencesAreMarkedInEveryChapterWindow) {
  OpenBook({{"Chapter 1", "first needle\rNeedle again\r" + NumberedLines(60, -1, "")},
            {"Chapter 2", "a NEEDLE too\r"}});
  Command(ChapterCommandBase + 2);
  SearchFor("needle");
  ASSERT_EQ(ChapterWindows().size(), 2u);
  Command(cmTile);  // side by side; the left one's shadow covers two columns of the other
  ChapterWindow* first = Front();
  ChapterWindow* second = ChapterWindows().back();
  ASSERT_EQ(first->Chapter(), Chapter(1));
  ASSERT_EQ(second->Chapter(), Chapter(2));
  EXPECT_EQ(Colours(first, 0, 16), "tttttthhhhhhtttt") << driver->Dump();
  EXPECT_EQ(Colours(first, 1, 16), "ooooootttttttttt");
  EXPECT_EQ(Colours(second, 0, 12).substr(2), "ooooootttt");

  // Search Next makes the next line's occurrence the hit; the window scrolls it to the top.
  Key(kbAltN);
  EXPECT_EQ(Front()->Interior()->Delta().y, 1);
  EXPECT_EQ(Colours(first, 0, 12), "hhhhhhtttttt");
  EXPECT_EQ(Colours(second, 0, 12).substr(2), "ooooootttt");
  first->Interior()->ScrollTo(0, 0);
  app->Redraw();
  EXPECT_EQ(Colours(first, 0, 16), "ttttttooooootttt");
  EXPECT_EQ(Colours(first, 1, 8), "hhhhhhtt");

  // A new text takes the marks away, found or not.
  SearchFor("nowhere", false, [this] { ExpectNotFoundBox("nowhere"); });
  EXPECT_TRUE(notFoundShown);
  EXPECT_EQ(Colours(first, 0, 16), std::string(16, 't'));
  EXPECT_EQ(Colours(second, 0, 12).substr(2), std::string(10, 't'));
  EXPECT_TRUE(app->Marks.Empty());

  SearchFor("again");
  EXPECT_EQ(Colours(first, 0, 16), "ttttttthhhhhtttt");
  EXPECT_EQ(Colours(second, 0, 12).substr(2), std::string(10, 't'));
  Command(cmCloseBook);
  EXPECT_TRUE(app->Marks.Empty());
}

TEST_F(SearchTest, AHitBeyondTheRightEdgeScrollsItsWindowSideways) {
  OpenBook(
      {{"Wide", "short line\r" + std::string(210, '.') + "needle" + std::string(30, '.') + "\r"}});
  SearchFor("needle");
  ASSERT_TRUE(Front());
  ChapterView* v = Front()->Interior();
  EXPECT_EQ(v->Delta().y, 0) << "two lines need no vertical scroll";
  const int x = v->Delta().x;
  ASSERT_GT(x, 210 + 6 - v->size.x);
  ASSERT_LE(x, 210);
  EXPECT_EQ(Row(3).substr(static_cast<std::size_t>(1 + 210 - x), 6), "needle");
  EXPECT_EQ(Colours(Front(), 1, v->size.x).substr(static_cast<std::size_t>(210 - x), 8),
            "hhhhhhtt");
}

TEST_F(SearchTest, AnyTypedCharacterIsSearchedForInEachChaptersOwnText) {
  // The DOS chapter holds "café Ω" in code page 437; ω cannot occur in it.
  OpenBook({{"Dos", "caf\x82 \xEA\r"}, {"Greek", "alpha\n\u03A9mega\n", true, true}});
  const auto searchTyped = [this](const std::string& text) {
    driver->PushKey(kbAltS);
    driver->PushTyped(text);
    driver->PushKey(kbEnter);
  };
  const struct {
    const char* typed;  // UTF-8, as a terminal sends it
    int section;        // 0: not found
    int line;
  } cases[] = {
      {"\u03A9", 1, 0},  // Ω has a CP437 byte: the DOS chapter first
      {"É", 0, 0},       // DOS text folds a to z only
      {"café", 1, 0},
      {"\u03C9", 2, 1},  // ω finds the capital in the UTF-8 chapter only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    notFoundShown = false;
    searchTyped(c.typed);
    if (c.section == 0) ExpectNotFoundBox(terminal::Utf8ToCp437(c.typed));
    app->ProcessEvents();
    EXPECT_EQ(app->SearchText, c.typed);
    EXPECT_EQ(notFoundShown, c.section == 0);
    if (c.section != 0) {
      EXPECT_EQ(app->SearchSection, c.section);
      EXPECT_EQ(app->SearchLine, c.line);
    }
  }
  // The dialog comes back with the last text, shown as characters.
  driver->PushKey(kbAltS);
  driver->PushCall([this] {
    bool shown = false;
    for (int y = 0; y < driver->Size().y; ++y)
      shown = shown || driver->Utf8(y).find(" \u03C9 ") != std::string::npos;
    EXPECT_TRUE(shown) << driver->Dump();
  });
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  EXPECT_EQ(app->SearchSection, 2);
  // Search Next after the last hit: the box shows what code page 437 lacks as "?".
  SearchNextNotFound("?");
}

}  // namespace
