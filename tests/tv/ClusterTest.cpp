// Check boxes and radio buttons, the two clusters, driven on an offscreen root.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OffscreenControls.h"
#include "tv/CheckBoxes.h"
#include "tv/Dialog.h"
#include "tv/Label.h"
#include "tv/RadioButtons.h"

namespace tv {
namespace {

using testing::Click;
using testing::Control;
using testing::Feed;
using testing::MouseAt;
using testing::PressKey;

// The text lengths 5, 4, 5, 5 and 7 set the column widths the tests expect, and the hot letters
// are all different.
const std::vector<std::string> kFive = {"~A~lpha", "~B~eta", "~G~amma", "~D~elta", "~E~psilon"};

// A gray dialog at the top left of the root (its cells are the screen's) holding a cluster at
// 2, 2 and, inserted after it, another control that has the focus at the start.
class ClusterTest : public ::testing::Test {
 protected:
  template <class T>
  T* Build(int height, std::vector<std::string> items = kFive, bool otherTakesText = false) {
    // A test may build several times. The former dialog goes first, and pointers to its controls
    // must not be used after that.
    if (dialog) root.Delete(dialog);
    auto d = std::make_unique<Dialog>(Rect(0, 0, 40, 8), "Clusters");
    auto* c = d->Insert(std::make_unique<T>(Rect(2, 2, 38, 2 + height), std::move(items)));
    // Inserted last, so it starts with the focus. It stands on row 6, which clusters more than 4
    // rows high reach; those are built just to ask for columns and rows.
    other = d->Insert(std::make_unique<Control>(Rect(2, 6, 20, 7), otherTakesText));
    dialog = root.Insert(std::move(d));
    cluster = c;
    return c;
  }
  // The screen cell of Item's text.
  Point TextOf(int item) const { return {2 + cluster->Column(item) + 5, 2 + cluster->Row(item)}; }
  // The rows of the cluster as drawn, without trailing blanks.
  std::string Drawn(int row) {
    // The cells are read from the root, so a changed value shows up only after painting. The
    // cluster covers screen columns 2 to 37, which are the 36 characters cut out here.
    root.Paint();
    std::string s = root.Text(2 + row).substr(2, 36);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // The root is as large as the dialog and owns it once inserted; the pointers below only refer
  // into it.
  OffscreenRoot root{40, 8};
  Dialog* dialog = nullptr;
  Cluster* cluster = nullptr;
  View* other = nullptr;
};

// At height 1 the widths are 11, 10, 11 and 11, so the items start at 0, 11, 21, 32 and 43, even
// though 43 lies beyond the cluster's 36 cells. At height 2 Alpha and Beta share a column of 11,
// and Epsilon starts at 22.
TEST_F(ClusterTest, ItemsRunDownColumnsAsHighAsTheCluster) {
  struct Case {
    int height;
    std::vector<int> columns;  // Column() of each item
  };
  // Each column is as wide as the mark box (5), its longest text and one blank.
  const Case cases[] = {
      {1, {0, 11, 21, 32, 43}}, {2, {0, 0, 11, 11, 22}}, {3, {0, 0, 0, 11, 11}},
      {5, {0, 0, 0, 0, 0}},     {7, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Build<CheckBoxes>(c.height);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(cluster->Column(i), c.columns[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(cluster->Row(i), i % c.height) << i;
    }
  }
  Build<CheckBoxes>(2);
  // Check boxes keep one bit for each item, so bits 1 and 2 mark Beta and Gamma.
  cluster->value = 0b00110;
  EXPECT_EQ(Drawn(0), " [ ] Alpha  [X] Gamma  [ ] Epsilon");
  EXPECT_EQ(Drawn(1), " [X] Beta   [ ] Delta");
  Build<RadioButtons>(2);
  // Radio buttons keep the index of the pressed item, so 3 is Delta and not a mask of two items.
  cluster->value = 3;
  EXPECT_EQ(Drawn(0), " ( ) Alpha  ( ) Gamma  ( ) Epsilon");
  EXPECT_EQ(Drawn(1), " ( ) Beta   (\x07) Delta");
}

TEST_F(ClusterTest, ArrowsMoveTheFocusAcrossColumnsAndSkipDisabledItems) {
  // Five items in two rows:  Alpha(0) Gamma(2) Epsilon(4)
  //                          Beta(1)  Delta(3)
  struct Case {
    const char* name;
    int from;
    std::uint16_t key;
    int to;
    // Bit n disables item n; zero leaves all five enabled.
    std::uint32_t disabled = 0;
  };
  // With two rows, left and right change the index by 2, up and down by 1. Right from Delta (3)
  // would reach the empty cell 5 and goes on to Alpha (0). In the last case the mask 0b11011
  // leaves only Gamma (2) enabled.
  const Case cases[] = {
      {"down the column", 0, kbDown, 1},
      {"down into the next column", 1, kbDown, 2},
      {"down from the last item to the first", 4, kbDown, 0},
      {"up from the first item to the last", 0, kbUp, 4},
      {"up into the previous column", 2, kbUp, 1},
      {"right along the row", 0, kbRight, 2},
      {"right from the end of a row to the next row", 4, kbRight, 1},
      {"right past the empty cell to the first row", 3, kbRight, 0},
      {"left along the row", 3, kbLeft, 1},
      {"left from the start of a row to the end of the one above", 1, kbLeft, 4},
      {"left from the first item past the empty cell", 0, kbLeft, 3},
      {"down over a disabled item", 1, kbDown, 3, 1u << 2},
      {"right over a disabled item", 0, kbRight, 4, 1u << 2},
      {"the only enabled item stays", 2, kbDown, 2, 0b11011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build<CheckBoxes>(2);
    // The starting item is focused before others are disabled. It is itself enabled in each case,
    // so the disabling does not move the focus away from it.
    cluster->FocusItem(c.from);
    cluster->SetButtonState(c.disabled, false);
    cluster->Focus();
    PressKey(root, c.key);
    EXPECT_EQ(cluster->Focused(), c.to);
    EXPECT_EQ(cluster->value, 0) << "moving marks nothing";
  }
}

TEST_F(ClusterTest, SpaceAndClicksPressItems) {
  Build<CheckBoxes>(2);
  cluster->Focus();
  PressKey(root, kbSpace);
  EXPECT_EQ(cluster->value, 0b1);
  PressKey(root, kbSpace);
  EXPECT_EQ(cluster->value, 0);

  // The focus is taken away first, so that the click has to bring it back as well as press the
  // item.
  other->Focus();
  Click(root, TextOf(3));
  EXPECT_TRUE(cluster->GetState(sfFocused));
  EXPECT_EQ(cluster->Focused(), 3);
  EXPECT_EQ(cluster->value, 0b1000);
  // This is cell 13, 3, left of the text. The second press on Delta clears bit 3 again.
  Click(root, {2 + cluster->Column(3), 3});  // on the mark box
  EXPECT_EQ(cluster->value, 0);

  // Released away from the item it was pressed on: not pressed.
  root.Push(MouseAt(evMouseDown, TextOf(1)));
  // The drag ends on Gamma, so a value of 0 shows that neither the item pressed on nor the one
  // released on was marked.
  root.Push(MouseAt(evMouseMove, TextOf(2)));
  Feed(root, MouseAt(evMouseUp, TextOf(2)));
  EXPECT_EQ(cluster->value, 0);
  // The empty cell after the last item and the blank beyond the last column hold no item.
  Click(root, {2 + cluster->Column(4), 3});
  // Epsilon's column is 5 + 7 + 1 = 13 wide and covers screen columns 24 to 36. Column 37 is the
  // first one past it and still inside the cluster.
  Click(root, {2 + cluster->Column(4) + 13, 2});
  EXPECT_EQ(cluster->value, 0);

  auto* radio = Build<RadioButtons>(2);
  Click(root, TextOf(2));
  EXPECT_EQ(radio->value, 2);
  radio->Focus();
  PressKey(root, kbDown);
  EXPECT_EQ(radio->value, 3) << "moving the focus presses the item";
  // Space on a radio button that is already pressed leaves it pressed, where a check box would be
  // cleared.
  PressKey(root, kbSpace);
  EXPECT_EQ(radio->value, 3);
}

TEST_F(ClusterTest, HotKeysFocusTheClusterAndPressTheirItem) {
  struct Case {
    const char* name;
    bool otherTakesText;
    bool clusterFocused;
    std::uint16_t key;
    std::uint16_t value;
  };
  const Case cases[] = {
      {"Alt and the letter", false, false, kbAltG, 0b100},
      {"Alt and the letter past a control that takes text", true, false, kbAltD, 0b1000},
      {"the plain letter", false, false, KeyCodeOf('g'), 0b100},
      {"the plain letter taken by the focused control", true, false, KeyCodeOf('g'), 0},
      {"the plain letter while the cluster has the focus", true, true, KeyCodeOf('e'), 0b10000},
      {"a letter that is no hot key", false, true, KeyCodeOf('x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build<CheckBoxes>(2, kFive, c.otherTakesText);
    if (c.clusterFocused) cluster->Focus();
    PressKey(root, c.key);
    EXPECT_EQ(cluster->value, c.value);
    // A hot key that presses an item also brings the focus to the cluster; one that presses
    // nothing leaves the focus where it was.
    EXPECT_EQ(cluster->GetState(sfFocused), c.value != 0 || c.clusterFocused);
  }
  auto* radio = Build<RadioButtons>(2);
  PressKey(root, kbAltD);
  EXPECT_EQ(radio->value, 3);
  EXPECT_EQ(radio->Focused(), 3);
}

TEST_F(ClusterTest, DisabledItemsAreDrawnDisabledAndCannotBePressed) {
  Build<CheckBoxes>(2);
  // A label with the same hot key as the disabled item: the key goes on to it.
  auto* label = dialog->Insert(std::make_unique<Label>(Rect(20, 6, 30, 7), "~B~ack", other));
  cluster->FocusItem(1);
  cluster->SetButtonState(1u << 1, false);
  // Disabling clears bit 1 of a mask that starts with all 32 bits set.
  EXPECT_EQ(cluster->EnableMask(), 0xFFFFFFFDu);
  EXPECT_FALSE(cluster->ButtonState(1));
  EXPECT_EQ(cluster->Focused(), 0) << "the focus leaves a disabled item";

  cluster->Focus();
  root.Paint();
  // Beta's text starts at 7, 3 and Delta's at 18, 3. The first cell of each is the hot letter and
  // the next a plain one, so the pairs show whether the hot-key colour is used.
  const Point beta = TextOf(1), delta = TextOf(3);
  EXPECT_EQ(root.Attr(beta.x, beta.y), 0x38) << "cluster disabled";
  EXPECT_EQ(root.Attr(beta.x + 1, beta.y), 0x38) << "no hot-key colour";
  EXPECT_EQ(root.Attr(delta.x + 1, delta.y), 0x30) << "cluster normal";
  EXPECT_EQ(root.Attr(delta.x, delta.y), 0x3E) << "cluster shortcut";
  const Point alpha = TextOf(0);
  EXPECT_EQ(root.Attr(alpha.x + 1, alpha.y), 0x3F) << "cluster selected: the focused item";

  Click(root, beta);
  EXPECT_EQ(cluster->Focused(), 0);
  // Down from Alpha passes over the disabled Beta and lands on Gamma, so the space that follows
  // sets bit 2.
  PressKey(root, kbDown);
  EXPECT_EQ(cluster->Focused(), 2);
  PressKey(root, kbSpace);
  PressKey(root, kbAltB);
  EXPECT_EQ(cluster->value, 0b100) << "only the space on Gamma counted";
  EXPECT_TRUE(other->GetState(sfFocused)) << "the label took the hot key";
  EXPECT_TRUE(label->Light());

  cluster->SetButtonState(1u << 1, true);
  // With the label gone, nothing but the item can answer Alt and B. Beta's bit joins Gamma's:
  // 0b100 and 0b010 give 0b110.
  dialog->Delete(label);
  PressKey(root, kbAltB);
  EXPECT_EQ(cluster->value, 0b110);
}

TEST_F(ClusterTest, AClusterWithNoEnabledItemCannotBeSelected) {
  Build<CheckBoxes>(2);
  cluster->SetButtonState(0xFFFFFFFFu, false);
  // Disabling the last enabled item takes ofSelectable away. Enabling any one item gives it back,
  // and the focus inside the cluster goes to that item.
  EXPECT_FALSE(cluster->Options() & ofSelectable);
  Click(root, TextOf(0));
  PressKey(root, kbTab);
  PressKey(root, kbTab);
  EXPECT_FALSE(cluster->GetState(sfFocused));
  EXPECT_EQ(cluster->value, 0);
  cluster->SetButtonState(1u << 4, true);
  EXPECT_TRUE(cluster->Options() & ofSelectable);
  EXPECT_EQ(cluster->Focused(), 4);
}

TEST_F(ClusterTest, TheHelpContextAddsTheFocusedItem) {
  Build<CheckBoxes>(2);
  EXPECT_EQ(cluster->GetHelpCtx(), hcNoContext) << "no context stays none";
  cluster->helpCtx = 10;
  cluster->Focus();
  // The dialog answers with the context of its focused control: 10 plus the item. Right moves from
  // item 0 to item 2, giving 12, and down to item 3, giving 13.
  EXPECT_EQ(dialog->GetHelpCtx(), 10);
  PressKey(root, kbRight);
  EXPECT_EQ(dialog->GetHelpCtx(), 12);
  PressKey(root, kbDown);
  EXPECT_EQ(dialog->GetHelpCtx(), 13);
}

TEST_F(ClusterTest, TheDataRecordIsTheSixteenBitValue) {
  // The fields stand in the order in which the two clusters are inserted. The plain control
  // between them adds no data, so the dialog's size is just these four bytes.
  struct Record {
    std::uint16_t boxes;
    std::uint16_t radio;
  };
  Build<CheckBoxes>(2);
  auto* radio = dialog->Insert(std::make_unique<RadioButtons>(
      Rect(2, 4, 38, 5), std::vector<std::string>{"~O~ne", "~T~wo"}));
  EXPECT_EQ(cluster->DataSize(), 2u);
  EXPECT_EQ(dialog->DataSize(), sizeof(Record));

  // Bits 0, 1 and 4 mark Alpha, Beta and Epsilon. The space below clears Alpha, the focused item,
  // which leaves 0b10010.
  ASSERT_TRUE(dialog->SetRecord(Record{0b10011, 1}));
  EXPECT_EQ(Drawn(0), " [X] Alpha  [ ] Gamma  [X] Epsilon");
  EXPECT_EQ(radio->Focused(), 1) << "the pressed radio button takes the focus";
  cluster->Focus();
  PressKey(root, kbSpace);
  Record back{};
  ASSERT_TRUE(dialog->GetRecord(back));
  EXPECT_EQ(back.boxes, 0b10010);
  EXPECT_EQ(back.radio, 1);
}

}  // namespace
}  // namespace tv
