/*
 * Exercises a view group: how it routes events to its subviews, keeps track of the current one,
 * runs modal views and collects their data. Recording views append their names to a shared log, so
 * the order of delivery can be compared as a list. Some tests hand an event straight to a group's
 * HandleEvent; others push scripted input into the driver and let ProcessEvents or a modal loop
 * carry it down from the program. A newly inserted view lies in front, so walks from front to back
 * meet the last inserted view first, while Tab and data records follow insertion order. Groups own
 * their subviews until Remove or the end of a modal run hands them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CoreFixture.h"

namespace tv::coretest {
namespace {

using GroupTest = CoreTest;

// Builds a key event for a direct HandleEvent call, bypassing the driver and the program.
Event Key(std::uint16_t code) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = code;
  return e;
}

// A group on the desktop with a pre-process, a focused and a post-process view.
struct Routed {
  // The recorders are given this log's address, so a Routed must stay where it was built while
  // events can still reach its group.
  std::vector<std::string> log;
  Group* group = nullptr;
  Recorder* pre = nullptr;
  Recorder* focused = nullptr;
  Recorder* post = nullptr;
  Recorder* other = nullptr;

  // "focused" is inserted after "other" and so ends up as the current view; "pre" and "post" are
  // not selectable and leave that alone. The log is cleared last to drop whatever the insertions
  // recorded.
  explicit Routed(Group* desk) {
    group = desk->Insert(std::make_unique<Group>(Rect(0, 0, 40, 10)));
    post = Add(0, "post", ofPostProcess);
    other = Add(10, "other", ofSelectable);
    focused = Add(20, "focused", ofSelectable);
    pre = Add(30, "pre", ofPreProcess);
    log.clear();
  }
  // Options are set before the insertion because the group looks at ofSelectable when it takes the
  // view in. The full event mask keeps filtering out of the routing tests.
  Recorder* Add(int x, const char* name, std::uint16_t options) {
    auto v = std::make_unique<Recorder>(Rect(x, 0, x + 10, 10), name, &log);
    v->SetOptions(options, true);
    v->eventMask = 0xFFFF;
    return group->Insert(std::move(v));
  }
};

// "other" is selectable but not current, so the key passes it by.
TEST_F(GroupTest, FocusedEventsGoToPreProcessThenCurrentThenPostProcess) {
  Routed r(Desk());
  ASSERT_EQ(r.group->Current(), r.focused);
  Event e = Key('a');
  r.group->HandleEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"pre", "focused", "post"}));
}

// Commands take the same route as keys. Once "pre" clears the event, infoPtr tells the sender
// which view handled it.
TEST_F(GroupTest, ClearedEventGoesNoFurther) {
  Routed r(Desk());
  r.pre->clears = true;
  Event e;
  e.what = evCommand;
  e.message.command = 1000;
  r.group->HandleEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"pre"}));
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(e.message.infoPtr, r.pre);
}

TEST_F(GroupTest, FocusedEventsReachTheCurrentViewThroughTheProgram) {
  Routed r(Desk());
  // Keys travel from the program down through the current views, so the group itself must be
  // current on the desktop before its subviews can see any.
  r.group->Select();
  driver->PushKey('x');
  app->ProcessEvents();
  EXPECT_EQ(r.log, (std::vector<std::string>{"pre", "focused", "post"}));
}

TEST_F(GroupTest, MouseGoesToTheFrontmostViewUnderThePointerOnly) {
  Routed r(Desk());
  // A view in front of "other" covering part of it.
  auto* cover = r.group->Insert(std::make_unique<Recorder>(Rect(15, 0, 25, 5), "cover", &r.log));
  r.log.clear();
  Event e;
  e.what = evMouseDown;
  // The point (16, 2) lies within both "cover", columns 15 to 24, and "other", columns 10 to 19.
  e.mouse.where = r.group->MakeGlobal({16, 2});
  r.group->HandleEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"cover"}));

  r.log.clear();
  // A disabled view still covers what lies behind it: the click is lost and does not fall through
  // to "other".
  cover->SetState(sfDisabled, true);
  e.what = evMouseDown;
  r.group->HandleEvent(e);
  EXPECT_TRUE(r.log.empty()) << "a disabled view takes no mouse event";
}

// The order is front to back, the reverse of insertion, and includes "other", which focused events
// skip.
TEST_F(GroupTest, BroadcastsGoToEverySubview) {
  Routed r(Desk());
  Event e;
  e.what = evBroadcast;
  e.message.command = 1000;
  r.group->HandleEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"pre", "focused", "other", "post"}));
}

// A current view whose mask lacks the event's class is passed over without stopping the
// post-process step.
TEST_F(GroupTest, EventMaskFiltersClasses) {
  Routed r(Desk());
  r.focused->eventMask = evCommand;
  Event e = Key('a');
  r.group->HandleEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"pre", "post"}));
}

TEST_F(GroupTest, TabOrderIsInsertionOrder) {
  auto* w = AddWindow(Rect(0, 0, 40, 12));
  std::vector<View*> items;
  for (int i = 0; i < 4; ++i) {
    auto v = std::make_unique<View>(Rect(1, 1 + i, 10, 2 + i));
    v->SetOptions(ofSelectable, true);
    items.push_back(w->Insert(std::move(v)));
  }
  // The disabled view must be skipped in the Tab order. From items[0] the Tabs give 1, then 3,
  // wrap to 0 and reach 1 again; Shift+Tab steps back to 0.
  items[2]->SetState(sfDisabled, true);
  w->SelectNext(false);  // from the last inserted on to the first
  ASSERT_EQ(w->Current(), items[0]);
  const View* expected[] = {items[1], items[3], items[0], items[1]};
  for (const View* v : expected) {
    driver->PushKey(kbTab);
    app->ProcessEvents();
    EXPECT_EQ(w->Current(), v);
  }
  driver->PushKey(kbShiftTab);
  app->ProcessEvents();
  EXPECT_EQ(w->Current(), items[0]);
}

TEST_F(GroupTest, RemovedViewCanBeInsertedAgain) {
  auto* a = AddWindow(Rect(0, 0, 30, 10), "A");
  auto* b = AddWindow(Rect(5, 5, 35, 15), "B");
  ASSERT_EQ(Desk()->Current(), b);
  // Remove passes ownership to the caller, so the window lives on while it belongs to no group.
  // The window behind becomes current in its place.
  std::unique_ptr<View> taken = Desk()->Remove(b);
  ASSERT_EQ(taken.get(), b);
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(Desk()->Current(), a);
  EXPECT_FALSE(b->GetState(sfSelected));
  EXPECT_TRUE(b->GetState(sfVisible)) << "stays marked visible for the next insertion";
  EXPECT_FALSE(b->GetState(sfExposed));
  Desk()->Insert(std::move(taken));
  EXPECT_EQ(Desk()->Current(), b);
  EXPECT_TRUE(b->GetState(sfExposed));
  EXPECT_EQ(Desk()->Remove(nullptr), nullptr);
}

TEST_F(GroupTest, DestroyedViewLeavesItsOwner) {
  auto* a = AddWindow(Rect(0, 0, 30, 10), "A");
  auto* b = AddWindow(Rect(5, 5, 35, 15), "B");
  // Destroying a view that still has an owner first takes it out of that owner, which then makes
  // the next window current.
  Destroy(b);
  EXPECT_EQ(Desk()->IndexOf(b), -1);
  EXPECT_EQ(Desk()->Current(), a);
  // Plain delete works as well: the view takes itself out.
  delete a;
  EXPECT_EQ(Desk()->Current(), nullptr);
  EXPECT_EQ(Desk()->Subviews().size(), 1u);  // the background
}

TEST_F(GroupTest, ForEachSurvivesRemovalDuringTheWalk) {
  Group* g = Desk()->Insert(std::make_unique<Group>(Rect(0, 0, 10, 10)));
  std::vector<View*> views;
  for (int i = 0; i < 5; ++i) views.push_back(g->Insert(std::make_unique<View>(Rect(0, 0, 1, 1))));
  // Front to back: views[4] .. views[0]. Visiting views[3] deletes itself and views[1].
  std::vector<View*> visited;
  // The callback deletes both the view being visited and one not yet reached. The walk must go on
  // from views[3] to views[2], then skip the deleted views[1] and end at views[0].
  g->ForEach([&](View* p) {
    visited.push_back(p);
    if (p == views[3]) {
      g->Delete(views[1]);
      g->Delete(views[3]);
    }
  });
  EXPECT_EQ(visited, (std::vector<View*>{views[4], views[3], views[2], views[0]}));
}

// A modal group that ends its loop with the command named by a key.
class Modal : public Group {
 public:
  Modal(std::vector<std::string>* aLog, std::string aName)
      : Group(Rect(10, 5, 40, 15)), log(aLog), name(std::move(aName)) {}
  // The base class goes first, so a subview could use the key before the letters are interpreted
  // here.
  void HandleEvent(Event& event) override {
    Group::HandleEvent(event);
    if (event.what != evKeyDown) return;
    const char c = static_cast<char>(event.keyDown.charCode());
    log->push_back(name + ":" + c);
    if (c == 'y') EndModal(cmYes);
    if (c == 'n') EndModal(cmNo);
    if (c == 'i') {
      auto inner = std::make_unique<Modal>(log, "inner");
      // Runs the inner view in the same owner from within the outer view's handler, so this call
      // does not return until the inner loop ends. ExecView takes the pointer by reference and
      // fills it again afterwards.
      const std::uint16_t r = Owner()->ExecView(inner);
      log->push_back("inner ended " + std::to_string(r));
      ASSERT_NE(inner, nullptr) << "the run gives the view back";
      EXPECT_EQ(inner->Owner(), nullptr);
    }
    // Marks the key as used, so that nothing further up handles it again.
    ClearEvent(event);
  }
  std::vector<std::string>* log;
  std::string name;
};

TEST_F(GroupTest, ModalLoopsNestAndReturnTheEndCommand) {
  std::vector<std::string> log;
  auto* w = AddWindow(Rect(0, 0, 30, 10));
  auto outer = std::make_unique<Modal>(&log, "outer");
  // The outer loop reads "a" and "i", the inner one "a" and "y", which ends it with cmYes, logged
  // as 12. The outer loop then ends on the first "n", and the last "n" is left unread.
  driver->PushText("aiaynn");
  EXPECT_EQ(Desk()->ExecView(outer), cmNo);
  EXPECT_EQ(log, (std::vector<std::string>{"outer:a", "outer:i", "inner:a", "inner:y",
                                           "inner ended 12", "outer:n"}));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->Owner(), nullptr);
  EXPECT_EQ(Desk()->Current(), w);
  EXPECT_FALSE(outer->GetState(sfModal));
  // With both loops over, the program is the top modal view again.
  EXPECT_EQ(app->TopView(), app.get());
}

TEST_F(GroupTest, ExecViewRestoresTheCommandSet) {
  std::vector<std::string> log;
  auto m = std::make_unique<Modal>(&log, "m");
  const CommandSet before = app->GetCommands();
  // The command is disabled while the loop is running, so the equal sets afterwards show that the
  // run put the old one back.
  driver->PushCall([this] { app->DisableCommand(cmTile); });
  driver->PushText("y");
  EXPECT_EQ(app->ExecView(m), cmYes);
  EXPECT_EQ(app->GetCommands(), before);
  EXPECT_EQ(app->ExecView(nullptr), cmCancel);
}

TEST_F(GroupTest, LockDefersTheRepaintToOneAfterUnlock) {
  // Gets pending drawing out of the way, so that the count taken next is a steady starting point.
  app->ProcessEvents();
  const int flushes = driver->FlushCount();
  Desk()->Lock();
  for (int i = 0; i < 3; ++i) {
    AddWindow(Rect(i, i, 30 + i, 10 + i));
    driver->PushKey('z');
    app->ProcessEvents();
  }
  EXPECT_EQ(driver->FlushCount(), flushes) << "nothing reaches the screen while locked";
  EXPECT_FALSE(driver->Find("\xC9").has_value());
  // Three windows were added under the lock, yet they cost one flush together.
  Desk()->Unlock();
  app->ProcessEvents();
  EXPECT_EQ(driver->FlushCount(), flushes + 1);
  EXPECT_TRUE(driver->Find("\xC9").has_value()) << driver->Dump();
}

// A view with a two-byte data record.
class Field : public View {
 public:
  explicit Field(int y) : View(Rect(0, y, 5, y + 1)) {}
  std::size_t DataSize() override { return 2; }
  // The two bytes carry no terminating zero, so the test below builds its strings with an explicit
  // length.
  void GetData(void* rec) override { std::memcpy(rec, value, 2); }
  void SetData(const void* rec) override { std::memcpy(value, rec, 2); }
  char value[2] = {0, 0};
};

// The plain view takes no room: 2 + 0 + 2 makes 4 bytes, with the first field at offset 0 and the
// second at 2. The fifth byte of the output buffer stays zero and ends the string.
TEST_F(GroupTest, DataRecordFollowsInsertionOrder) {
  Group g(Rect(0, 0, 10, 10));
  auto* f1 = g.Insert(std::make_unique<Field>(0));
  g.Insert(std::make_unique<View>(Rect(0, 1, 5, 2)));  // no data
  auto* f2 = g.Insert(std::make_unique<Field>(2));
  EXPECT_EQ(g.DataSize(), 4u);
  g.SetData("abcd");
  EXPECT_EQ(std::string(f1->value, 2), "ab");
  EXPECT_EQ(std::string(f2->value, 2), "cd");
  f2->value[0] = 'X';
  char out[5] = {};
  g.GetData(out);
  EXPECT_STREQ(out, "abXd");
}

// The desktop is 80 columns by 23 rows, so a 20 by 5 view starts at (80 - 20) / 2 = 30 and (23 -
// 5) / 2 = 9. The option must be set before Insert, which does the centring.
TEST_F(GroupTest, CentredInsertion) {
  auto v = std::make_unique<View>(Rect(0, 0, 20, 5));
  v->SetOptions(ofCentered, true);
  View* p = Desk()->Insert(std::move(v));
  EXPECT_EQ(p->origin, (Point{30, 9}));
}

}  // namespace
}  // namespace tv::coretest
