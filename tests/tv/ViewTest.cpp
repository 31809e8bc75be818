/*
 * Checks how views find their place, colour, clipping, growth, messages and focus, and how a
 * DrawBuffer turns text into cells. The ViewTest cases run inside the program that CoreFixture.h
 * sets up: they put windows and views on Desk() and ask the views directly, or look at what
 * reached the driver. A drawing test has to call app->ProcessEvents() before it reads the driver,
 * since that call brings the screen up to date. The DrawBufferTest cases need no program and work
 * on a buffer of their own.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "terminal/CellClusters.h"
#include "terminal/Cp437.h"
#include "tv/DrawBuffer.h"

namespace tv::coretest {
namespace {

using ViewTest = CoreTest;

// Each owner adds its origin: column 10 + 3 + 1 = 14, row 2 + 4 + 1 = 7, and one more row because
// the desktop starts on screen row 1, which gives 8. The view covers screen columns 13 to 17, so
// 13 is its first cell and 18 lies just past its right edge.
TEST_F(ViewTest, CoordinatesThroughTheOwnerChain) {
  Window* w = AddWindow(Rect(10, 2, 40, 12));
  View* v = w->Insert(std::make_unique<View>(Rect(3, 4, 8, 6)));
  EXPECT_EQ(v->MakeGlobal({1, 1}), (Point{14, 8}));
  EXPECT_EQ(v->MakeLocal({14, 8}), (Point{1, 1}));
  EXPECT_TRUE(v->MouseInView({13, 7}));
  EXPECT_FALSE(v->MouseInView({18, 7}));
}

struct ColorCase {
  std::int16_t windowPalette;
  // Two colour indices can share one value, a byte each; GetColor maps both bytes and returns the
  // attributes in the same places. 0x0201 in a blue window gives 0x17 for index 1 in the low byte
  // and 0x1F for index 2 in the high byte.
  std::uint16_t index;
  std::uint16_t attr;
};

TEST_F(ViewTest, ColoursMapThroughTheOwnerPalettes) {
  const ColorCase cases[] = {
      {wpBlueWindow, 1, 0x17},        {wpBlueWindow, 2, 0x1F},      {wpGrayWindow, 6, 0x70},
      {wpCyanWindow, 2, 0x3F},        {wpBlueWindow, 0, ErrorAttr}, {wpBlueWindow, 9, 0x30},
      {wpCyanWindow, 9, 0x1F},        {wpBlueWindow, 10, 0x1B},     {wpBlueWindow, 14, ErrorAttr},
      {wpBlueWindow, 0x0201, 0x1F17},
  };
  Window* w = AddWindow(Rect(0, 0, 20, 8));
  View* v = w->Insert(std::make_unique<View>(Rect(1, 1, 5, 2)));
  // One view serves every case because the colour is looked up through the owner at the time of
  // the call. Index 0 and an index past the window's palette give ErrorAttr. The last case has to
  // leave the window blue, as the frame check after the loop counts on it.
  for (const ColorCase& c : cases) {
    w->palette = c.windowPalette;
    EXPECT_EQ(v->GetColor(c.index), c.attr) << c.windowPalette << " " << c.index;
  }
  EXPECT_EQ(w->frame->MapColor(3), 0x1F) << "active frame of a blue window";
  EXPECT_EQ(Desk()->background->MapColor(1), 0x71);
}

TEST_F(ViewTest, DialogPalettesCoverTheirBlocks) {
  for (int p : {dpBlueDialog, dpCyanDialog, dpGrayDialog}) {
    const Palette d = DialogPalette(p);
    ASSERT_EQ(d.size(), 32u);
    // A dialog entry is itself a 1-based index into the program's palette, so a number above that
    // palette's size would lead nowhere.
    for (char i : d) EXPECT_LE(static_cast<std::size_t>(i), AppPalette().size());
  }
  EXPECT_EQ(AppPalette().size(), 142u);
  // Entry 10 of the gray dialog block, the normal button: black on green.
  EXPECT_EQ(static_cast<std::uint8_t>(AppPalette()[apGrayDialog - 1 + 10 - 1]), 0x20);
}

TEST(DrawBufferTest, MoveOperations) {
  DrawBuffer b;
  b.MoveChar(0, 'x', 0x17, 6);
  // The tildes switch between the low attribute byte (0x70) and the high one (0x4F) and take no
  // cell, so five characters fill three cells and cell 4 keeps its 'x'.
  EXPECT_EQ(b.MoveCStr(1, "a~b~c", 0x4F70), 3);
  EXPECT_EQ(b[1].ch, 'a');
  EXPECT_EQ(b[1].attr, 0x70);
  EXPECT_EQ(b[2].ch, 'b');
  EXPECT_EQ(b[2].attr, 0x4F);
  EXPECT_EQ(b[3].attr, 0x70);
  EXPECT_EQ(b[4].ch, 'x');
  // A zero character leaves the characters in place, just as a zero attribute leaves the
  // attributes in the MoveStr call below.
  b.MoveChar(0, 0, 0x20, 2);  // attributes only
  EXPECT_EQ(b[0].ch, 'x');
  EXPECT_EQ(b[1].attr, 0x20);
  b.MoveStr(4, "yz", 0);  // characters only
  EXPECT_EQ(b[5].ch, 'z');
  EXPECT_EQ(b[5].attr, 0x17);
  // Beyond the end nothing is written and nothing breaks.
  b.MoveChar(MaxViewWidth - 1, 'q', 1, 10);
  EXPECT_EQ(b[MaxViewWidth - 1].ch, 'q');
}

// The cells of a row as text: a Unicode cell as its characters, a right half as "|", a
// code-page-437 cell as its byte.
std::string CellText(const DrawBuffer& b, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const Cell& c = b[i];
    // The right-half mark is also a nonzero uc, so it has to be tested before the general Unicode
    // branch, which would try to print it as text.
    if (c.uc == WideRightHalf) {
      out += '|';
    } else if (c.uc != 0) {
      terminal::AppendCellText(out, c.uc);
    } else {
      out += static_cast<char>(c.ch);
    }
  }
  return out;
}

TEST(DrawBufferTest, MoveUtf8PutsCharactersInTheirColumns) {
  const struct {
    const char* what;
    const char* text;
    int skip;
    int width;
    const char* cells;  // six cells, filled with '.' before
    // Columns filled from the start of the output, blanks for cut characters included and skipped
    // columns left out. "日本x" is five columns wide, so skipping one gives 4: a blank, two for the
    // second character and one for x.
    int written;
  } cases[] = {
      {"narrow and wide characters", "aé日b", 0, 6, "aé日|b.", 5},
      {"a combining mark shares its letter's cell", "e\xCC\x81x", 0, 6, "e\xCC\x81x....", 2},
      {"a wide character cut by the right edge leaves a blank", "ab日", 0, 3, "ab ...", 3},
      {"scrolled into a wide character: its right half is a blank", "日本x", 1, 6, " 本|x..", 4},
      {"scrolled past whole characters", "日本x", 2, 6, "本|x...", 3},
      {"characters that take no column are not shown",
       "a\xE2\x80\x8B"
       "b",
       0, 6, "ab....", 2},
      {"control characters and bad bytes as symbols", "\x01\xFF", 0, 6, "␁�....", 2},
      {"a C1 control as a symbol of its own", "\xC2\x85\xFF", 0, 6, "\u2426�....", 2},
      {"a letter with two marks in one cell", "a\u0308\u0323b", 0, 6, "a\u0308\u0323b....", 2},
      {"an emoji with a skin tone takes the four columns of its two characters",
       "\U0001F44D\U0001F3FDx", 0, 6, "\U0001F44D\U0001F3FD|||x.", 5},
      {"an emoji sequence with joiners in one wide cell",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467x", 0, 6,
       "\U0001F468\u200D\U0001F469\u200D\U0001F467|x...", 3},
      {"Hangul jamo make one wide cell", "\u1100\u1161\u11A8x", 0, 6, "\u1100\u1161\u11A8|x...", 3},
      {"a cluster cut by the left edge leaves blanks", "\U0001F44D\U0001F3FDx", 1, 6, "   x..", 4},
      {"a cluster cut by the right edge leaves blanks", "a\U0001F44D\U0001F3FD", 0, 3, "a  ...", 3},
  };
  for (const auto& c : cases) {
    DrawBuffer b;
    // The dots show which cells MoveUtf8 left alone. Cell 0 must carry the new attribute even
    // where a cut character left only a blank there.
    b.MoveChar(0, '.', 0x07, 6);
    EXPECT_EQ(b.MoveUtf8(0, c.text, c.skip, c.width, 0x1E), c.written) << c.what;
    EXPECT_EQ(CellText(b, 6), c.cells) << c.what;
    EXPECT_EQ(b[0].attr, 0x1E) << c.what;
  }
  // Code-page-437 text written over Unicode cells makes them plain bytes again.
  DrawBuffer b;
  // Attribute 0 keeps the 0x07 a new buffer starts with. The wide character covers two cells, and
  // both the character and its right-half mark must be gone after MoveStr.
  b.MoveUtf8(0, "日", 0, 2, 0);
  b.MoveStr(0, "ab", 0);
  EXPECT_EQ(b[0], (Cell{'a', 0x07}));
  EXPECT_EQ(b[1], (Cell{'b', 0x07}));
  EXPECT_EQ(b.MoveUtf8CStr(0, "~Ω~x", 0x4F70), 2);
  EXPECT_EQ(CellText(b, 2), "Ωx");
  EXPECT_EQ(b[0].attr, 0x4F);
  EXPECT_EQ(b[1].attr, 0x70);
}

// A view that fills its extent with one character.
class Filler : public View {
 public:
  Filler(const Rect& r, char c) : View(r), ch(static_cast<std::uint8_t>(c)) {}
  void Draw() override {
    // The first row goes through WriteChar and the other size.y - 1 rows through WriteLine, so the
    // clipping test covers both ways of writing.
    WriteChar(0, 0, ch, 1, size.x), WriteLine(0, 1, size.x, size.y - 1, Row());
  }
  DrawBuffer Row() const {
    DrawBuffer b;
    b.MoveChar(0, ch, 0x07, size.x);
    return b;
  }
  std::uint8_t ch;
};

TEST_F(ViewTest, WritesAreClippedToTheOwners) {
  Window* w = AddWindow(Rect(10, 2, 20, 8));
  // Sticks out of the window on the right and at the bottom.
  w->Insert(std::make_unique<Filler>(Rect(5, 3, 15, 10), '#'));
  app->ProcessEvents();
  // The window covers screen columns 10 to 19 and rows 3 to 8. The filler starts at column 15, row
  // 6, so five of its ten columns show, and row 9 below the window keeps the desktop pattern.
  EXPECT_EQ(driver->Text(6).substr(14, 8), " #####\xB0\xB0") << driver->Dump();
  EXPECT_EQ(driver->Text(9).substr(15, 6), "\xB0\xB0\xB0\xB0\xB0\xB0");
  w->Hide();
  app->ProcessEvents();
  EXPECT_EQ(driver->Text(6).substr(14, 8), std::string(8, '\xB0'));
}

TEST_F(ViewTest, ViewsOutsideTheProgramDrawNothing) {
  // Without an owner the view has no way to the screen: Exposed() is false and a direct Draw()
  // must write nowhere.
  Filler loose(Rect(0, 0, 5, 5), '#');
  EXPECT_FALSE(loose.Exposed());
  loose.Draw();
  app->ProcessEvents();
  EXPECT_FALSE(driver->Find("#").has_value());
}

struct GrowCase {
  std::uint8_t growMode;
  Rect expected;  // of a view at (10, 5) - (30, 15) after its owner grows from 80 x 20 to 100 x 30
};

TEST_F(ViewTest, GrowModesFollowTheOwner) {
  const GrowCase cases[] = {
      {0, Rect(10, 5, 30, 15)},
      {gfGrowHiX, Rect(10, 5, 50, 15)},
      {gfGrowLoX | gfGrowHiX, Rect(30, 5, 50, 15)},
      {gfGrowHiY, Rect(10, 5, 30, 25)},
      {gfGrowAll, Rect(30, 15, 50, 25)},
      {gfGrowAll | gfGrowRel, Rect(13, 8, 38, 23)},
  };
  for (const GrowCase& c : cases) {
    // The owner gains 20 columns and 10 rows, and a plain grow flag moves its edge by that much.
    // With gfGrowRel the edges keep their proportion, halves rounded up: 10 * 100 / 80 = 12.5
    // becomes 13, and 5 * 30 / 20 = 7.5 becomes 8.
    Group g(Rect(0, 0, 80, 20));
    View* v = g.Insert(std::make_unique<View>(Rect(10, 5, 30, 15)));
    v->growMode = c.growMode;
    g.ChangeBounds(Rect(0, 0, 100, 30));
    EXPECT_EQ(v->GetBounds(), c.expected) << int(c.growMode);
  }
}

TEST_F(ViewTest, LocateKeepsTheSizeLimits) {
  Window* w = AddWindow(Rect(0, 0, 30, 10));
  // The 3 by 2 cells asked for are below the minimum, so the size is raised while the top left
  // corner stays at (5, 5). GrowTo is held to the desktop's size at the other end.
  w->Locate(Rect(5, 5, 8, 7));
  EXPECT_EQ(w->GetBounds(), Rect(5, 5, 5 + MinWinSize.x, 5 + MinWinSize.y));
  w->GrowTo(500, 500);
  EXPECT_EQ(w->size, Desk()->size);
}

TEST_F(ViewTest, MessageReturnsTheViewThatTookIt) {
  std::vector<std::string> log;
  auto r = std::make_unique<Recorder>(Rect(0, 0, 1, 1), "r", &log);
  r->eventMask = 0xFFFF;
  r->clears = true;
  Recorder* rec = Desk()->Insert(std::move(r));
  // Message reports the view that cleared the event, or null when none did. The second call passes
  // &log along with the message and must still return the view, not that pointer.
  EXPECT_EQ(Message(Desk(), evBroadcast, 1000), rec);
  EXPECT_EQ(Message(Desk(), 0x0400, 1500, &log), rec) << "program-defined classes go to all";
  rec->clears = false;
  EXPECT_EQ(Message(Desk(), evBroadcast, 1000), nullptr);
  EXPECT_EQ(Message(nullptr, evBroadcast, 1000), nullptr);
}

TEST_F(ViewTest, FocusChangesAreBroadcastToTheOwner) {
  std::vector<std::string> log;
  struct Watcher : View {
    using View::View;
    std::vector<std::uint16_t> heard;
    void HandleEvent(Event& e) override {
      if (e.what == evBroadcast) heard.push_back(e.message.command);
    }
  };
  Window* w = AddWindow(Rect(0, 0, 30, 10));
  auto wv = std::make_unique<Watcher>(Rect(0, 0, 1, 1));
  wv->eventMask = evBroadcast;
  Watcher* watcher = w->Insert(std::move(wv));
  auto a = std::make_unique<View>(Rect(1, 1, 5, 2));
  a->SetOptions(ofSelectable, true);
  View* first = w->Insert(std::move(a));
  auto b = std::make_unique<View>(Rect(1, 2, 5, 3));
  b->SetOptions(ofSelectable, true);
  w->Insert(std::move(b));
  // Building the window moves the focus as well, so those broadcasts are dropped first. Select()
  // must then announce the loss by the old view before the gain by the new one.
  watcher->heard.clear();
  first->Select();
  EXPECT_EQ(watcher->heard, (std::vector<std::uint16_t>{cmReleasedFocus, cmReceivedFocus}));
  EXPECT_TRUE(first->GetState(sfFocused));
}

}  // namespace
}  // namespace tv::coretest
