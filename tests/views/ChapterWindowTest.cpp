/*
 * Opens chapter and line windows on an offscreen root, sends them key events and compares the
 * painted characters, the scroll position and the scroll bar's range with values worked out by
 * hand. A test fills a line list and opens a window that reads it; the root takes over the window,
 * while the test keeps the list. Keys pass through the root's event queue, and the painted rows
 * are read back as plain text. Most expected numbers come from the window's inside being two
 * columns and two rows smaller than its bounds.
 */
#include "views/ChapterWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/Heap.h"
#include "tv/OffscreenRoot.h"
#include "views/LineWindow.h"

using namespace book;
using namespace containers;
using namespace views;

namespace {

using namespace tv;

Event Key(std::uint16_t code) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = code;
  return e;
}

// Appends Texts to Lines; "" makes an absent item, as an empty line is kept.
void Fill(LargeStringCollection& lines, const std::vector<std::string>& texts) {
  // A failed ASSERT returns from Fill alone, so the calling test runs on with the lines inserted
  // so far.
  for (const std::string& t : texts)
    ASSERT_TRUE(lines.Insert(t.empty() ? nullptr : dos::NewStr(t)));
}

// A 20 x 8 window at the top left of a 30 x 12 root: its inside is 18 x 6 at 1, 1.
class ChapterWindowTest : public ::testing::Test {
 protected:
  ChapterWindowTest() : root(30, 12) {}

  // The root owns the inserted window and the caller gets a plain pointer to it, or null when Init
  // makes no window.
  ChapterWindow* Open(ChapterSection* chapter, Rect bounds = Rect(0, 0, 20, 8)) {
    auto w = ChapterWindow::Init(bounds, chapter);
    return w ? root.Insert(std::move(w)) : nullptr;
  }
  std::unique_ptr<ChapterSection> Chapter(const std::vector<std::string>& texts,
                                          std::string_view name = "Chapter") {
    auto c = ChapterSection::Init(name);
    Fill(c->Lines(), texts);
    return c;
  }
  // Row Y of the window's inside.
  std::string Inside(int y, int width = 18) {
    // Painting first makes the text current after keys, scrolling or a resize. The added 1 and the
    // substr from 1 step over the top and left frame.
    root.Paint();
    return root.Text(1 + y).substr(1, static_cast<std::size_t>(width));
  }
  void Keys(const std::vector<std::uint16_t>& keys) {
    // All keys are queued before the first is handled; the loop then steps until the root has
    // nothing left to do.
    for (std::uint16_t k : keys) root.Push(Key(k));
    while (root.Step()) {
    }
  }

  OffscreenRoot root;
};

TEST_F(ChapterWindowTest, NeedsANamedChapter) {
  EXPECT_EQ(ChapterWindow::Init(Rect(0, 0, 20, 8), nullptr), nullptr);
}

TEST_F(ChapterWindowTest, TitleLosesItsHotKeyMarks) {
  auto c = Chapter({"x"}, "~G~etting started");
  ChapterWindow* w = Open(c.get(), Rect(0, 0, 30, 8));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title, "Getting started");
  EXPECT_EQ(w->number, wnNoNumber);
  EXPECT_TRUE(w->Options() & ofTileable);
  EXPECT_EQ(w->Chapter(), c.get());
  EXPECT_EQ(w->Interior()->Lines(), &c->Lines());
  root.Paint();
  EXPECT_NE(root.Text(0).find("Getting started"), std::string::npos);
}

// With no lines in the chapter, only the 100-character name is under test.
TEST_F(ChapterWindowTest, LongTitleIsCutTo80) {
  const std::string name(100, 'n');
  auto c = Chapter({}, name);
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title, std::string(80, 'n'));
}

TEST_F(ChapterWindowTest, EmptyChapterIsBlankAndCannotScroll) {
  auto c = Chapter({});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(Inside(y), std::string(18, ' '));
  EXPECT_EQ(w->Interior()->VScrollBar()->MaxValue(), 0);
  Keys({kbPgDn, kbDown, kbCtrlPgDn});
  EXPECT_EQ(w->Interior()->Delta(), (Point{0, 0}));
}

TEST_F(ChapterWindowTest, ShortChapterShowsAtTheTopAndBlankBelow) {
  auto c = Chapter({"first", "", "third"});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  EXPECT_EQ(Inside(0), "first             ");
  EXPECT_EQ(Inside(1), std::string(18, ' '));  // an absent item is an empty line
  EXPECT_EQ(Inside(2), "third             ");
  EXPECT_EQ(Inside(3), std::string(18, ' '));
  // Three lines fit in six rows, so there is nowhere to scroll and both keys leave the view at the
  // top.
  Keys({kbDown, kbPgDn});
  EXPECT_EQ(w->Interior()->Delta(), (Point{0, 0}));
}

TEST_F(ChapterWindowTest, LongLineIsCutAndTheHorizontalBarStays) {
  auto c = Chapter({"0123456789abcdefghijKLMNOP"});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  // Of the 26 characters, 18 fit: ten digits and the letters a to h.
  EXPECT_EQ(Inside(0), "0123456789abcdefgh");
  EXPECT_EQ(root.Text(1)[19], '\x1E');  // the frame column holds the bar, not text
  Keys({kbRight, kbCtrlRight, kbEnd});
  EXPECT_EQ(w->Interior()->Delta(), (Point{0, 0}));
  EXPECT_EQ(Inside(0), "0123456789abcdefgh");
}

TEST_F(ChapterWindowTest, KeysPageAndJumpThroughTheText) {
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("line " + std::to_string(i));
  auto c = Chapter(texts);
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  struct Case {
    std::uint16_t key;
    // The top line expected after the key. The cases share one window, so each starts where the
    // one before it stopped and their order matters.
    int top;
  };
  // Six rows: a page is five lines; the last top line is 14.
  const Case cases[] = {{kbDown, 1}, {kbPgDn, 6},     {kbPgDn, 11},     {kbPgDn, 14}, {kbUp, 13},
                        {kbPgUp, 8}, {kbCtrlPgUp, 0}, {kbCtrlPgDn, 14}, {kbHome, 14}};
  // From 11 a page down would reach 16 but stops at 14, since 20 lines less six rows leaves 14.
  // Home leaves the top line alone.
  for (const Case& k : cases) {
    Keys({k.key});
    EXPECT_EQ(w->Interior()->Delta().y, k.top) << std::hex << k.key;
    // The padding brings the expected text to eight columns: two blanks after a one-digit number,
    // one after a two-digit number.
    EXPECT_EQ(Inside(0, 8), "line " + std::to_string(k.top) + std::string(k.top < 10 ? 2 : 1, ' '));
  }
  EXPECT_EQ(Inside(5, 7), "line 19");
}

// Line numbers here pass the largest signed 16-bit value, so an index or scroll position held in
// such a type would fail.
TEST_F(ChapterWindowTest, ChapterBeyond32767LinesScrollsToItsEnd) {
  auto c = ChapterSection::Init("Long");
  for (int i = 0; i < 40000; ++i)
    ASSERT_TRUE(c->Lines().Insert(dos::NewStr("row " + std::to_string(i))));
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Interior()->VScrollBar()->MaxValue(), 40000 - 6);
  Keys({kbCtrlPgDn});
  // With 39994 at the top, the sixth row shows the last line, 39999; a page up goes back five
  // lines to 39989.
  EXPECT_EQ(w->Interior()->Delta().y, 39994);
  EXPECT_EQ(Inside(5, 9), "row 39999");
  Keys({kbPgUp});
  EXPECT_EQ(Inside(0, 9), "row 39989");
  w->Interior()->ScrollTo(0, 32767);
  EXPECT_EQ(Inside(0, 9), "row 32767");
}

TEST_F(ChapterWindowTest, ResizeRedrawsTheNewRowsAndWidth) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) texts.push_back(std::string(40, static_cast<char>('a' + i % 26)));
  auto c = Chapter(texts);
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  // A 26 x 11 window has an inside of 24 x 9. The range becomes 30 - 9 = 21, a page is one less
  // than the rows, 8, and the bar moves to the new right frame column, 25.
  w->ChangeBounds(Rect(0, 0, 26, 11));
  EXPECT_EQ(w->Interior()->GetBounds(), Rect(1, 1, 25, 10));
  EXPECT_EQ(Inside(8, 24), std::string(24, 'i'));
  EXPECT_EQ(w->Interior()->VScrollBar()->MaxValue(), 30 - 9);
  EXPECT_EQ(w->Interior()->VScrollBar()->PageStep(), 8);
  EXPECT_EQ(w->Interior()->VScrollBar()->GetBounds(), Rect(25, 1, 26, 10));
}

TEST_F(ChapterWindowTest, ClosingTheWindowLeavesTheLines) {
  auto c = Chapter({"kept"});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  w->Close();
  // After Close the pointer serves only as an address to look for; it must not be followed.
  EXPECT_EQ(root.IndexOf(w), -1);
  ASSERT_EQ(c->Lines().Count(), 1);
  EXPECT_EQ(dos::StrView(static_cast<unsigned char*>(c->Lines().At(0))), "kept");
}

TEST(LineWindowTest, ShowsAnyLineList) {
  OffscreenRoot root(30, 12);
  auto lines = LargeStringCollection::Init(10, 10);
  Fill(*lines, {"alpha", "beta"});
  auto w = LineWindow::Init(Rect(0, 0, 20, 8), "Lines", lines.get());
  ASSERT_TRUE(w);
  LineView* view = root.Insert(std::move(w))->Interior();
  // The arguments are line, first column and length: three characters of "alpha" from column 1 are
  // "lph".
  EXPECT_EQ(view->GetLineText(0, 1, 3), "lph");
  EXPECT_EQ(view->GetLineText(1, 10, 3), "");  // from beyond its end
  EXPECT_EQ(view->GetLineText(7, 0, 3), "");   // no such line, and the list is still good
  EXPECT_EQ(view->GetLineText(-1, 0, 3), "");
  root.Paint();
  EXPECT_EQ(root.Text(2).substr(1, 4), "beta");
  // Taking the list away must blank the rows already painted and bring the bar's range back to 0.
  view->SetLines(nullptr);
  root.Paint();
  EXPECT_EQ(root.Text(1).substr(1, 18), std::string(18, ' '));
  EXPECT_EQ(view->VScrollBar()->MaxValue(), 0);
}

}  // namespace
