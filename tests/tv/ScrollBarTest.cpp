/*
 * Drives scroll bars and the scrollers tied to them inside an offscreen root, and checks their
 * values, broadcasts, drawing and bounds. Input events are built by hand and queued on the root,
 * which is then stepped until nothing is left before the results are read. The scroller tests
 * reuse the bar fixture and look at both sides of the link: a limit sets the bars' ranges, and a
 * bar's new value moves the scroller's offset. The root owns the inserted views, and the tests
 * keep plain pointers to them.
 */
#include "tv/ScrollBar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tv/OffscreenRoot.h"
#include "tv/Scroller.h"
#include "tv/Window.h"

namespace tv {
namespace {

// Remembers the broadcasts that reach it.
class BroadcastListener : public View {
 public:
  // Broadcasts are delivered by event mask, so the bit has to be added; the empty rectangle keeps
  // the listener off the screen and away from the mouse.
  BroadcastListener() : View(Rect(0, 0, 0, 0)) { eventMask |= evBroadcast; }
  void HandleEvent(Event& event) override {
    if (event.what == evBroadcast) heard.push_back(event.message.command);
  }
  std::vector<std::uint16_t> heard;
};

Event Mouse(std::uint16_t what, int x, int y) {
  Event e;
  e.what = what;
  e.mouse.where = {x, y};
  e.mouse.buttons = what == evMouseUp ? 0 : mbLeftButton;
  return e;
}

Event Key(std::uint16_t code) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = code;
  return e;
}

Event Wheel(int x, int y, std::uint8_t direction) {
  Event e = Mouse(evMouseWheel, x, y);
  e.mouse.buttons = 0;
  e.mouse.wheel = direction;
  return e;
}

// A root of 13 x 13 with a vertical bar of 12 rows at column 0 (10 track cells) and a
// horizontal bar of 12 columns on row 12; both take the keyboard.
class ScrollBarTest : public ::testing::Test {
 protected:
  ScrollBarTest() : root(13, 13) {
    listener = root.Insert(std::make_unique<BroadcastListener>());
    v = root.Insert(std::make_unique<ScrollBar>(Rect(0, 0, 1, 12)));
    h = root.Insert(std::make_unique<ScrollBar>(Rect(1, 12, 13, 13)));
    // Post-processing offers a key to the bars after the focused view has had its turn, so they
    // need no focus themselves.
    v->SetOptions(ofPostProcess, true);
    h->SetOptions(ofPostProcess, true);
  }
  // Queues Events and hands them all to the tree (a press's tracking loop reads the rest).
  void Run(const std::vector<Event>& events) {
    // Queue everything before the first step, or a press would start tracking with its release not
    // yet in the queue.
    for (const Event& e : events) root.Push(e);
    while (root.Step()) {
    }
  }
  OffscreenRoot root;
  BroadcastListener* listener;
  ScrollBar* v;
  ScrollBar* h;
};

// With 10 cells the thumb is at (value - min) * 9 / (max - min), rounded to the nearest cell:
// 500000 of 1000000 gives 4.5 and so cell 5. The full 32-bit range at 0 has an offset of 2^31 in a
// range of 2^32 - 1, just above 4.5, and neither number fits in a signed 32-bit integer.
TEST_F(ScrollBarTest, ThumbPositionAcrossRanges) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t min, max, value;
    int thumb;  // track cell, 0 to 9
  };
  const Case cases[] = {
      {0, 0, 0, 0},  // no range: the thumb rests at the start
      {0, 1, 0, 0},
      {0, 1, 1, 9},
      {0, 1000000, 0, 0},
      {0, 1000000, 500000, 5},
      {0, 1000000, 999999, 9},  // rounds to the end
      {0, 1000000, 1000000, 9},
      {kMin, kMax, kMin, 0},  // a full 32-bit range does not overflow
      {kMin, kMax, kMax, 9},
      {kMin, kMax, 0, 5},
  };
  for (const Case& c : cases) {
    v->SetParams(c.value, c.min, c.max, 1, 1);
    EXPECT_EQ(v->ThumbPos(), c.thumb) << c.min << ".." << c.max << " at " << c.value;
    EXPECT_EQ(v->PartAt({0, 1 + c.thumb}), sbIndicator);
  }
}

TEST_F(ScrollBarTest, ParamsAreKeptConsistent) {
  v->SetParams(50, 10, 5, 0, -3);  // max below min, value beyond max, steps below 1
  EXPECT_EQ(v->MinValue(), 10);
  EXPECT_EQ(v->MaxValue(), 10);
  EXPECT_EQ(v->Value(), 10);
  EXPECT_EQ(v->PageStep(), 1);
  EXPECT_EQ(v->ArrowStep(), 1);
  v->SetRange(0, 100);
  v->SetValue(-5);
  EXPECT_EQ(v->Value(), 0);
  v->SetValue(1000);
  EXPECT_EQ(v->Value(), 100);
}

TEST_F(ScrollBarTest, ChangesBroadcastToTheOwnerOnce) {
  v->SetParams(0, 0, 100, 10, 1);
  listener->heard.clear();
  v->SetValue(5);
  v->SetValue(5);  // no change, no broadcast
  // Widening the range around the value 5 leaves it as it is, so this must stay silent too.
  v->SetRange(0, 200);
  EXPECT_EQ(listener->heard, std::vector<std::uint16_t>{cmScrollBarChanged});
}

TEST_F(ScrollBarTest, DrawsArrowsPageAreaAndThumb) {
  v->SetParams(0, 0, 0, 1, 1);
  h->SetParams(10, 0, 10, 1, 1);
  root.Paint();
  EXPECT_EQ(root.Text(0)[0], '\x1E');
  EXPECT_EQ(root.Text(1)[0], '\xFE');
  EXPECT_EQ(root.Text(2)[0], '\xB1');
  EXPECT_EQ(root.Text(10)[0], '\xB1');
  EXPECT_EQ(root.Text(12).substr(1), "\x11\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xFE\x10");
}

TEST_F(ScrollBarTest, KeysOfTheVerticalBar) {
  v->SetParams(50, 0, 100, 10, 2);
  struct Case {
    std::uint16_t key;
    std::int32_t value;
  };
  // The keys act on one running value, so their order matters: 50 goes to 52 with an arrow step of
  // 2, back to 50, then to 60 with a page of 10. At 0 or 100 a key pointing outwards changes
  // nothing.
  const Case cases[] = {{kbDown, 52},      {kbUp, 50},    {kbPgDn, 60},  {kbPgUp, 50},
                        {kbCtrlPgDn, 100}, {kbDown, 100}, {kbPgDn, 100}, {kbCtrlPgUp, 0},
                        {kbUp, 0},         {kbPgUp, 0},   {kbHome, 0}};
  for (const Case& c : cases) {
    Run({Key(c.key)});
    EXPECT_EQ(v->Value(), c.value) << std::hex << c.key;
  }
  EXPECT_EQ(h->Value(), 0);
}

TEST_F(ScrollBarTest, KeysOfTheHorizontalBar) {
  h->SetParams(50, 0, 100, 10, 1);
  struct Case {
    std::uint16_t key;
    std::int32_t value;
  };
  const Case cases[] = {{kbRight, 51}, {kbLeft, 50}, {kbCtrlRight, 60}, {kbCtrlLeft, 50},
                        {kbEnd, 100},  {kbHome, 0},  {kbLeft, 0}};
  for (const Case& c : cases) {
    Run({Key(c.key)});
    EXPECT_EQ(h->Value(), c.value) << std::hex << c.key;
  }
}

TEST_F(ScrollBarTest, HiddenBarLeavesTheKeys) {
  v->SetParams(0, 0, 100, 10, 1);
  v->Hide();
  Run({Key(kbDown)});
  EXPECT_EQ(v->Value(), 0);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsWhileThePointerStaysOnIt) {
  v->SetParams(0, 0, 100, 10, 1);
  // The press steps once and the two repeats on the arrow make it 3; the repeat at row 5 adds
  // nothing, and the one back on row 11 gives 4.
  Run({Mouse(evMouseDown, 0, 11), Mouse(evMouseAuto, 0, 11), Mouse(evMouseAuto, 0, 11),
       Mouse(evMouseAuto, 0, 5),  // moved off the arrow: no step
       Mouse(evMouseAuto, 0, 11), Mouse(evMouseUp, 0, 11)});
  EXPECT_EQ(v->Value(), 4);
  EXPECT_EQ(listener->heard.front(), cmScrollBarClicked);
  Run({Mouse(evMouseDown, 0, 0), Mouse(evMouseUp, 0, 0)});
  EXPECT_EQ(v->Value(), 3);
}

TEST_F(ScrollBarTest, HeldPageAreaStopsAtThePointer) {
  v->SetParams(0, 0, 90, 10, 1);  // each track cell is ten
  std::vector<Event> events{Mouse(evMouseDown, 0, 6)};
  // Five steps are enough to reach 50; the surplus repeats would run on to 90 if the thumb under
  // the pointer did not stop them.
  for (int i = 0; i < 20; ++i) events.push_back(Mouse(evMouseAuto, 0, 6));
  events.push_back(Mouse(evMouseUp, 0, 6));
  Run(events);
  EXPECT_EQ(v->Value(), 50);  // the thumb reached row 6 and the paging stopped
  EXPECT_EQ(v->PartAt({0, 6}), sbIndicator);
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsTheValue) {
  v->SetParams(0, 0, 1000000, 10, 1);
  Run({Mouse(evMouseDown, 0, 1), Mouse(evMouseMove, 0, 6), Mouse(evMouseMove, 0, 30),
       Mouse(evMouseUp, 0, 30)});
  EXPECT_EQ(v->Value(), 1000000);  // beyond the end: the largest value
  // The thumb is now in cell 9, on row 10. No move comes in between, so the release position
  // itself sets the value: row 4 is cell 3, and 3 * 1000000 / 9 is 333333.
  Run({Mouse(evMouseDown, 0, 10), Mouse(evMouseUp, 0, 4)});
  EXPECT_EQ(v->Value(), 333333);
}

TEST_F(ScrollBarTest, WheelMovesThreeArrowSteps) {
  v->SetParams(10, 0, 100, 10, 2);
  // Three steps of 2 take 10 to 16; on the way back through 10 and 4 the last turn would pass 0
  // and is clamped.
  Run({Wheel(0, 3, mwDown)});
  EXPECT_EQ(v->Value(), 16);
  Run({Wheel(0, 3, mwUp), Wheel(0, 3, mwUp), Wheel(0, 3, mwUp)});
  EXPECT_EQ(v->Value(), 0);
}

// A scroller of 8 x 5 at 2, 2 with the fixture's bars.
class ScrollerTest : public ScrollBarTest {
 protected:
  ScrollerTest() { s = root.Insert(std::make_unique<Scroller>(Rect(2, 2, 10, 7), h, v)); }
  Scroller* s;
};

TEST_F(ScrollerTest, LimitSetsTheBarsRangesAndPages) {
  s->SetLimit(20, 1000000);
  // The range is the limit less the view's size, so 20 columns less 8 leave 12 for the horizontal
  // bar.
  EXPECT_EQ(v->MaxValue(), 1000000 - 5);
  EXPECT_EQ(v->PageStep(), 4);  // a page keeps one line of the last
  EXPECT_EQ(h->MaxValue(), 12);
  EXPECT_EQ(h->PageStep(), 7);
  s->SetLimit(3, 2);  // smaller than the view: nothing to scroll
  EXPECT_EQ(v->MaxValue(), 0);
  EXPECT_EQ(h->MaxValue(), 0);
}

TEST_F(ScrollerTest, FollowsItsBars) {
  s->SetLimit(20, 100);
  Run({Key(kbPgDn), Key(kbDown)});
  EXPECT_EQ(s->Delta(), (Point{0, 5}));
  // Set directly, without input: the bar's broadcast brings the scroller along.
  h->SetValue(3);
  EXPECT_EQ(s->Delta(), (Point{3, 5}));
  Run({Wheel(4, 4, mwDown)});  // over the scroller: its vertical bar moves
  EXPECT_EQ(s->Delta(), (Point{3, 8}));
}

TEST_F(ScrollerTest, ScrollToKeepsWithinTheRange) {
  s->SetLimit(20, 100);
  s->ScrollTo(100, 50);
  EXPECT_EQ(s->Delta(), (Point{12, 50}));
  EXPECT_EQ(v->Value(), 50);
  s->ScrollTo(-1, 1000);
  EXPECT_EQ(s->Delta(), (Point{0, 95}));
  s->SetLimit(20, 10);  // the range shrinks under the offset
  EXPECT_EQ(s->Delta(), (Point{0, 5}));
}

TEST_F(ScrollerTest, WorksWithoutBars) {
  auto* bare = root.Insert(std::make_unique<Scroller>(Rect(0, 0, 4, 4), nullptr, nullptr));
  bare->SetLimit(10, 10);
  // Without a bar the scroller clamps by itself: 10 less a view of 4 leaves 6, so 9 becomes 6.
  bare->ScrollTo(9, 3);
  EXPECT_EQ(bare->Delta(), (Point{6, 3}));
  Run({Wheel(1, 1, mwDown)});  // nothing to move
  EXPECT_EQ(bare->Delta(), (Point{6, 3}));
}

TEST_F(ScrollerTest, NewSizeChangesRangeAndPage) {
  s->SetLimit(20, 100);
  s->ChangeBounds(Rect(2, 2, 10, 12));
  EXPECT_EQ(v->MaxValue(), 90);
  EXPECT_EQ(v->PageStep(), 9);
}

TEST_F(ScrollerTest, BarsShowOnlyWhileTheScrollerIsSelected) {
  EXPECT_TRUE(v->GetState(sfVisible));
  // Inserting another scroller takes the selection from s, which hides the bars.
  auto* other = root.Insert(std::make_unique<Scroller>(Rect(0, 0, 1, 1), nullptr, nullptr));
  EXPECT_FALSE(s->GetState(sfSelected));
  EXPECT_FALSE(v->GetState(sfVisible));
  EXPECT_FALSE(h->GetState(sfVisible));
  s->Select();
  EXPECT_TRUE(v->GetState(sfVisible));
  EXPECT_FALSE(other->GetState(sfSelected));
}

TEST(StandardScrollBarTest, SitsOnTheFrameAndFollowsAResize) {
  OffscreenRoot root(40, 20);
  auto* w = root.Insert(std::make_unique<Window>(Rect(0, 0, 20, 10), "W", wnNoNumber));
  ScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  ScrollBar* h = w->StandardScrollBar(sbHorizontal);
  // The vertical bar leaves out one row at each end and the horizontal one two columns, before and
  // after the resize.
  EXPECT_EQ(v->GetBounds(), Rect(19, 1, 20, 9));
  EXPECT_EQ(h->GetBounds(), Rect(2, 9, 18, 10));
  EXPECT_TRUE(v->Options() & ofPostProcess);
  EXPECT_FALSE(h->Options() & ofPostProcess);
  w->ChangeBounds(Rect(0, 0, 30, 15));
  EXPECT_EQ(v->GetBounds(), Rect(29, 1, 30, 14));
  EXPECT_EQ(h->GetBounds(), Rect(2, 14, 28, 15));
}

}  // namespace
}  // namespace tv
