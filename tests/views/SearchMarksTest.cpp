// The marks of a search in chapter windows: which text matches, which cells carry the hit's
// colour and which the other occurrences' colour, as the view scrolls and resizes, and the
// sideways scroll to a hit beyond the right edge.
#include "views/SearchMarks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/Heap.h"
#include "tv/OffscreenRoot.h"
#include "views/ChapterWindow.h"

using namespace book;
using namespace views;

namespace {

using namespace tv;

constexpr std::uint8_t Text = 0x1E;   // normal text of a blue window
constexpr std::uint8_t Hit = 0x71;    // its selected text
constexpr std::uint8_t Other = 0x30;  // its marked text

// Runs of letters written as counts: "2t3h" is "tthhh".
std::string Runs(const std::string& counts) {
  std::string s;
  int n = 0;
  for (char c : counts) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
    } else {
      s.append(static_cast<std::size_t>(n), c);
      n = 0;
    }
  }
  return s;
}

TEST(SearchMarksFindTest, FoldsOnlyTheLettersAToZ) {
  struct Case {
    const char* text;
    const char* line;
    std::size_t from;
    std::size_t found;
  };
  // CP437: 0x94 is o with diaeresis, 0x99 its capital.
  const Case cases[] = {
      {"needle", "A NeEdLe", 0, 2},
      {"NEEDLE", "needle needle", 1, 7},
      {"gr\x94", "GR\x94", 0, 0},
      {"gr\x94", "gr\x99", 0, SearchMarks::npos},
      {"[x]", "[X] {x}", 0, 0},
      {"{x}", "[X]", 0, SearchMarks::npos},  // '[' and '{' differ by the case bit
      {"aa", "aaa", 1, 1},
      {"needle", "needl", 0, SearchMarks::npos},
      {"", "anything", 0, SearchMarks::npos},
  };
  for (const Case& c : cases) {
    SearchMarks marks;
    marks.SetText(c.text);
    EXPECT_EQ(marks.Find(c.line, c.from), c.found) << c.text << " in " << c.line;
  }
}

// Chapter windows on a 40 x 12 root: a 20 x 8 window has an inside of 18 x 6 at 1, 1.
class SearchMarksTest : public ::testing::Test {
 protected:
  SearchMarksTest() : root(40, 12) {}

  std::unique_ptr<ChapterSection> Chapter(const std::vector<std::string>& texts) {
    auto c = ChapterSection::Init("Chapter");
    for (const std::string& t : texts)
      EXPECT_TRUE(c->Lines().Insert(t.empty() ? nullptr : dos::NewStr(t)));
    return c;
  }
  ChapterWindow* Open(ChapterSection* chapter, Rect bounds = Rect(0, 0, 20, 8)) {
    auto w = ChapterWindow::Init(bounds, chapter);
    if (!w) return nullptr;
    w->Interior()->SetMarks(&marks);
    return root.Insert(std::move(w));
  }
  // The attributes of row Y of window W's inside, one letter a cell: t text, h hit, o other.
  std::string Colours(ChapterWindow* w, int y) {
    root.Paint();
    const Point at{w->origin.x + 1, w->origin.y + 1 + y};
    std::string s;
    for (int x = 0; x < w->Interior()->size.x; ++x) {
      const std::uint8_t a = root.Attr(at.x + x, at.y);
      s += a == Text ? 't' : a == Hit ? 'h' : a == Other ? 'o' : '?';
    }
    return s;
  }

  OffscreenRoot root;
  SearchMarks marks;
};

TEST_F(SearchMarksTest, TheHitAndTheOtherOccurrencesTakeTheirColours) {
  auto c = Chapter({"one needle, Needle", "", "NEEDLE", "no match"});
  auto other = Chapter({"needle in another"});
  ChapterWindow* w = Open(c.get());
  ChapterWindow* second = Open(other.get(), Rect(20, 0, 40, 8));
  ASSERT_TRUE(w && second);
  EXPECT_EQ(Colours(w, 0), Runs("18t")) << "nothing is marked before a search";

  marks.SetText("needle");
  EXPECT_EQ(marks.SetHit(*c, 0), 4u);
  EXPECT_EQ(Colours(w, 0), Runs("4t6h2t6o"));
  EXPECT_EQ(Colours(w, 1), Runs("18t"));
  EXPECT_EQ(Colours(w, 2), Runs("6o12t"));
  EXPECT_EQ(Colours(w, 3), Runs("18t"));
  // Another chapter's window marks the text too; its line 0 is not the hit.
  EXPECT_EQ(Colours(second, 0), Runs("6o12t"));

  // Without a hit every occurrence is an other one; a new text leaves the old one unmarked.
  marks.ClearHit();
  EXPECT_EQ(Colours(w, 0), Runs("4t6o2t6o"));
  marks.SetText("match");
  EXPECT_EQ(Colours(w, 0), Runs("18t"));
  EXPECT_EQ(Colours(w, 3), Runs("3t5o10t"));
  marks.Clear();
  EXPECT_EQ(Colours(w, 3), Runs("18t"));
  EXPECT_EQ(marks.SetHit(*c, 3), SearchMarks::npos) << "no text, no hit";
}

TEST_F(SearchMarksTest, TheMarksFollowScrollingAndResizing) {
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("line " + std::to_string(i));
  texts[12] = "needle " + std::string(13, '.') + "needle";  // the second one from column 20
  auto c = Chapter(texts);
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  marks.SetText("needle");
  ASSERT_EQ(marks.SetHit(*c, 12), 0u);
  w->Interior()->ShowLine(12, 0, 6);
  EXPECT_EQ(w->Interior()->Delta(), (Point{0, 12}));
  EXPECT_EQ(Colours(w, 0), Runs("6h12t"));

  w->Interior()->ScrollTo(0, 10);
  EXPECT_EQ(Colours(w, 0), Runs("18t"));
  EXPECT_EQ(Colours(w, 2), Runs("6h12t"));
  // Wider, the window shows the second occurrence as well.
  w->Locate(Rect(0, 0, 30, 8));
  EXPECT_EQ(Colours(w, 2), Runs("6h14t6o2t"));
}

TEST_F(SearchMarksTest, AHitBeyondTheRightEdgeScrollsTheViewSideways) {
  struct Case {
    std::size_t width;  // of the line
    std::size_t start;  // of the hit
    std::size_t length;
    int deltaX;  // the view's first column afterwards
  };
  // The view is 18 columns wide.
  const Case cases[] = {
      {40, 3, 6, 0},       // in view
      {40, 12, 6, 0},      // ends at the right edge
      {40, 13, 6, 7},      // one column beyond: the hit comes to the middle
      {231, 205, 6, 199},  // far beyond
      {215, 209, 6, 197},  // near the line's end: the view stops at it
      {80, 30, 25, 30},    // wider than the view: from its start
  };
  auto first = Chapter({"x"});
  ChapterWindow* w = Open(first.get());
  ASSERT_TRUE(w);
  ChapterView* v = w->Interior();
  for (const Case& k : cases) {
    auto c = Chapter({std::string(k.width, '.'), "next"});
    v->SetChapter(c.get());
    v->ShowLine(0, k.start, k.length);
    EXPECT_EQ(v->Delta().x, k.deltaX) << k.start;
    EXPECT_EQ(v->Limit().x, k.deltaX > 0 ? static_cast<int>(k.width) : 0) << k.start;
    // A hit in view brings the view back to the first column.
    v->ShowLine(1, 0, 4);
    EXPECT_EQ(v->Delta().x, 0) << k.start;
    v->SetChapter(first.get());
  }
}

// A walk of hits in one chapter: each hit shows where it shows when found first, and the
// sideways range is its own line's, not the longest line found before.
TEST_F(SearchMarksTest, EachHitOfAWalkKeepsItsOwnPlaceAndRange) {
  auto c = Chapter({std::string(231, '.'), std::string(215, '.'), "short"});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  ChapterView* v = w->Interior();
  v->ShowLine(0, 205, 6);
  EXPECT_EQ(v->Delta().x, 199);
  EXPECT_EQ(v->Limit().x, 231);
  v->ShowLine(1, 209, 6);
  EXPECT_EQ(v->Delta().x, 197) << "as when the line is found first";
  EXPECT_EQ(v->Limit().x, 215);
  v->ShowLine(2, 0, 5);
  EXPECT_EQ(v->Delta().x, 0);
  EXPECT_EQ(v->Limit().x, 0) << "a hit in view leaves no sideways range";
}

TEST_F(SearchMarksTest, AHitBeyondColumn200IsShownMarked) {
  // Occurrences at 196 and 205 of a line of 231 characters.
  const std::string line =
      std::string(196, '.') + "needle" + "..." + "needle" + std::string(20, '.');
  auto c = Chapter({line});
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  marks.SetText("NEEDLE");
  ASSERT_EQ(marks.SetHit(*c, 0), 196u);
  // Columns 205 on brought into view: the hit at 196 reaches over the left edge.
  w->Interior()->ShowLine(0, 205, 6);
  ASSERT_EQ(w->Interior()->Delta().x, 199);
  root.Paint();
  EXPECT_EQ(root.Text(1).substr(1, 18), "dle...needle......");
  // The first occurrence is the hit; only its last three columns show.
  EXPECT_EQ(Colours(w, 0), Runs("3h3t6o6t"));
  // The bar now reaches the line's end and back: Left moves the view one column.
  Event left;
  left.what = evKeyDown;
  left.keyDown.keyCode = kbLeft;
  root.Push(left);
  while (root.Step()) {
  }
  EXPECT_EQ(w->Interior()->Delta().x, 198);
  EXPECT_EQ(Colours(w, 0), Runs("4h3t6o5t"));
}

TEST_F(SearchMarksTest, Utf8ChaptersMarkLettersOfAnyCaseInTheirColumns) {
  // "ÉTÉ" takes five bytes and three columns; the wide characters before the second "été" put
  // it two columns further right than its bytes would.
  auto c = Chapter({"ÉTÉ été 日本été", "ωΩ"});
  c->SetUtf8(true);
  ChapterWindow* w = Open(c.get());
  ASSERT_TRUE(w);
  marks.SetText("\x82t\x82");  // "été" as typed, in code page 437
  EXPECT_EQ(marks.SetHit(*c, 0), 0u);
  EXPECT_EQ(marks.HitLength(), 5u);
  EXPECT_EQ(Colours(w, 0), Runs("3h1t3o5t3o3t"));
  std::size_t length = 0;
  EXPECT_EQ(marks.Find("xÉTÉ", 0, true, length), 1u);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(marks.Find("xÉTÉ", 0, false, length), SearchMarks::npos);  // DOS text: bytes
  marks.SetText("\xEA");                                               // Ω
  EXPECT_EQ(Colours(w, 1), Runs("2o16t"));
  // A UTF-8 search text: DOS text is searched for its CP437 bytes, and for nothing when a
  // character has none.
  marks.SetUtf8Text("ω");
  EXPECT_EQ(Colours(w, 1), Runs("2o16t"));
  EXPECT_EQ(marks.Find("\xEA", 0, false, length), SearchMarks::npos);
  marks.SetUtf8Text("É");
  EXPECT_EQ(marks.Find("x\x90", 0, false, length), 1u);
  EXPECT_EQ(length, 1u);
}

}  // namespace
