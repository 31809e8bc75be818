// The list viewer through a list box of strings, on an offscreen root.
#include "tv/ListViewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenControls.h"
#include "tv/ListBox.h"
#include "tv/OffscreenRoot.h"
#include "tv/ScrollBar.h"

namespace tv {
namespace {

using testing::Click;
using testing::Drag;
using testing::KeyPress;
using testing::PressKey;

// Counts the cmListItemSelected broadcasts that reach the root's views.
class ListListener : public View {
 public:
  // The view has no area, so it neither shows nor gets clicks, and its mask lets only broadcasts
  // through.
  ListListener() : View(Rect(0, 0, 0, 0)) { eventMask = evBroadcast; }
  void HandleEvent(Event& event) override {
    if (event.what == evBroadcast && event.message.command == cmListItemSelected)
      from.push_back(event.message.infoPtr);
  }
  std::vector<void*> from;
};

std::vector<std::string> Items(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    // Sixteen bytes hold the longest result for a 32-bit int: 4 letters, 11 characters of number
    // and the NUL.
    char s[16];
    std::snprintf(s, sizeof s, "item%02d", i);
    out.emplace_back(s);
  }
  return out;
}

class ListViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { listener = root.Insert(std::make_unique<ListListener>()); }

  // A one-column list of N items, five rows high, with a vertical bar beside it.
  ListBox* OneColumn(int n) {
    // The bar has to exist before the list that takes it. Inserting the list last gives it the
    // focus, so the keys reach it.
    bar = root.Insert(std::make_unique<ScrollBar>(Rect(20, 0, 21, 5)));
    list = root.Insert(std::make_unique<ListBox>(Rect(0, 0, 20, 5), 1, bar));
    list->NewList(Items(n));
    return list;
  }

  OffscreenRoot root{40, 10};
  ListListener* listener = nullptr;
  ScrollBar* bar = nullptr;
  ListBox* list = nullptr;
};

TEST_F(ListViewerTest, KeysMoveTheFocusAndScrollItIntoView) {
  OneColumn(20);
  struct Step {
    std::uint16_t key;
    int focused;
    int top;
  };
  // Each step goes on from the state the previous one left. The list shows five rows and a page
  // key moves by five: PgDn takes 2 to 7, and the top becomes 7 - 4 = 3 to keep the focus on the
  // last row. PgUp takes 11 to 6, which lies above top 8, so 6 becomes the top row.
  const Step steps[] = {
      {kbUp, 0, 0},   {kbDown, 1, 0}, {kbDown, 2, 0},       {kbPgDn, 7, 3},     {kbPgDn, 12, 8},
      {kbUp, 11, 8},  {kbPgUp, 6, 6}, {kbEnd, 19, 15},      {kbDown, 19, 15},   {kbHome, 0, 0},
      {kbPgUp, 0, 0}, {kbLeft, 0, 0}, {kbCtrlPgDn, 19, 15}, {kbCtrlPgUp, 0, 0},
  };
  for (const Step& s : steps) {
    PressKey(root, s.key);
    EXPECT_EQ(list->Focused(), s.focused) << std::hex << s.key;
    EXPECT_EQ(list->TopItem(), s.top) << std::hex << s.key;
    EXPECT_EQ(bar->Value(), s.focused) << "the bar follows the focus";
  }
}

TEST_F(ListViewerTest, DrawsTheVisibleItemsWithTheFocusedOneHighlighted) {
  OneColumn(20);
  PressKey(root, kbPgDn);  // focus 5, top 1
  root.Paint();
  EXPECT_EQ(root.Text(0).substr(0, 20), " item01             ");
  EXPECT_EQ(root.Text(4).substr(0, 20), " item05             ");
  EXPECT_NE(root.Attr(1, 4), root.Attr(1, 3)) << "the focused item has a colour of its own";
  EXPECT_EQ(list->cursor.y, 4);
}

TEST_F(ListViewerTest, TheScrollBarMovesTheFocus) {
  OneColumn(20);
  // Setting the bar directly is enough to move the list: item 12 lands on the last row, so the top
  // is 12 - 4 = 8. The bar's maximum is the last index, and its page is one less than the five
  // rows.
  bar->SetValue(12);
  EXPECT_EQ(list->Focused(), 12);
  EXPECT_EQ(list->TopItem(), 8);
  EXPECT_EQ(bar->MaxValue(), 19);
  EXPECT_EQ(bar->PageStep(), 4);
}

TEST_F(ListViewerTest, EnterAndADoubleClickSelectTheFocusedItem) {
  OneColumn(20);
  PressKey(root, kbDown);
  PressKey(root, kbEnter);
  ASSERT_EQ(listener->from.size(), 1U);
  // The broadcast carries the list itself, which lets a receiver tell which list was used.
  EXPECT_EQ(listener->from[0], list);

  Click(root, {3, 3});
  EXPECT_EQ(list->Focused(), 3);
  EXPECT_EQ(listener->from.size(), 1U) << "a single click only focuses";
  // The double click first moves the focus to the row under the pointer, so the broadcast refers
  // to item 2 and not to item 3.
  Click(root, {3, 2}, true);
  EXPECT_EQ(list->Focused(), 2);
  EXPECT_EQ(listener->from.size(), 2U);
}

TEST_F(ListViewerTest, AClickBelowTheLastItemFocusesIt) {
  OneColumn(3);
  // Row 4 is empty with three items, so the focus is held at the last index, 2.
  Click(root, {3, 4});
  EXPECT_EQ(list->Focused(), 2);
}

TEST_F(ListViewerTest, ADragPastTheBottomScrolls) {
  OneColumn(20);
  // The press focuses item 4. The move to row 7 is below the list and advances the focus by one
  // item, not to where the pointer would be, and the top follows to 1.
  Drag(root, {3, 4}, {3, 7});
  EXPECT_EQ(list->Focused(), 5);
  EXPECT_EQ(list->TopItem(), 1);
}

TEST_F(ListViewerTest, TheWheelMovesTheFocus) {
  OneColumn(20);
  Event wheel = testing::MouseAt(evMouseWheel, {3, 1});
  wheel.mouse.wheel = mwDown;
  root.Push(wheel);
  root.Step();
  // One notch moves the focus by three items.
  EXPECT_EQ(list->Focused(), 3);
  wheel.mouse.wheel = mwUp;
  root.Push(wheel);
  root.Step();
  EXPECT_EQ(list->Focused(), 0);
}

TEST_F(ListViewerTest, AnEmptyListSelectsNothing) {
  OneColumn(0);
  for (std::uint16_t key : {kbDown, kbEnd, kbEnter}) PressKey(root, key);
  Click(root, {3, 1}, true);
  // Focused() is 0 here as well, although there is no such item, so it cannot be used to tell
  // whether the list is empty.
  EXPECT_EQ(list->Focused(), 0);
  EXPECT_TRUE(listener->from.empty());
  root.Paint();
  EXPECT_EQ(root.Text(0).substr(0, 20), std::string(20, ' '));
}

TEST_F(ListViewerTest, AShorterRangeTakesTheFocusToTheLastItem) {
  OneColumn(20);
  PressKey(root, kbEnd);
  list->NewList(Items(4));
  EXPECT_EQ(list->Focused(), 0) << "a new list starts at its first item";
  PressKey(root, kbEnd);
  // Unlike NewList, SetRange does not go back to the start: the focus was on 3 and is pulled to 1,
  // the last of two items.
  list->SetRange(2);
  EXPECT_EQ(list->Focused(), 1);
  EXPECT_EQ(bar->MaxValue(), 1);
}

TEST_F(ListViewerTest, SeveralColumnsRunDownThenAcross) {
  bar = root.Insert(std::make_unique<ScrollBar>(Rect(0, 4, 21, 5)));
  list = root.Insert(std::make_unique<ListBox>(Rect(0, 0, 21, 4), 2, bar));
  // Four rows in two columns show eight items at once, and the second column starts four items
  // after the first.
  list->NewList(Items(20));
  root.Paint();
  EXPECT_EQ(root.Text(0).substr(0, 21), " item00   \xB3 item04   ");
  EXPECT_EQ(root.Text(3).substr(0, 21), " item03   \xB3 item07   ");

  // Right adds a column's worth of four items: 0, 4, 8, 12. The top also moves in whole columns,
  // so it becomes 8, which puts item 12 at the head of the second column.
  PressKey(root, kbRight);
  EXPECT_EQ(list->Focused(), 4);
  EXPECT_EQ(list->TopItem(), 0);
  PressKey(root, kbRight);
  PressKey(root, kbRight);
  EXPECT_EQ(list->Focused(), 12);
  EXPECT_EQ(list->TopItem(), 8) << "scrolled by a column";
  PressKey(root, kbLeft);
  EXPECT_EQ(list->Focused(), 8);
  EXPECT_EQ(list->TopItem(), 8);
  // Going up from 8 to 7 leaves the visible range, and the top drops by a full column to 4 rather
  // than by one item.
  PressKey(root, kbUp);
  EXPECT_EQ(list->TopItem(), 4);
  EXPECT_EQ(bar->ArrowStep(), 4);

  // With the top at 4 the second column starts at item 8, so its second row is item 9.
  Click(root, {13, 1});
  EXPECT_EQ(list->Focused(), 9) << "second column, second row";
}

TEST_F(ListViewerTest, TheListBoxRecordIsTheFocusedItem) {
  OneColumn(20);
  std::int32_t focused = 7;
  ASSERT_TRUE(list->SetRecord(focused));
  EXPECT_EQ(list->Focused(), 7);
  // An index past the end is accepted but limited to the last item, 19.
  focused = 99;
  ASSERT_TRUE(list->SetRecord(focused));
  EXPECT_EQ(list->Focused(), 19);
  PressKey(root, kbHome);
  ASSERT_TRUE(list->GetRecord(focused));
  EXPECT_EQ(focused, 0);
}

}  // namespace
}  // namespace tv
