// Mouse auto-repeat, polling without waiting and showing the screen on demand.
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "tv/ScrollBar.h"

namespace tv::coretest {
namespace {

using InputTimingTest = CoreTest;

// A view that follows a press as a scroll-bar arrow does and notes what it gets.
class Tracker : public View {
 public:
  explicit Tracker(const Rect& r) : View(r) {}
  void HandleEvent(Event& event) override {
    if (event.what != evMouseDown) return;
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      if (event.what == evMouseAuto) autos.push_back(event.mouse.where);
      if (event.what == evMouseMove) ++moves;
    }
    ClearEvent(event);
  }
  std::vector<Point> autos;
  int moves = 0;
};

class AutoRepeatTest : public InputTimingTest {
 protected:
  void SetUp() override {
    InputTimingTest::SetUp();
    tracker = Desk()->Insert(std::make_unique<Tracker>(Rect(10, 5, 20, 10)));
  }
  Tracker* tracker = nullptr;
};

TEST_F(AutoRepeatTest, HeldButtonRepeatsAfterTheDelayAtTheRepeatRate) {
  const Point at{12, 7};
  driver->PushMouse(evMouseDown, at, mbLeftButton);
  driver->PushPause(1000);
  driver->PushMouse(evMouseUp, at, 0);
  app->ProcessEvents();
  // At 400 ms, then every 50 ms up to 1000 ms.
  EXPECT_EQ(tracker->autos.size(), 13u);
  for (Point p : tracker->autos) EXPECT_EQ(p, at);
}

TEST_F(AutoRepeatTest, NothingBeforeTheDelayNorAfterTheRelease) {
  const Point at{12, 7};
  driver->PushMouse(evMouseDown, at, mbLeftButton);
  driver->PushPause(399);
  driver->PushMouse(evMouseUp, at, 0);
  driver->PushPause(1000);
  app->ProcessEvents();
  EXPECT_TRUE(tracker->autos.empty());
  // With the button up the program waits idly through the pause.
  int autos = 0;
  Event e;
  while (driver->Pending() > 0) {
    app->GetEvent(e);
    if (e.what == evMouseAuto) ++autos;
  }
  EXPECT_EQ(autos, 0);
}

TEST_F(AutoRepeatTest, RepeatsFollowThePointerAndAShorterRate) {
  app->mouseAutoDelayMs = 100;
  app->mouseAutoRepeatMs = 10;
  driver->PushMouse(evMouseDown, {12, 7}, mbLeftButton);
  driver->PushPause(100);
  driver->PushMouse(evMouseMove, {15, 8}, mbLeftButton);
  driver->PushPause(20);
  driver->PushMouse(evMouseUp, {15, 8}, 0);
  app->ProcessEvents();
  EXPECT_EQ(tracker->moves, 1);
  EXPECT_EQ(tracker->autos, (std::vector<Point>{{12, 7}, {15, 8}, {15, 8}}));
}

TEST_F(AutoRepeatTest, TheWaitForInputEndsWhenTheNextRepeatIsDue) {
  driver->PushMouse(evMouseDown, {12, 7}, mbLeftButton);
  std::vector<int> timeouts;
  for (int i = 0; i < 6; ++i) {
    driver->PushPause(1);
    driver->PushCall([&] { timeouts.push_back(driver->LastTimeoutMs()); });
  }
  driver->PushMouse(evMouseUp, {12, 7}, 0);
  app->ProcessEvents();
  // 400 ms to the first repeat are left at the press, 1 ms passes per pause: the waits are
  // never longer than the idle timeout and shrink only when a repeat is nearer.
  EXPECT_EQ(timeouts, (std::vector<int>{100, 100, 100, 100, 100, 100}));
  app->mouseAutoDelayMs = 5;
  driver->PushMouse(evMouseDown, {12, 7}, mbLeftButton);
  timeouts.clear();
  for (int i = 0; i < 3; ++i) {
    driver->PushPause(1);
    driver->PushCall([&] { timeouts.push_back(driver->LastTimeoutMs()); });
  }
  driver->PushMouse(evMouseUp, {12, 7}, 0);
  app->ProcessEvents();
  EXPECT_EQ(timeouts, (std::vector<int>{4, 3, 2}));
}

TEST_F(InputTimingTest, AHeldScrollBarArrowScrollsOn) {
  // A vertical bar at screen column 30, rows 3 to 12; its down arrow is on row 12.
  auto* bar = Desk()->Insert(std::make_unique<ScrollBar>(Rect(30, 2, 31, 12)));
  bar->SetParams(0, 0, 100, 10, 1);
  driver->PushMouse(evMouseDown, {30, 12}, mbLeftButton);
  driver->PushPause(500);
  driver->PushMouse(evMouseUp, {30, 12}, 0);
  app->ProcessEvents();
  // One step for the press, one at 400 ms and one at 450 and 500 ms.
  EXPECT_EQ(bar->Value(), 4);
}

TEST_F(InputTimingTest, PollReturnsAtOnceAndRunsIdle) {
  Event e;
  app->GetEvent(e);
  EXPECT_EQ(driver->LastTimeoutMs(), app->idleTimeoutMs);
  app->PollEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(driver->LastTimeoutMs(), 0);
  // A view polls through its root, and EventAvail does not wait either.
  View* w = AddWindow(Rect(0, 0, 20, 6));
  w->PollEvent(e);
  EXPECT_EQ(driver->LastTimeoutMs(), 0);
  EXPECT_FALSE(w->EventAvail());
  EXPECT_EQ(driver->LastTimeoutMs(), 0);
  driver->PushKey(kbEnter);
  w->PollEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
}

TEST_F(InputTimingTest, FlushShowsTheScreenWithoutWaitingForInput) {
  app->Flush();
  const int before = driver->FlushCount();
  AddWindow(Rect(0, 0, 30, 6), "Progress");
  EXPECT_FALSE(driver->Find("Progress"));
  app->Flush();
  EXPECT_TRUE(driver->Find("Progress"));
  EXPECT_FALSE(app->NeedsRepaint());
  // Unmarked, the screen is still handed over (cells drawn straight into it show).
  app->Screen().At(0, 0).ch = '@';
  app->Flush();
  EXPECT_EQ(driver->Cell(0, 0).ch, '@');
  EXPECT_EQ(driver->FlushCount(), before + 2);
  EXPECT_EQ(driver->PollCount(), 0);
}

}  // namespace
}  // namespace tv::coretest
