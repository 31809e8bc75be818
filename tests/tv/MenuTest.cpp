/*
 * Drives a menu bar and a status line with a script of keys, clicks and calls, then checks the
 * screen and the commands that come out. Tests queue the script on the driver first, and Run()
 * plays it, so anything to be looked at while a menu is open must be read by a queued call.
 * SetUp() installs the two hook functions before Start(), because the program builds its bar and
 * status line from them. The last tests need no program: they check the functions that build menu
 * items and measure their names.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "tv/Menu.h"
#include "tv/MenuBar.h"
#include "tv/StatusLine.h"

namespace tv {
namespace {

using testing::AppTest;
using testing::TheHooks;

using testing::cmCloseBook;
using testing::cmPrint;
using testing::cmSearch;
// Numbered above 255, so it lies outside the range of commands that can be disabled.
enum : std::uint16_t { cmAbout = 1301 };

// The menu that the column and row numbers in these tests are counted from. The third choice of
// File, Print, stands between two separators and gets disabled in SetUp(), which the skipping and
// greying tests need. The numbers 11 to 14 are help contexts, and the hint test reads the first
// two back. Adding or renaming an entry moves the boxes and breaks the expected strings.
std::unique_ptr<View> ViewerLikeBar(Rect r) {
  // Cuts the rectangle handed in down to its top row, whatever its height.
  r.b.y = r.a.y + 1;
  return std::make_unique<MenuBar>(
      r, NewMenu(NewSubMenu("~F~ile", hcNoContext,
                            NewMenu(NewItem("~O~pen", "F3", kbF3, cmOpen, 11),
                                    NewItem("~C~lose", "Ctrl+F3", kbCtrlF3, cmCloseBook, 12),
                                    NewLine(), NewItem("~P~rint", "Alt+P", kbAltP, cmPrint, 13),
                                    NewLine(), NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, 14))),
                 NewSubMenu("~E~dit", hcNoContext,
                            NewMenu(NewItem("~S~earch", "Alt+S", kbAltS, cmSearch, 0))),
                 NewSubMenu("~W~indow", hcNoContext, NewMenu(StdWindowMenuItems())),
                 NewSubMenu("~H~elp", hcNoContext,
                            NewMenu(NewItem("~A~bout...", "", kbNoKey, cmAbout, 0)))));
}

// F10 is the menu key of the status line, as in the programs.
std::unique_ptr<View> MenuKeyStatusLine(Rect r) {
  // Keeps the bottom row: with a height of 25 the status line gets row 24.
  r.a.y = r.b.y - 1;
  return std::make_unique<StatusLine>(r, NewStatusDef(0, 0xFFFF, StdStatusKeys()));
}

class MenuTest : public AppTest {
 protected:
  // The order matters: the hooks must be in place when Start() makes the program, and app can take
  // DisableCommand() only once it exists. Print stays disabled in each test until a test enables
  // it again.
  void SetUp() override {
    TheHooks().menuBar = ViewerLikeBar;
    TheHooks().statusLine = MenuKeyStatusLine;
    Start();
    app->DisableCommand(cmPrint);
  }
  // The cast is unchecked and relies on the menuBar hook having returned a MenuBar.
  MenuBar* Bar() const { return static_cast<MenuBar*>(app->GetMenuBar()); }
  // Keeps a copy of the screen at this point of the script.
  void Snap(std::vector<std::string>& rows) {
    // The rows are read when the script gets here, not when Snap() is called. The vector is
    // captured by reference, so it must outlive Run(); until then it is still empty.
    driver->PushCall([this, &rows] {
      rows.clear();
      for (int y = 0; y < driver->Size().y; ++y) rows.push_back(Row(y));
    });
  }
};

// Each name is drawn with a blank on either side from column 1 on, so " File " takes columns 1 to
// 6 and " Edit " starts at 7. That puts the hot letters F and E in columns 2 and 8.
TEST_F(MenuTest, BarShowsTheTopLevelEntriesWithHotKeys) {
  Run();
  EXPECT_EQ(Row(0), "  File  Edit  Window  Help");
  const std::uint8_t normal = driver->Attr(3, 0);  // 'i'
  const std::uint8_t hot = driver->Attr(2, 0);     // 'F'
  EXPECT_NE(normal, hot);
  EXPECT_EQ(driver->Attr(8, 0), hot);  // 'E'
  EXPECT_EQ(driver->Attr(9, 0), normal);
  // Row() gives the text without trailing blanks, so the width of the bar has to be checked by the
  // colour of its last cell.
  EXPECT_EQ(driver->Attr(79, 0), normal);  // the bar spans the whole row
}

TEST_F(MenuTest, MenuKeyOpensTheFirstEntry) {
  std::vector<std::string> rows;
  driver->PushKey(kbF10);
  Snap(rows);
  Run();
  // Stops the test before rows[8] is indexed, should the snapshot never have been taken.
  ASSERT_GT(rows.size(), 8u);
  // The box hangs below "File", from column 1, 18 columns wide.
  auto box = [&](int y) { return rows[static_cast<std::size_t>(y)].substr(1, 18); };
  EXPECT_EQ(box(1), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  // The width comes from the longest line: "Close" (5) and "Ctrl+F3" (7) with 2 blanks between
  // them, 1 blank at each side and 2 frame columns make 18. Shorter names are padded so that the
  // key names line up at the right.
  EXPECT_EQ(box(2), "\xB3 Open        F3 \xB3");
  EXPECT_EQ(box(3), "\xB3 Close  Ctrl+F3 \xB3");
  EXPECT_EQ(box(4), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
  EXPECT_EQ(box(5), "\xB3 Print    Alt+P \xB3");
  EXPECT_EQ(box(7), "\xB3 Exit     Alt+X \xB3");
  EXPECT_EQ(box(8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
}

// The box has 11 rows: the frame on rows 1 and 11, and nine items between. Tile is on row 2, the
// separator on row 5, Size/Move on row 6 and Close on row 10. "Size/Move" (9) and "Ctrl+F5" (7)
// give the width of 22.
TEST_F(MenuTest, AltAndHotKeyOpensThatEntry) {
  std::vector<std::string> rows;
  driver->PushKey(kbAltW);
  Snap(rows);
  Run();
  ASSERT_GT(rows.size(), 12u);
  // " Window " starts at column 13; its box hangs below it.
  EXPECT_EQ(rows[2].substr(13, 22), "\xB3 Tile               \xB3");
  EXPECT_EQ(rows[6].substr(13, 22), "\xB3 Size/Move  Ctrl+F5 \xB3");
  EXPECT_EQ(rows[10].substr(13, 22), "\xB3 Close       Alt+F3 \xB3");
}

// Samples column 3, the first letter of the item, in two states of the same box. F10 highlights
// Open on row 2; two steps down go over Close and the separator to Print on row 5. A disabled item
// can thus be highlighted, but it needs a colour of its own both with and without the highlight.
TEST_F(MenuTest, DisabledItemsAreGreyed) {
  std::uint8_t open = 0, print = 0, printSelected = 0, openSelected = 0;
  driver->PushKey(kbF10);
  driver->PushCall([&] {
    openSelected = driver->Attr(3, 2);
    print = driver->Attr(3, 5);
  });
  driver->PushKey(kbDown);
  driver->PushKey(kbDown);
  driver->PushCall([&] {
    open = driver->Attr(3, 2);
    printSelected = driver->Attr(3, 5);
  });
  Run();
  EXPECT_NE(open, print);
  EXPECT_NE(open, openSelected);
  EXPECT_NE(printSelected, openSelected);
  EXPECT_NE(printSelected, print);
}

// One row of the table below: the keys to press and the commands expected, in order. An empty list
// of commands means that the keys must send nothing.
struct ChoiceCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  std::vector<std::uint16_t> commands;  // what reaches the program
};

// The case by its name, so that the test list (and ctest) shows names, not bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes its program and menu from MenuTest, so the cases also run with Print disabled.
class MenuChoiceTest : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The second check looks for the top-left corner of a box in row 1, where the boxes hang. A case
// must therefore end with its box closed, by a choice or by Esc.
TEST_P(MenuChoiceTest, SendsTheChosenCommand) {
  for (std::uint16_t key : GetParam().keys) driver->PushKey(key);
  Run();
  EXPECT_EQ(app->commands, GetParam().commands);
  EXPECT_EQ(Row(1).find('\xDA'), std::string::npos) << "a menu box stayed open";
}

// Opening File highlights Open. Four times Down goes Close, Print, Exit and back to Open, so Enter
// sends cmOpen; three times Up goes Exit, Print, Close. Enter on Print sends nothing and leaves
// the box open, which is why that case adds Esc. Left from File wraps to Help, whose one item is
// About. After one Esc the bar is still active and Down reopens the box of Edit; after two, Enter
// no longer reaches the menu.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuChoiceTest,
    ::testing::Values(
        ChoiceCase{"MenuKeyEnter", {kbF10, kbEnter}, {cmOpen}},
        ChoiceCase{"DownSkipsSeparatorsAndWraps",
                   {kbAltF, kbDown, kbDown, kbDown, kbDown, kbEnter},
                   {cmOpen}},
        ChoiceCase{"DisabledItemCannotBeChosen", {kbAltF, kbDown, kbDown, kbEnter, kbEsc}, {}},
        ChoiceCase{"UpWrapsToTheLast", {kbAltF, kbUp, kbUp, kbUp, kbEnter}, {cmCloseBook}},
        ChoiceCase{"HotLetterChooses", {kbAltF, KeyCodeOf('c')}, {cmCloseBook}},
        ChoiceCase{"AltHotLetterInABoxChooses", {kbAltF, kbAltC}, {cmCloseBook}},
        ChoiceCase{"DisabledHotLetterDoesNothing", {kbAltF, KeyCodeOf('p'), kbEsc, kbEsc}, {}},
        ChoiceCase{"RightOpensTheNextBox", {kbAltF, kbRight, kbEnter}, {cmSearch}},
        ChoiceCase{"LeftWrapsToTheLastEntry", {kbAltF, kbLeft, kbEnter}, {cmAbout}},
        ChoiceCase{"AltLetterSwitchesEntries", {kbAltF, kbAltH, kbEnter}, {cmAbout}},
        ChoiceCase{"ShortcutInsideAMenu", {kbAltE, kbCtrlF3}, {cmCloseBook}},
        ChoiceCase{"EscThenDownReopens", {kbAltE, kbEsc, kbDown, kbEnter}, {cmSearch}},
        ChoiceCase{"EscEscLeavesTheBar", {kbAltE, kbEsc, kbEsc, kbEnter}, {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& c) { return std::string(c.param.name); });

// The first Esc closes the box but leaves File highlighted in the bar; the second gives up the
// bar. Column 2 of row 0 is the F of File, and its colour tells the two states apart even though
// the text is the same.
TEST_F(MenuTest, EscClosesOneLevelAtATime) {
  std::vector<std::string> afterOne, afterTwo;
  std::uint8_t fileAfterOne = 0, fileAfterTwo = 0;
  driver->PushKey(kbAltF);
  driver->PushKey(kbEsc);
  Snap(afterOne);
  driver->PushCall([&] { fileAfterOne = driver->Attr(2, 0); });
  driver->PushKey(kbEsc);
  Snap(afterTwo);
  driver->PushCall([&] { fileAfterTwo = driver->Attr(2, 0); });
  Run();
  ASSERT_GT(afterOne.size(), 2u);
  EXPECT_EQ(afterOne[1].find('\xDA'), std::string::npos);
  EXPECT_NE(fileAfterOne, fileAfterTwo) << "the bar stays highlighted after the first Esc";
  // After the run the bar is idle, so its colour serves as the reference for a bar that was left.
  EXPECT_EQ(fileAfterTwo, driver->Attr(2, 0));
  EXPECT_TRUE(app->commands.empty());
}

// Shortcuts work with no menu open. The enabling is queued as a call so that it falls between the
// two presses of Alt+P; done directly, it would take effect before the first one. Alt+P, F3, Alt+P
// then yields cmOpen and a single cmPrint.
TEST_F(MenuTest, ShortcutKeysSendTheirCommandOnlyWhenEnabled) {
  driver->PushKey(kbAltP);  // Print is disabled: nothing
  driver->PushKey(kbF3);
  driver->PushCall([this] { app->EnableCommand(cmPrint); });
  driver->PushKey(kbAltP);
  Run();
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{cmOpen, cmPrint}));
}

// The box of Edit starts at column 7, so the cell {10, 2} lies on Search. The click on Window
// opens a box over columns 13 to 34 and rows 1 to 11; {60, 15} is outside it and closes it without
// a command.
TEST_F(MenuTest, MouseOpensChoosesAndCloses) {
  std::vector<std::string> open;
  driver->PushClick({9, 0});  // "Edit"
  Snap(open);
  driver->PushClick({10, 2});   // "Search"
  driver->PushClick({15, 0});   // "Window"
  driver->PushClick({60, 15});  // outside: closes
  Run();
  ASSERT_GT(open.size(), 3u);
  EXPECT_EQ(open[2].substr(7, 17), "\xB3 Search  Alt+S \xB3");
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{cmSearch}));
  // Row 2 would show a side of the frame if the box of Window were still open.
  EXPECT_EQ(Row(2).find('\xB3'), std::string::npos);
}

// The button stays down from File to Edit and into the box. Passing column 9 of the bar switches
// boxes, and the item under the pointer at the release is the one chosen, so one press and one
// release are enough.
TEST_F(MenuTest, DraggingAlongTheBarSwitchesBoxes) {
  driver->PushMouse(evMouseDown, {2, 0}, mbLeftButton);
  driver->PushMouse(evMouseMove, {9, 0}, mbLeftButton);
  driver->PushMouse(evMouseMove, {10, 2}, mbLeftButton);
  driver->PushMouse(evMouseUp, {10, 2}, 0);
  Run();
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{cmSearch}));
}

// Items form a singly linked list in which each item owns the next. The raw pointer file stays
// valid throughout, as File itself is never relinked.
TEST_F(MenuTest, EntriesCanBeLinkedInAtRunTime) {
  MenuItem* file = Bar()->menu->items.get();
  MenuItem* index = nullptr;
  driver->PushCall([&] {
    auto entry = NewSubMenu("~I~ndex", hcNoContext,
                            NewMenu(NewItem("Chapter one", "", kbNoKey, 1101, hcNoContext)));
    index = entry.get();
    // The rest of the list must move behind the new entry first. Assigning file->next before that
    // would destroy Edit, Window and Help.
    entry->next = std::move(file->next);
    file->next = std::move(entry);
    // The list was changed behind the back of the bar, so the bar is told to draw itself again.
    Bar()->DrawView();
  });
  driver->PushKey(kbAltI);
  driver->PushKey(kbEnter);
  driver->PushCall([&] { EXPECT_EQ(Row(0), "  File  Index  Edit  Window  Help"); });
  driver->PushCall([&] {
    // Taking the entry out first keeps it alive while its successors are hooked back onto File. It
    // is destroyed with its submenu when the call ends, so index must not be followed after that.
    std::unique_ptr<MenuItem> gone = std::move(file->next);
    file->next = std::move(gone->next);
    Bar()->DrawView();
  });
  driver->PushKey(kbAltI);  // no longer there
  Run();
  EXPECT_NE(index, nullptr);
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{1101}));
  EXPECT_EQ(Row(0), "  File  Edit  Window  Help");
}

// The names here are UTF-8, while the other menus use single-byte text. Upper-case É, Ω and A must
// find the lower-case hot keys, and ω must match as typed, which gives 1101, 1102, 1103 and again
// 1102.
TEST_F(MenuTest, ANonAsciiHotKeyOfAUtf8NameRespondsInEitherCase) {
  MenuItem* file = Bar()->menu->items.get();
  driver->PushCall([&] {
    auto items = NewItem("~\u00E9~tude", "", kbNoKey, 1101, hcNoContext,
                         NewItem("~\u03C9~mega", "", kbNoKey, 1102, hcNoContext,
                                 NewItem("~a~lpha", "", kbNoKey, 1103, hcNoContext)));
    // The flag belongs to a single item, so the whole chain is walked before NewMenu() takes it
    // over.
    for (MenuItem* i = items.get(); i; i = i->next.get()) i->utf8 = true;
    auto entry = NewSubMenu("~I~ndex", hcNoContext, NewMenu(std::move(items)));
    entry->next = std::move(file->next);
    file->next = std::move(entry);
    Bar()->DrawView();
  });
  const char* typed[] = {"\u00C9", "\u03A9", "A", "\u03C9"};
  for (const char* t : typed) {
    // A choice closes the menu, so each character needs the box opened again.
    driver->PushKey(kbAltI);
    driver->PushTyped(t);
  }
  // The CP437 byte of the first UTF-8 byte of é (├) is no hot key.
  driver->PushKey(kbAltI);
  driver->PushTyped("\u251C");
  driver->PushKey(kbEsc);
  Run();
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{1101, 1102, 1103, 1102}));
}

// With no items the box is just its top and bottom edge, 6 columns wide. Enter has nothing to
// choose there, and the two Escs close the box and then leave the bar.
TEST_F(MenuTest, AnEmptySubmenuOpensAnEmptyBox) {
  MenuItem* file = Bar()->menu->items.get();
  auto entry = NewSubMenu("~I~ndex", hcNoContext, NewMenu());
  entry->next = std::move(file->next);
  file->next = std::move(entry);
  std::vector<std::string> rows;
  driver->PushKey(kbAltI);
  Snap(rows);
  driver->PushKey(kbEnter);
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  Run();
  ASSERT_GT(rows.size(), 3u);
  EXPECT_EQ(rows[1].substr(7, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(rows[2].substr(7, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
  EXPECT_TRUE(app->commands.empty());
}

// The box normally covers columns 13 to 34. On 24 columns its left edge goes to 24 - 22 = 2 and
// its right edge to column 23.
TEST_F(MenuTest, ABoxStaysOnTheScreenWhenTheScreenShrinks) {
  std::vector<std::string> rows;
  driver->PushKey(kbAltW);
  driver->PushResize(24, 14);
  Snap(rows);
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  Run();
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], "  File  Edit  Window");  // "Help" no longer fits
  // The 22 columns wide box moved left so that its right edge is on the screen.
  EXPECT_EQ(rows[1].find('\xDA'), 2u);
  EXPECT_EQ(rows[1].find('\xBF'), 23u);
  EXPECT_EQ(rows[2].substr(2), "\xB3 Tile               \xB3");
  // The status line followed to the new bottom row.
  EXPECT_EQ(app->GetStatusLine()->origin.y, 13);
}

// The box has to remember its natural place and size. If it were laid out from what was left after
// the cut, growing back to 80 by 25 would leave it short or shifted.
TEST_F(MenuTest, ABoxCutByASmallScreenIsWholeAgainWhenTheScreenGrows) {
  std::vector<std::string> rows;
  driver->PushKey(kbAltW);
  driver->PushResize(30, 8);  // the 11 rows of the box no longer fit
  driver->PushResize(80, 25);
  Snap(rows);
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  Run();
  ASSERT_EQ(rows.size(), 25u);
  // Back below "Window", all 11 rows of it.
  EXPECT_EQ(rows[1].substr(13, 1), "\xDA");
  EXPECT_EQ(rows[2].substr(13, 22), "\xB3 Tile               \xB3");
  EXPECT_EQ(rows[10].substr(13, 22), "\xB3 Close       Alt+F3 \xB3");
  EXPECT_EQ(rows[11].substr(13, 1), "\xC0");
}

// Hint() receives the help context of the highlighted item: 11 for Open and 12 for Close, as given
// in ViewerLikeBar().
TEST_F(MenuTest, TheStatusLineShowsTheHintOfTheHighlightedItem) {
  struct HintLine : StatusLine {
    using StatusLine::StatusLine;
    std::string Hint(std::uint16_t ctx) override { return "hint " + std::to_string(ctx); }
  };
  // SetUp() has already built a program with the plain status line. The hooks are read at Start(),
  // so the program must be torn down and started anew.
  TearDown();  // start again with a status line that shows hints
  TheHooks().menuBar = ViewerLikeBar;
  TheHooks().statusLine = [](Rect r) -> std::unique_ptr<View> {
    r.a.y = r.b.y - 1;
    return std::make_unique<HintLine>(r, NewStatusDef(0, 0xFFFF, StdStatusKeys()));
  };
  Start();
  std::string first, second;
  driver->PushKey(kbAltF);
  driver->PushCall([&] { first = Row(24); });
  driver->PushKey(kbDown);
  driver->PushCall([&] { second = Row(24); });
  Run();
  EXPECT_EQ(first, "\xB3 hint 11");
  EXPECT_EQ(second, "\xB3 hint 12");
}

TEST(StdWindowMenuItems, AreTheStandardItemsInOrder) {
  // A null name marks a separator, for which the name is not compared.
  struct Expected {
    const char* name;
    const char* param;
    std::uint16_t key;
    std::uint16_t command;
  };
  const Expected expected[] = {
      {"~T~ile", "", kbNoKey, cmTile},
      {"C~a~scade", "", kbNoKey, cmCascade},
      {"Cl~o~se all", "", kbNoKey, cmCloseAll},
      {nullptr, "", kbNoKey, 0},
      {"~S~ize/Move", "Ctrl+F5", kbCtrlF5, cmResize},
      {"~Z~oom", "F5", kbF5, cmZoom},
      {"~N~ext", "F6", kbF6, cmNext},
      {"~P~revious", "Shift+F6", kbShiftF6, cmPrev},
      {"~C~lose", "Alt+F3", kbAltF3, cmClose},
  };
  // The item passed in must come out behind the nine standard ones, so a program can append its
  // own. The number 999 makes it recognisable at the end.
  auto items = StdWindowMenuItems(NewItem("After", "", kbNoKey, 999, 0));
  const MenuItem* item = items.get();
  for (const Expected& e : expected) {
    // Ends the test if the list is too short, before the null pointer is followed.
    ASSERT_NE(item, nullptr);
    if (e.name) {
      EXPECT_EQ(item->Name(), e.name);
    } else {
      EXPECT_TRUE(item->IsSeparator());
    }
    EXPECT_EQ(item->Param(), e.param);
    EXPECT_EQ(item->keyCode, e.key);
    EXPECT_EQ(item->command, e.command);
    item = item->next.get();
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->command, 999);
}

// With a budget of nothing, items and submenus come back null instead of throwing, and callers
// have to check for it. A separator is still made.
TEST(MenuBuilders, FailWhenTheHeapRunsOut) {
  dos::HeapBudget budget(0);
  EXPECT_EQ(NewItem("~O~pen", "F3", kbF3, cmOpen, 0), nullptr);
  EXPECT_EQ(NewSubMenu("~F~ile", 0, NewMenu()), nullptr);
  EXPECT_NE(NewLine(), nullptr);
}

// The hot key is the character after the first tilde, in upper case, or 0 when there is no tilde
// or nothing follows it. Tildes take no room on the screen: the last string has 14 characters, of
// which 12 are shown.
TEST(MenuBuilders, HotKeyAndScreenLength) {
  EXPECT_EQ(HotKey("E~x~it"), 'X');
  EXPECT_EQ(HotKey("Print range"), 0);
  EXPECT_EQ(HotKey("~"), 0);
  EXPECT_EQ(CStrLen("~Alt+F3~ Close"), 12);
}

}  // namespace
}  // namespace tv
