// Info manuals and Markdown on the real ViewerApp: the Index of a manual, chapter titles, the
// text shown, links followed with Tab and Enter or a click, going back with Alt+Left, the box
// for a link that leads nowhere, and search over the text as shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../book/InfoFixture.h"
#include "../terminal/StartHeadless.h"
#include "TestBook.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"
#include "views/ChapterWindow.h"

using namespace tv;
using namespace book;
using namespace viewer;
using namespace views;

namespace {

class DocumentLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = testsupport::StartHeadless(80, 25);
    app = ViewerApp::Init();
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    app.reset();
    SetDriver(nullptr);
  }

  void Key(std::uint16_t key, std::uint16_t shift = 0) {
    driver->PushKey(key, shift);
    app->ProcessEvents();
  }
  void Open(const std::string& name) {
    const int index = app->CurrentBook->IndexOfSection(name);
    ASSERT_GE(index, 1) << name;
    Event e;
    e.what = evCommand;
    e.message.command = ChapterCommand(index);
    driver->PushEvent(e);
    app->ProcessEvents();
  }
  ChapterWindow* Front() const { return dynamic_cast<ChapterWindow*>(app->GetDesktop()->First()); }
  std::string FrontTitle() const {
    ChapterWindow* w = Front();
    return w ? std::string(w->GetTitle(80)) : "";
  }
  std::vector<std::string> IndexEntries() const {
    std::vector<std::string> out;
    if (!app->IndexMenuItem || !app->IndexMenuItem->subMenu) return out;
    for (MenuItem* i = app->IndexMenuItem->subMenu->items.get(); i; i = i->next.get())
      out.emplace_back(dos::StrView(i->name));
    return out;
  }
  // Row Y of the front window's inside (the desktop starts on screen row 1).
  std::string InsideRow(int y) const {
    ChapterWindow* w = Front();
    std::string row = driver->Text(w->origin.y + 2 + y);
    return row.substr(static_cast<std::size_t>(w->origin.x + 1), 78);
  }
  std::uint8_t InsideAttr(int x, int y) const {
    ChapterWindow* w = Front();
    return driver->Attr(w->origin.x + 1 + x, w->origin.y + 2 + y);
  }
  // Pushes the check of a box that shows Lines, and Enter to close it.
  void ExpectBox(std::vector<std::string> lines) {
    driver->PushCall([this, lines] {
      for (const std::string& l : lines) EXPECT_TRUE(driver->Find(l)) << l << driver->Dump();
      boxShown = true;
    });
    driver->PushKey(kbEnter);
  }

  terminal::HeadlessDriver* driver = nullptr;
  std::unique_ptr<ViewerApp> app;
  TempDir tmp;
  // Opening a book makes its folder current: the folder the tests ran in comes back.
  CurrentDir keep{std::filesystem::current_path().string()};
  bool boxShown = false;
};

TEST_F(DocumentLinksTest, InfoManualOpensAsABookWhoseLinksOpenChapters) {
  app->OpenBook(tmp.Write("test.info", infofixture::Whole()));
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_EQ(IndexEntries(), (std::vector<std::string>{"One", "Two", "Three"}));
  Open("One");
  EXPECT_EQ(FrontTitle(), "One");
  EXPECT_EQ(InsideRow(0).substr(0, 62),
            "File: test.info,  Node: One,  Next: Two,  Prev: Top,  Up: Top ");
  EXPECT_EQ(InsideRow(2).substr(0, 30), "The first node.  See *note the");

  // Tab selects the header's Next, drawn in the selected link's colour; Enter follows it.
  Key(kbTab);
  EXPECT_EQ(Front()->Interior()->SelectedLink(), 0);
  EXPECT_EQ(InsideAttr(36, 0), 0x2F);
  EXPECT_EQ(InsideAttr(48, 0), 0x1B) << "another link, in the link colour";
  Key(kbEnter);
  EXPECT_EQ(FrontTitle(), "Two");
  // Alt+Left goes back to the window and link it came from.
  Key(kbLeft, kbAltShift);
  EXPECT_EQ(FrontTitle(), "One");
  EXPECT_EQ(Front()->Interior()->SelectedLink(), 0);

  // Tab passes over the second piece of a link that runs over two lines; Shift+Tab comes back.
  for (int i = 0; i < 4; ++i) Key(kbTab);
  EXPECT_EQ(Front()->Interior()->SelectedLink(), 5);
  Key(kbShiftTab);
  EXPECT_EQ(Front()->Interior()->SelectedLink(), 3);
  Key(kbEnter);
  EXPECT_EQ(FrontTitle(), "Two");
  // A loop: Two leads back to One, whose window comes to the front again.
  const std::size_t windows = app->GetDesktop()->Subviews().size();
  for (int i = 0; i < 4; ++i) Key(kbTab);
  Key(kbEnter);
  EXPECT_EQ(FrontTitle(), "One");
  EXPECT_EQ(app->GetDesktop()->Subviews().size(), windows);
  Key(kbLeft, kbAltShift);
  Key(kbLeft, kbAltShift);
  EXPECT_EQ(FrontTitle(), "One");
  Key(kbLeft, kbAltShift);  // nothing more to go back to
  EXPECT_EQ(FrontTitle(), "One");
}

TEST_F(DocumentLinksTest, AClickFollowsALinkAndAMissingNodeSaysSo) {
  app->OpenBook(tmp.Write("test.info", infofixture::Whole()));
  ASSERT_TRUE(app->CurrentBook);
  Open("One");
  const auto at = driver->Find("Three::");
  ASSERT_TRUE(at);
  driver->PushMouse(evMouseDown, *at, mbLeftButton);
  driver->PushMouse(evMouseUp, *at, 0);
  app->ProcessEvents();
  EXPECT_EQ(FrontTitle(), "Three");
  // Prev, Up, then the reference to a node that is not there.
  for (int i = 0; i < 3; ++i) Key(kbTab);
  driver->PushKey(kbEnter);
  ExpectBox({"'Nowhere'", "is not in this book."});
  app->ProcessEvents();
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(FrontTitle(), "Three");
}

TEST_F(DocumentLinksTest, MarkdownIsADocumentWhoseLinksOpenTheOtherFile) {
  std::string other = "# Other\n\n";
  // Paragraphs of 78 columns: one line in a window that fills the desktop, two in the next
  // window, one column narrower, so the heading's line depends on the window's width.
  for (int i = 10; i < 50; ++i)
    other += "Paragraph " + std::to_string(i) + std::string(64, 'x') + " end\n\n";
  other += "## Second part\n\nHere.\n";
  for (int i = 0; i < 30; ++i) other += "More.\n\n";
  tmp.Write("docs/other.md", other);
  tmp.Write("docs/README.md",
            "# Guide\n\nSee **bold** text and [the other part](other.md#second-part), "
            "[a site](https://example.org/) and [a gap](gone.md).\n\n```\n" +
                std::string(120, 'c') + "\n```\n");
  app->OpenBook(tmp.Path() + "/docs");
  ASSERT_TRUE(app->CurrentBook);
  EXPECT_EQ(IndexEntries(), (std::vector<std::string>{"README", "other"}));
  Open("README");
  EXPECT_EQ(InsideRow(0).substr(0, 5), "Guide");
  EXPECT_EQ(InsideAttr(0, 0), 0x1F) << "a heading in the highlight colour";
  EXPECT_EQ(Front()->Interior()->Limit().x, 122) << "the code block scrolls sideways";
  const std::string text = "See bold text and the other part, a site and a gap.";
  EXPECT_EQ(InsideRow(3).substr(0, text.size()), text);
  EXPECT_TRUE(driver->Cell(Front()->origin.x + 1 + 4, Front()->origin.y + 2 + 3).video &
              terminal::VideoBold);

  // Search finds the text as shown, not the markup.
  driver->PushKey(kbAltS);
  driver->PushText("bold text");
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  EXPECT_EQ(app->SearchLine, 3);
  const int hitRow = 3 - Front()->Interior()->Delta().y;
  EXPECT_EQ(InsideAttr(4, hitRow), 0x71) << "the hit is marked on the shown text";
  EXPECT_EQ(InsideAttr(12, hitRow), 0x71);
  EXPECT_NE(InsideAttr(13, hitRow), 0x71);

  Key(kbTab);
  Key(kbEnter);
  EXPECT_EQ(FrontTitle(), "other");
  const int otherIndex = app->CurrentBook->IndexOfSection("other");
  const std::int32_t anchor =
      app->CurrentBook->Chapter(otherIndex)->Doc().FindAnchor("second-part");
  ASSERT_GT(anchor, 20);
  EXPECT_EQ(Front()->Interior()->Delta().y, anchor);
  EXPECT_EQ(InsideRow(0).substr(0, 11), "Second part");
  Key(kbLeft, kbAltShift);
  EXPECT_EQ(FrontTitle(), "README");

  // A web address is shown, not opened; a file that is not in the folder says so.
  Key(kbTab);
  driver->PushKey(kbEnter);
  ExpectBox({"Web address (not opened):", "https://example.org/"});
  app->ProcessEvents();
  EXPECT_TRUE(boxShown);
  boxShown = false;
  Key(kbTab);
  driver->PushKey(kbEnter);
  ExpectBox({"'gone.md'", "is not in this book."});
  app->ProcessEvents();
  EXPECT_TRUE(boxShown);

  // A narrower window lays the document out again, its links with it.
  Front()->ChangeBounds(Rect(0, 0, 40, 20));
  app->Redraw();
  EXPECT_EQ(InsideRow(3).substr(0, 38), "See bold text and the other part, a   ");
  EXPECT_EQ(InsideRow(4).substr(0, 18), "site and a gap.   ");
  const ChapterSection* readme = Front()->Chapter();
  // The web link now runs over two lines: two pieces of one link.
  ASSERT_EQ(readme->Doc().Links().size(), 4u);
  EXPECT_EQ(readme->Doc().Links()[1].line, 3);
  EXPECT_EQ(readme->Doc().Links()[2].line, 4);
  EXPECT_EQ(readme->Doc().Links()[1].target, readme->Doc().Links()[2].target);
}

}  // namespace
