/*
 * Checks how the desktop tiles, cascades, cycles and rescales its windows, and what it draws
 * behind them. Commands and resizes are queued on the driver and take effect in ProcessEvents,
 * while some tests call the desktop directly. Expected bounds are relative to the desktop, which
 * starts at screen row 1, whereas text is read by screen row.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace tv::coretest {
namespace {

class DesktopTest : public CoreTest {
 protected:
  // N tileable windows; returned front first.
  std::vector<Window*> Windows(int n) {
    std::vector<Window*> list;
    for (int i = 0; i < n; ++i) {
      auto w = std::make_unique<Window>(Rect(i, i, 30 + i, 10 + i), "W", wnNoNumber);
      w->SetOptions(ofTileable, true);
      // A newly inserted window comes to the front, so each is put at the head of the list to keep
      // it front first.
      list.insert(list.begin(), app->InsertWindow(std::move(w)));
    }
    return list;
  }
};

TEST_F(DesktopTest, BackgroundIsTheShadeBehindEverything) {
  app->ProcessEvents();
  EXPECT_EQ(driver->Text(1), std::string(80, '\xB0'));
  EXPECT_EQ(driver->Text(23), std::string(80, '\xB0'));
  EXPECT_EQ(driver->Attr(0, 1), 0x71);
  AddWindow(Rect(0, 0, 20, 8));
  // Subviews run from front to back, so the background has to stay last after a window is added.
  EXPECT_EQ(Desk()->Last(), Desk()->background);
}

struct TileCase {
  int windows;
  std::vector<Rect> rects;  // front window first
};

// Edges are whole-number shares of the area. Three columns split 80 at 26 and 53, and two rows
// split 23 at 11. Five windows make a column of two and a column of three, the latter split at
// rows 7 and 15.
TEST_F(DesktopTest, TileSplitsTheDesktop) {
  // The desktop is 80 x 23.
  const TileCase cases[] = {
      {1, {Rect(0, 0, 80, 23)}},
      {2, {Rect(0, 0, 40, 23), Rect(40, 0, 80, 23)}},
      {3, {Rect(0, 0, 26, 23), Rect(26, 0, 53, 23), Rect(53, 0, 80, 23)}},
      {4, {Rect(0, 0, 40, 11), Rect(0, 11, 40, 23), Rect(40, 0, 80, 11), Rect(40, 11, 80, 23)}},
      {5,
       {Rect(0, 0, 40, 11), Rect(0, 11, 40, 23), Rect(40, 0, 80, 7), Rect(40, 7, 80, 15),
        Rect(40, 15, 80, 23)}},
  };
  for (const TileCase& c : cases) {
    // A new program for each case keeps the windows of the one before out of the tiling.
    Start(80, 25);
    std::vector<Window*> w = Windows(c.windows);
    PushCommand(cmTile);
    app->ProcessEvents();
    for (std::size_t i = 0; i < w.size(); ++i)
      EXPECT_EQ(w[i]->GetBounds(), c.rects[i]) << c.windows << " windows, window " << i;
  }
}

TEST_F(DesktopTest, TileByRowsWhenColumnsFirst) {
  std::vector<Window*> w = Windows(2);
  Desk()->tileColumnsFirst = true;
  Desk()->Tile(Desk()->GetExtent());
  EXPECT_EQ(w[0]->GetBounds(), Rect(0, 0, 80, 11));
  EXPECT_EQ(w[1]->GetBounds(), Rect(0, 11, 80, 23));
}

TEST_F(DesktopTest, TileAndCascadeLeaveOtherWindowsAlone) {
  std::vector<Window*> w = Windows(1);
  // This window lacks ofTileable, so neither call moves it. The other one counts as the only
  // window and fills the desktop both times.
  Window* plain = AddWindow(Rect(3, 3, 23, 9));
  Desk()->Tile(Desk()->GetExtent());
  Desk()->Cascade(Desk()->GetExtent());
  EXPECT_EQ(plain->GetBounds(), Rect(3, 3, 23, 9));
  EXPECT_EQ(w[0]->GetBounds(), Rect(0, 0, 80, 23));
}

// Each window starts one cell further right and down than the one behind it, and all of them reach
// the bottom right corner.
TEST_F(DesktopTest, CascadeStacksWithTheFrontWindowLowest) {
  std::vector<Window*> w = Windows(3);
  PushCommand(cmCascade);
  app->ProcessEvents();
  EXPECT_EQ(w[0]->GetBounds(), Rect(2, 2, 80, 23));
  EXPECT_EQ(w[1]->GetBounds(), Rect(1, 1, 80, 23));
  EXPECT_EQ(w[2]->GetBounds(), Rect(0, 0, 80, 23));
}

TEST_F(DesktopTest, TooSmallAreaIsATileError) {
  struct CountingDesktop : Desktop {
    using Desktop::Desktop;
    void TileError() override { ++errors; }
    int errors = 0;
  };
  CountingDesktop desk(Rect(0, 0, 20, 8));
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_unique<Window>(Rect(0, 0, 16, 6), "W", wnNoNumber);
    w->SetOptions(ofTileable, true);
    desk.Insert(std::move(w));
  }
  const Rect before = desk.First()->GetBounds();
  // The fifth window would start at 4, 4 and keep only 16 x 4 cells of the 20 x 8 area. The error
  // is reported once, and the front window keeps its bounds.
  desk.Cascade(desk.GetExtent());
  EXPECT_EQ(desk.errors, 1);
  EXPECT_EQ(desk.First()->GetBounds(), before);
  desk.Tile(Rect(0, 0, 1, 8));
  EXPECT_EQ(desk.errors, 2);
}

TEST_F(DesktopTest, NextAndPrevCycleTheWindows) {
  Window* a = AddWindow(Rect(0, 0, 30, 10), "A");
  Window* b = AddWindow(Rect(2, 2, 32, 12), "B");
  Window* c = AddWindow(Rect(4, 4, 34, 14), "C");
  auto order = [&] {
    // The last subview is the background, which is left out of the order.
    std::vector<View*> v(Desk()->Subviews().begin(), Desk()->Subviews().end() - 1);
    return v;
  };
  // The order starts as C, B, A. Next brings the rearmost window to the front, and Prev sends the
  // front one to the back, so Prev undoes a Next.
  PushCommand(cmNext);
  app->ProcessEvents();
  EXPECT_EQ(order(), (std::vector<View*>{a, c, b}));
  EXPECT_EQ(Desk()->Current(), a);
  PushCommand(cmNext);
  app->ProcessEvents();
  EXPECT_EQ(order(), (std::vector<View*>{b, a, c}));
  PushCommand(cmPrev);
  app->ProcessEvents();
  EXPECT_EQ(order(), (std::vector<View*>{a, c, b}));
  EXPECT_EQ(Desk()->Current(), a);
  EXPECT_TRUE(a->GetState(sfActive));
  EXPECT_FALSE(b->GetState(sfActive));
}

TEST_F(DesktopTest, ScreenResizeRelaysOutAndKeepsWindowsOnScreen) {
  Window* w = AddWindow(Rect(40, 10, 80, 20));
  auto fixed = std::make_unique<Window>(Rect(50, 15, 70, 22), "Fixed", wnNoNumber);
  fixed->growMode = 0;  // like a dialog
  Window* f = app->InsertWindow(std::move(fixed));
  // The desktop shrinks to 40 x 13. The first window's columns 40 to 80 are halved to 20 to 40.
  // The fixed one stays 20 x 7, so it can start no further than 40 - 20 = 20 and 13 - 7 = 6.
  driver->PushResize(40, 15);
  app->ProcessEvents();
  EXPECT_EQ(Desk()->GetBounds(), Rect(0, 1, 40, 14));
  EXPECT_EQ(w->GetBounds(), Rect(20, 6, 40, 12));  // scaled with the desktop
  EXPECT_EQ(f->GetBounds(), Rect(20, 6, 40, 13));  // moved back on, as large as it was
  EXPECT_EQ(driver->Text(13).substr(0, 20), std::string(20, '\xB0')) << driver->Dump();

  driver->PushResize(132, 43);
  app->ProcessEvents();
  EXPECT_EQ(Desk()->GetBounds(), Rect(0, 1, 132, 42));
  EXPECT_EQ(app->Screen().Size(), (Point{132, 43}));
  EXPECT_EQ(driver->Text(41).substr(0, 10), std::string(10, '\xB0'));
}

}  // namespace
}  // namespace tv::coretest
