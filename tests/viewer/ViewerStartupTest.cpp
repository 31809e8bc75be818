// Start-up under a memory shortage: whatever the heap budget, the viewer either refuses to
// start (Init gives null, and the program says so) or starts whole: every menu entry, the whole
// status line, and Alt+X ends it.
#include <gtest/gtest.h>

#include <string>

#include "../terminal/StartHeadless.h"
#include "dos/Heap.h"
#include "tv/Menu.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"

using namespace viewer;

namespace {

using namespace tv;

// The menu tree as text: each entry's name and, for a submenu, its items.
std::string MenuTree(const MenuItem* first) {
  std::string out;
  for (const MenuItem* e = first; e; e = e->next.get()) {
    out += std::string(e->Name()) + "{";
    if (e->subMenu) {
      for (const MenuItem* i = e->subMenu->items.get(); i; i = i->next.get()) {
        out += i->IsSeparator() ? std::string("-")
                                : std::string(i->Name()) + "|" + std::string(i->Param());
        out += ";";
      }
    }
    out += "}";
  }
  return out;
}

struct Shown {
  bool started = false;
  std::string menus, menuBar, statusLine;
  bool endedByAltX = false;
};

// Starts the viewer on a headless screen with Budget bytes of heap (none: no budget).
Shown StartWith(std::optional<std::size_t> budget) {
  HeadlessDriver* driver = testsupport::StartHeadless();
  Shown shown;
  {
    std::unique_ptr<ViewerApp> app;
    {
      dos::SetHeapBudget(budget);
      app = ViewerApp::Init();
      dos::SetHeapBudget(std::nullopt);
    }
    if (app) {
      shown.started = true;
      shown.menus = MenuTree(app->FileMenuItem);
      app->Redraw();
      shown.menuBar = driver->Text(0);
      shown.statusLine = driver->Text(24);
      driver->PushKey(kbAltX);
      shown.endedByAltX = app->Run() == cmQuit;
    }
  }
  SetDriver(nullptr);
  return shown;
}

TEST(ViewerStartup, EveryHeapBudgetGivesNoProgramOrAWholeOne) {
  const std::size_t before = dos::HeapUsed();
  const Shown whole = StartWith(std::nullopt);
  ASSERT_TRUE(whole.started);
  ASSERT_TRUE(whole.endedByAltX);
  ASSERT_NE(whole.menus.find("E~x~it|Alt+X"), std::string::npos) << whole.menus;
  ASSERT_NE(whole.statusLine.find("Exit"), std::string::npos) << whole.statusLine;
  EXPECT_EQ(dos::HeapUsed(), before);

  // What start-up takes from the heap, found by letting it fail with ever larger budgets.
  std::size_t need = 0;
  while (!StartWith(need).started) {
    need += 64;
    ASSERT_LT(need, 1u << 20) << "the viewer does not start with a megabyte of heap";
  }
  // Every budget up to there, one byte at a time where the last parts are made.
  std::size_t budget = 0;
  while (budget <= need + 64) {
    const Shown s = StartWith(budget);
    if (s.started) {
      EXPECT_EQ(s.menus, whole.menus) << "budget " << budget;
      EXPECT_EQ(s.menuBar, whole.menuBar) << "budget " << budget;
      EXPECT_EQ(s.statusLine, whole.statusLine) << "budget " << budget;
      EXPECT_TRUE(s.endedByAltX) << "budget " << budget;
    }
    EXPECT_EQ(dos::HeapUsed(), before) << "budget " << budget;
    budget += budget + 256 < need ? 7 : 1;
  }
}

}  // namespace
