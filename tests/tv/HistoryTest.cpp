/*
 * Exercises the history icon, its drop-down and the stored texts behind them on an offscreen root.
 * Two tests use a local HistoryList, while the fixture tests work on HistoryList::Shared(), which
 * SetUp seeds and TearDown empties so that entries do not pass from one test to the next. Run
 * queues its events before the first step, so the keys and clicks meant for the drop-down are
 * already waiting when an earlier one opens it. The tests then read back the line, the store and
 * the dialog's subviews.
 */
#include "tv/History.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OffscreenControls.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/HistoryList.h"
#include "tv/HistoryViewer.h"
#include "tv/HistoryWindow.h"
#include "tv/InputLine.h"
#include "tv/OffscreenRoot.h"

namespace tv {
namespace {

using testing::KeyPress;
using testing::MouseAt;

std::vector<std::string> Entries(const HistoryList& h, std::uint8_t id) {
  std::vector<std::string> out;
  for (int i = 0; i < h.Count(id); ++i) out.emplace_back(h.At(id, i));
  return out;
}

TEST(HistoryList, KeepsTheMostRecentFirstWithoutDuplicates) {
  HistoryList h(3);
  // Adding a, b, c leaves c, b, a. The second b moves to the front instead of being stored twice,
  // which gives b, c, a.
  for (const char* s : {"a", "b", "c", "b"}) h.Add(1, s);
  EXPECT_EQ(Entries(h, 1), (std::vector<std::string>{"b", "c", "a"}));
  h.Add(1, "d");
  EXPECT_EQ(Entries(h, 1), (std::vector<std::string>{"d", "b", "c"})) << "the oldest goes";
  // Three entries fill indexes 0 to 2, so an index just past either end gives an empty text
  // instead of failing.
  EXPECT_EQ(h.At(1, 3), "");
  EXPECT_EQ(h.At(1, -1), "");
}

TEST(HistoryList, KeepsOneListPerNumberAndSkipsEmptyTexts) {
  HistoryList h;
  h.Add(1, "one");
  h.Add(2, "two");
  h.Add(2, "");
  h.Add(2, "   ");
  EXPECT_EQ(Entries(h, 1), (std::vector<std::string>{"one"}));
  EXPECT_EQ(Entries(h, 2), (std::vector<std::string>{"two"}));
  EXPECT_EQ(h.Count(3), 0);
  // A text that is too long is cut to MaxTextLength, not refused.
  h.Add(3, std::string(300, 'x'));
  EXPECT_EQ(h.At(3, 0).size(), HistoryList::MaxTextLength);
  h.Clear();
  EXPECT_EQ(h.Count(1), 0);
}

// A dialog with an input line and its history icon, on an offscreen root.
class HistoryTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kId = 7;

  void SetUp() override {
    // The store outlives a single test, so it is emptied before seeding. The newest entry comes
    // first: the list reads beta, alpha.
    HistoryList::Shared().Clear();
    HistoryList::Shared().Add(kId, "alpha");
    HistoryList::Shared().Add(kId, "beta");
    dialog = root.Insert(std::make_unique<Dialog>(Rect(0, 0, 40, 14), "Test"));
    line = dialog->Insert(std::make_unique<InputLine>(Rect(3, 2, 30, 3), 40));
    // The icon takes a plain pointer to the line, so the line has to be inserted before it. It
    // also needs the number the entries were seeded under.
    history = dialog->Insert(std::make_unique<History>(Rect(30, 2, 33, 3), line, kId));
    ok = dialog->Insert(std::make_unique<Button>(Rect(3, 10, 13, 12), "O~K~", cmOK, bfDefault));
    // The button was inserted last, so the focus is put on the line explicitly; the keys in the
    // tests are meant for it.
    line->Focus();
    line->SetText("gamma");
  }
  void TearDown() override { HistoryList::Shared().Clear(); }

  void Run(std::initializer_list<Event> events) {
    for (const Event& e : events) root.Push(e);
    while (root.Step()) {
    }
  }

  OffscreenRoot root{40, 14};
  Dialog* dialog = nullptr;
  InputLine* line = nullptr;
  History* history = nullptr;
  Button* ok = nullptr;
};

TEST_F(HistoryTest, TheIconSitsBesideTheLine) {
  root.Paint();
  EXPECT_EQ(root.Text(2).substr(30, 3), "\xDE\x19\xDD");
}

TEST_F(HistoryTest, DownOpensTheListAndEnterPutsTheChosenEntryIntoTheLine) {
  // The first Down opens the list with beta focused, the second moves on to alpha, and Enter takes
  // it.
  Run({KeyPress(kbDown), KeyPress(kbDown), KeyPress(kbEnter)});
  EXPECT_EQ(line->Text(), "alpha");
  EXPECT_EQ(line->SelEnd(), 5) << "chosen text is selected, so typing replaces it";
  EXPECT_EQ(Entries(HistoryList::Shared(), kId), (std::vector<std::string>{"beta", "alpha"}))
      << "opening the list records nothing";
  // SetUp inserted three controls and the dialog has one view of its own, so a fifth would be a
  // drop-down left behind.
  EXPECT_EQ(dialog->Subviews().size(), 4U) << "the drop-down is gone";
  EXPECT_EQ(dialog->Current(), line) << "the focus comes back to the line, not the button";
}

TEST_F(HistoryTest, EscLeavesTheLineAsItWas) {
  Run({KeyPress(kbDown), KeyPress(kbDown), KeyPress(kbEsc)});
  EXPECT_EQ(line->Text(), "gamma");
}

TEST_F(HistoryTest, APressOnTheIconOpensTheListAndADoubleClickChooses) {
  // The list's rows start on the line's own row (the frame is one row above it).
  Run({MouseAt(evMouseDown, {31, 2}), MouseAt(evMouseUp, {31, 2}),
       MouseAt(evMouseDown, {5, 3}, true), MouseAt(evMouseUp, {5, 3})});
  // Row 2 shows beta and row 3 alpha, so the double click at row 3 picks alpha.
  EXPECT_EQ(line->Text(), "alpha");
}

TEST_F(HistoryTest, APressOutsideTheListCancelsIt) {
  Run({MouseAt(evMouseDown, {31, 2}), MouseAt(evMouseUp, {31, 2}), MouseAt(evMouseDown, {38, 12}),
       MouseAt(evMouseUp, {38, 12})});
  EXPECT_EQ(line->Text(), "gamma");
  EXPECT_EQ(dialog->Subviews().size(), 4U);
}

TEST_F(HistoryTest, TheDropDownListsTheEntriesUnderTheLine) {
  HistoryList::Shared().Add(kId, "gamma");
  // The frame takes column 2 and row 1 of the screen, so the entries start at row 2, column 3,
  // newest first.
  auto* w = dialog->Insert(std::make_unique<HistoryWindow>(Rect(2, 1, 34, 9), kId));
  root.Paint();
  EXPECT_EQ(root.Text(2).substr(3, 8), " gamma  ");
  EXPECT_EQ(root.Text(3).substr(3, 8), " beta   ");
  EXPECT_EQ(root.Text(4).substr(3, 8), " alpha  ");
  EXPECT_EQ(w->GetSelection(), "gamma");
}

TEST_F(HistoryTest, TheLineIsRecordedWhenTheDialogEndsWithAnythingButCancel) {
  HistoryList::Shared().Clear();
  // Valid has a side effect here: cmOK records the line, while cmCancel and cmValid leave the
  // store empty.
  EXPECT_TRUE(dialog->Valid(cmCancel));
  EXPECT_EQ(HistoryList::Shared().Count(kId), 0);
  EXPECT_TRUE(dialog->Valid(cmValid));
  EXPECT_EQ(HistoryList::Shared().Count(kId), 0);
  EXPECT_TRUE(dialog->Valid(cmOK));
  EXPECT_EQ(Entries(HistoryList::Shared(), kId), (std::vector<std::string>{"gamma"}));
}

TEST_F(HistoryTest, AModalRunRecordsOnOkAndNotOnEsc) {
  // Remove hands the dialog back under a base type. Taking it over in a new unique_ptr keeps it
  // alive across both ExecView calls.
  std::unique_ptr<Dialog> d(static_cast<Dialog*>(root.Remove(dialog).release()));
  HistoryList::Shared().Clear();
  // The events are queued first because ExecView returns only when the dialog ends. The typed text
  // replaces gamma, and Enter ends the run with cmOK although the line has the focus.
  for (char c : std::string("delta")) root.Push(KeyPress(KeyCodeOf(c)));
  root.Push(KeyPress(kbEnter));
  EXPECT_EQ(root.ExecView(d), cmOK);
  root.Push(KeyPress(KeyCodeOf('x')));
  root.Push(KeyPress(kbEsc));
  EXPECT_EQ(root.ExecView(d), cmCancel);
  EXPECT_EQ(Entries(HistoryList::Shared(), kId), (std::vector<std::string>{"delta"}));
}

}  // namespace
}  // namespace tv
