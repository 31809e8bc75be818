/*
 * Runs an application on a scripted screen driver and checks what its status line draws, which
 * commands its keys and clicks send, and how it follows the help context. The status line reaches
 * the application through a hook that has to be set before Start. Keys, clicks and calls are
 * queued on the driver and played in order by Run; a queued call lets a test look at the screen,
 * or change commands, between two inputs.
 */
#include "tv/StatusLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "tv/Window.h"

namespace tv {
namespace {

using testing::AppTest;
using testing::TheHooks;

using testing::cmCloseBook;
using testing::cmPrint;
using testing::cmSearch;

// Shows the help context it is asked about, so the tests can see which one was asked.
class HintLine : public StatusLine {
 public:
  using StatusLine::StatusLine;
  // An empty hint leaves out the separator as well, so a line without a context ends after its
  // last item.
  std::string Hint(std::uint16_t ctx) override {
    return ctx == hcNoContext ? std::string() : "hint " + std::to_string(ctx);
  }
};

// The viewer's status line: one definition for every help context.
std::unique_ptr<View> ViewerLikeStatusLine(Rect r) {
  r.a.y = r.b.y - 1;
  // Text between tildes is drawn as the key part. The two items with an empty text take no room on
  // the line but still answer their keys.
  return std::make_unique<HintLine>(
      r, NewStatusDef(0, 0xFFFF, NewStatusKey("E~x~it", kbAltX, cmQuit),
                      NewStatusKey("~F3~ Open", kbF3, cmOpen),
                      NewStatusKey("~Alt+F3~ Close", kbAltF3, cmClose),
                      NewStatusKey("~Ctrl+F3~ Close Book", kbCtrlF3, cmCloseBook),
                      NewStatusKey("", kbAltP, cmPrint), NewStatusKey("", kbAltS, cmSearch),
                      NewStatusKey("~F10~ Menu", kbF10, cmMenu)));
}

// A selectable view with a help context, to be focused inside a window.
class Probe : public View {
 public:
  Probe(const Rect& r, std::uint16_t ctx) : View(r) {
    SetOptions(ofSelectable, true);
    helpCtx = ctx;
  }
};

class StatusLineTest : public AppTest {
 protected:
  // The hook comes first because Start builds the status line; the commands can be disabled only
  // once app exists. cmOpen stays enabled, which gives the tests an item of each kind.
  void SetUp() override {
    TheHooks().statusLine = ViewerLikeStatusLine;
    Start();
    app->DisableCommands(CommandSet{cmCloseBook, cmPrint, cmSearch});
  }
};

TEST_F(StatusLineTest, ShowsTheItemsWithTextAndHidesTheKeys) {
  Run();
  // Each item is its text with a blank on both sides: Exit takes columns 0 to 5, F3 Open 6 to 14.
  // The column numbers in these tests follow from that.
  EXPECT_EQ(Row(24), " Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu");
  const std::uint8_t normal = driver->Attr(1, 24);  // 'E'
  const std::uint8_t hot = driver->Attr(2, 24);     // 'x'
  EXPECT_NE(normal, hot);
  EXPECT_EQ(driver->Attr(7, 24), hot);      // "F3"
  EXPECT_EQ(driver->Attr(10, 24), normal);  // "Open"
}

TEST_F(StatusLineTest, DisabledItemsAreGreyed) {
  Run();
  // Close (the window command: no window) and Close Book are disabled, Open is not.
  const std::uint8_t open = driver->Attr(10, 24);
  // Column 22 is the blank between the key and the word Close; it belongs to the same item and has
  // its colour.
  const std::uint8_t close = driver->Attr(22, 24);
  const std::uint8_t closeBook = driver->Attr(40, 24);
  EXPECT_NE(open, close);
  EXPECT_EQ(close, closeBook);
  EXPECT_EQ(driver->Attr(16, 24), close) << "the key part of a disabled item is greyed too";
}

TEST_F(StatusLineTest, KeysSendTheirCommandsOnlyWhenEnabled) {
  driver->PushKey(kbF3);
  driver->PushKey(kbCtrlF3);  // disabled
  driver->PushKey(kbAltP);    // disabled, no text
  // Queued rather than called here, so the first Ctrl+F3 meets the command disabled and the second
  // finds it enabled.
  driver->PushCall([this] { app->EnableCommands(CommandSet{cmCloseBook, cmSearch}); });
  driver->PushKey(kbCtrlF3);
  driver->PushKey(kbAltS);  // enabled, no text
  Run();
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{cmOpen, cmCloseBook, cmSearch}));
}

TEST_F(StatusLineTest, EnablingACommandUngreysItsItem) {
  std::uint8_t before = 0;
  driver->PushCall([&] { before = driver->Attr(40, 24); });
  driver->PushCall([this] { app->EnableCommand(cmCloseBook); });
  driver->PushKey(kbNoKey);
  Run();
  EXPECT_NE(before, driver->Attr(40, 24));
  EXPECT_EQ(driver->Attr(40, 24), driver->Attr(10, 24));
}

TEST_F(StatusLineTest, ClicksOnItemsSendTheirCommands) {
  driver->PushClick({10, 24});  // "F3 Open"
  driver->PushClick({40, 24});  // "Ctrl+F3 Close Book": disabled
  driver->PushClick({70, 24});  // beyond the items
  // Pressed on one item and released on another: the item under the release counts.
  driver->PushMouse(evMouseDown, {2, 24}, mbLeftButton);
  driver->PushMouse(evMouseMove, {9, 24}, mbLeftButton);
  driver->PushMouse(evMouseUp, {9, 24}, 0);
  Run();
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{cmOpen, cmOpen}));
}

TEST_F(StatusLineTest, ShowsTheHintOfTheFocusedView) {
  std::string none, first, second;
  driver->PushCall([&] {
    none = Row(24);
    auto w = std::make_unique<Window>(Rect(0, 0, 30, 10), "W", wnNoNumber);
    w->Insert(std::make_unique<Probe>(Rect(1, 1, 5, 2), 21));
    // Inserted last, so it gets the focus first: hint 22 shows before 21, and Tab then moves to
    // the other view.
    w->Insert(std::make_unique<Probe>(Rect(1, 2, 5, 3), 22));
    app->InsertWindow(std::move(w));
  });
  driver->PushKey(kbNoKey);
  driver->PushCall([&] { first = Row(24); });
  driver->PushKey(kbTab);
  driver->PushCall([&] { second = Row(24); });
  Run();
  const std::string items = " Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu";
  EXPECT_EQ(none, items) << "no window, no help context, no hint";
  EXPECT_EQ(first, items + " \xB3 hint 22");
  EXPECT_EQ(second, items + " \xB3 hint 21");
}

TEST_F(StatusLineTest, TheDefinitionFollowsTheHelpContext) {
  TearDown();  // start again with a status line of two definitions
  TheHooks().statusLine = [](Rect r) -> std::unique_ptr<View> {
    r.a.y = r.b.y - 1;
    auto defs = NewStatusDef(0, 9, NewStatusKey("~F3~ Low", kbF3, 201));
    // The ranges adjoin, so context 0 picks the first and context 12 the second; with F3 in both,
    // the command tells which was in force.
    defs->next = NewStatusDef(10, 0xFFFF, NewStatusKey("~F3~ High", kbF3, 202));
    return std::make_unique<StatusLine>(r, std::move(defs));
  };
  Start();
  std::string low;
  driver->PushKey(kbF3);
  driver->PushCall([&] {
    low = Row(24);
    auto w = std::make_unique<Window>(Rect(0, 0, 30, 10), "W", wnNoNumber);
    w->Insert(std::make_unique<Probe>(Rect(1, 1, 5, 2), 12));
    app->InsertWindow(std::move(w));
  });
  driver->PushKey(kbF3);
  Run();
  EXPECT_EQ(low, " F3 Low");
  EXPECT_EQ(Row(24), " F3 High");
  EXPECT_EQ(app->commands, (std::vector<std::uint16_t>{201, 202}));
}

TEST(StdStatusKeys, AreTheStandardKeysWithoutText) {
  const std::pair<std::uint16_t, std::uint16_t> expected[] = {
      {kbAltX, cmQuit},     {kbF10, cmMenu}, {kbAltF3, cmClose},  {kbF5, cmZoom},
      {kbCtrlF5, cmResize}, {kbF6, cmNext},  {kbShiftF6, cmPrev},
  };
  // keys owns the chain, and item just walks along it; the closing null check makes sure that
  // nothing follows the seven keys.
  auto keys = StdStatusKeys();
  const StatusItem* item = keys.get();
  for (auto [key, command] : expected) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, nullptr);
    EXPECT_EQ(item->keyCode, key);
    EXPECT_EQ(item->command, command);
    item = item->next.get();
  }
  EXPECT_EQ(item, nullptr);
}

// On a narrow screen the items that do not fit whole are neither shown nor clicked.
struct NarrowLineCase {
  const char* name;
  int width;
  int column;
  const char* text;  // the item there
  bool shown;
};

class NarrowStatusLineTest : public StatusLineTest,
                             public ::testing::WithParamInterface<NarrowLineCase> {
 protected:
  // Replaces the base SetUp rather than adding to it, so the application starts once, at the width
  // of the case.
  void SetUp() override {
    TheHooks().statusLine = ViewerLikeStatusLine;
    Start(GetParam().width, 10);
  }
};

TEST_P(NarrowStatusLineTest, ItemsAreClickedWhereTheyAreDrawn) {
  const NarrowLineCase& c = GetParam();
  driver->PushClick({c.column, 9});
  Run();
  EXPECT_EQ(driver->Text(9).find(c.text) != std::string::npos, c.shown) << driver->Dump();
  const auto& commands = app->commands;
  EXPECT_EQ(commands.size(), c.shown ? 1u : 0u);
}

// F3 Open ends with its blank in column 14, so it needs a width of 15. F10 itself would fit in 55
// columns, but the item runs to column 58 and is left out whole.
INSTANTIATE_TEST_SUITE_P(Widths, NarrowStatusLineTest,
                         ::testing::Values(NarrowLineCase{"OpenFits", 15, 8, "F3 Open", true},
                                           NarrowLineCase{"OpenCut", 14, 8, "F3 Open", false},
                                           NarrowLineCase{"MenuCut", 55, 52, "F10", false}),
                         [](const ::testing::TestParamInfo<NarrowLineCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace tv
