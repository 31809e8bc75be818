/*
 * Checks how raw mouse reports become events. Translate compares each report with the position and
 * buttons it remembers, so the order of calls matters, and it returns false when a report changes
 * nothing. Times are passed in as milliseconds, which lets the double-click tests run without
 * waiting.
 */
#include "terminal/MouseInput.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

MouseReport Press(int x, int y, std::uint8_t b = mbLeftButton) {
  MouseReport r;
  r.where = {x, y};
  r.pressed = b;
  return r;
}
MouseReport Release(int x, int y, std::uint8_t b = mbLeftButton) {
  MouseReport r;
  r.where = {x, y};
  r.released = b;
  return r;
}
// No button and no wheel is set, which is how a plain move or a drag looks.
MouseReport Move(int x, int y) {
  MouseReport r;
  r.where = {x, y};
  return r;
}

class MouseInputTest : public ::testing::Test {
 protected:
  // Translates and expects an event.
  Event Ev(const MouseReport& r, std::int64_t ms = 0) {
    // Stays a default Event if Translate refuses the report, which also fails the test.
    Event ev;
    EXPECT_TRUE(mouse.Translate(r, ms, ev));
    return ev;
  }
  MouseInput mouse;
};

TEST_F(MouseInputTest, ClickDragRelease) {
  Event ev = Ev(Press(4, 5));
  EXPECT_EQ(ev.what, evMouseDown);
  EXPECT_EQ(ev.mouse.where, (Point{4, 5}));
  EXPECT_EQ(ev.mouse.buttons, mbLeftButton);
  EXPECT_FALSE(ev.mouse.doubleClick);

  ev = Ev(Move(6, 5));
  EXPECT_EQ(ev.what, evMouseMove);
  // The report itself names no button; the event gets it from the earlier press.
  EXPECT_EQ(ev.mouse.buttons, mbLeftButton);
  EXPECT_EQ(ev.mouse.where, (Point{6, 5}));

  Event none;
  EXPECT_FALSE(mouse.Translate(Move(6, 5), 0, none));  // no change

  ev = Ev(Release(6, 5));
  EXPECT_EQ(ev.what, evMouseUp);
  EXPECT_EQ(ev.mouse.buttons, 0);
  EXPECT_EQ(mouse.Held(), 0);

  ev = Ev(Move(7, 5));
  EXPECT_EQ(ev.what, evMouseMove);
  EXPECT_EQ(ev.mouse.buttons, 0);
}

TEST_F(MouseInputTest, ReleaseOfUnknownButtonEndsAllHeld) {
  Ev(Press(1, 1, mbRightButton));
  // The released button was never pressed, yet the right button must not stay stuck, so all held
  // buttons are let go.
  const Event ev = Ev(Release(1, 1, mbLeftButton));
  EXPECT_EQ(ev.what, evMouseUp);
  EXPECT_EQ(mouse.Held(), 0);
  Event none;
  EXPECT_FALSE(mouse.Translate(Release(1, 1), 0, none));  // nothing held
}

TEST_F(MouseInputTest, TwoButtons) {
  Ev(Press(1, 1, mbLeftButton));
  // Events carry the buttons held after the report, not the one that changed.
  EXPECT_EQ(Ev(Press(1, 1, mbRightButton)).mouse.buttons, mbLeftButton | mbRightButton);
  EXPECT_EQ(Ev(Release(1, 1, mbLeftButton)).mouse.buttons, mbRightButton);
}

TEST_F(MouseInputTest, Wheel) {
  MouseReport r = Move(3, 9);
  r.wheel = mwDown;
  const Event ev = Ev(r);
  EXPECT_EQ(ev.what, evMouseWheel);
  EXPECT_EQ(ev.mouse.wheel, mwDown);
  EXPECT_EQ(ev.mouse.where, (Point{3, 9}));
  EXPECT_EQ(mouse.Held(), 0);
}

TEST_F(MouseInputTest, DoubleClicks) {
  const struct {
    const char* what;
    Point second;
    std::uint8_t button;
    std::int64_t ms;
    bool dbl;
  } cases[] = {
      {"quick, same place", {2, 2}, mbLeftButton, 150, true},
      {"at the limit", {2, 2}, mbLeftButton, MouseInput::DoubleClickMs, true},
      {"too slow", {2, 2}, mbLeftButton, MouseInput::DoubleClickMs + 1, false},
      {"elsewhere", {3, 2}, mbLeftButton, 100, false},
      {"other button", {2, 2}, mbRightButton, 100, false},
  };
  for (const auto& c : cases) {
    // A fresh translator per case, so that clicks of an earlier row cannot count.
    MouseInput m;
    Event ev;
    ASSERT_TRUE(m.Translate(Press(2, 2), 1000, ev));
    ASSERT_TRUE(m.Translate(Release(2, 2), 1050, ev));
    // The time runs from the first press at 1000, not from the release at 1050, and the limit
    // itself still counts as quick.
    ASSERT_TRUE(m.Translate(Press(c.second.x, c.second.y, c.button), 1000 + c.ms, ev));
    EXPECT_EQ(ev.mouse.doubleClick, c.dbl) << c.what;
  }
}

// A double click uses up both presses. The one at 40 ms therefore starts anew, and the one at 60
// ms pairs with it.
TEST_F(MouseInputTest, ThirdQuickPressIsNoDoubleClick) {
  EXPECT_FALSE(Ev(Press(2, 2), 0).mouse.doubleClick);
  Ev(Release(2, 2), 10);
  EXPECT_TRUE(Ev(Press(2, 2), 20).mouse.doubleClick);
  Ev(Release(2, 2), 30);
  EXPECT_FALSE(Ev(Press(2, 2), 40).mouse.doubleClick);
  Ev(Release(2, 2), 50);
  EXPECT_TRUE(Ev(Press(2, 2), 60).mouse.doubleClick);
}

}  // namespace
}  // namespace terminal
