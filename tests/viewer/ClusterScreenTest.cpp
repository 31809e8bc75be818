// Characters built from several code points on the viewer's screen: each grapheme cluster of
// a UTF-8 book is drawn whole in chapter text, in the Index and in window titles, and takes
// the columns the terminal gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../book/TempFiles.h"
#include "../terminal/StartHeadless.h"
#include "terminal/CellClusters.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"
#include "views/ChapterWindow.h"

using namespace tv;
using namespace viewer;
using namespace views;

namespace {

struct ClusterCase {
  const char* what;
  const char* text;
  int columns;
};

const ClusterCase Clusters[] = {
    {"an emoji with a skin tone", "\U0001F44D\U0001F3FD", 4},
    {"an emoji sequence with joiners", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
    {"a letter with two marks", "a\u0308\u0323", 1},
    {"decomposed Vietnamese", "Vie\u0323\u0302t", 4},
    {"Hangul jamo", "\u1100\u1161\u11A8", 2},
    {"more marks than a terminal cell holds", "a\u0300\u0301\u0302\u0303\u0304\u0305", 1},
};

class ClusterScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = testsupport::StartHeadless(80, 25);
    app = ViewerApp::Init();
    ASSERT_NE(app, nullptr);
    std::string book = "[Book]\r\nText=UTF-8\r\nMargins=FALSE\r\n";
    for (std::size_t i = 0; i < std::size(Clusters); ++i) {
      const std::string file = "CH" + std::to_string(i + 1) + ".TXT";
      book += "[C " + std::string(Clusters[i].text) + " C]\r\nFILE=" + file + "\r\nShow=TRUE\r\n";
      tmp.Write(file, "x" + std::string(Clusters[i].text) + "|\n\xC2\x85|\xFF|\n");
    }
    app->OpenBook(tmp.Write("GUIDE.BK", book));
    ASSERT_TRUE(app->CurrentBook);
  }
  void TearDown() override {
    app.reset();
    SetDriver(nullptr);
  }
  void Command(std::uint16_t command) {
    Event e;
    e.what = evCommand;
    e.message.command = command;
    driver->PushEvent(e);
    app->ProcessEvents();
  }
  ChapterWindow* Front() const { return dynamic_cast<ChapterWindow*>(app->GetDesktop()->First()); }
  // Cell X of row Y as text: a cell of code page 437 as its byte, a Unicode cell as its
  // characters.
  std::string CellText(int x, int y) const {
    const terminal::Cell c = driver->Cell(x, y);
    if (c.uc == 0) return std::string(1, static_cast<char>(c.ch));
    std::string out;
    terminal::AppendCellText(out, c.uc);
    return out;
  }

  TempDir tmp;
  CurrentDir cwd{tmp.Path()};
  HeadlessDriver* driver = nullptr;
  std::unique_ptr<ViewerApp> app;
};

TEST_F(ClusterScreenTest, IndexEntriesShowEachClusterWholeInItsColumns) {
  app->Redraw();
  driver->PushKey(kbAltI);
  driver->PushCall([&] {
    // The box's right edge: where the widest entry ends, the same on every row.
    const int right = static_cast<int>(driver->Text(2).find_last_of('\xB3'));
    ASSERT_GT(right, 0) << driver->Dump();
    for (std::size_t i = 0; i < std::size(Clusters); ++i) {
      const int y = 2 + static_cast<int>(i);
      const ClusterCase& c = Clusters[i];
      EXPECT_NE(driver->Utf8(y).find(std::string("C ") + c.text + " C"), std::string::npos)
          << c.what << "\n"
          << driver->Dump();
      EXPECT_EQ(driver->Text(y)[static_cast<std::size_t>(right)], '\xB3') << c.what;
      // The entry's text ends at its own width, the rest of the box row blank.
      const std::size_t name = driver->Text(y).find("C ");
      EXPECT_EQ(driver->Text(y).substr(name + 2 + static_cast<std::size_t>(c.columns), 2), " C")
          << c.what << "\n"
          << driver->Dump();
    }
  });
  // Esc closes the box, and again the menu bar.
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  app->ProcessEvents();
}

TEST_F(ClusterScreenTest, ChapterTextAndTitlesShowEachClusterWholeInItsColumns) {
  for (std::size_t i = 0; i < std::size(Clusters); ++i) {
    const ClusterCase& c = Clusters[i];
    Command(static_cast<std::uint16_t>(ChapterCommandBase + i + 1));
    const ChapterWindow* w = Front();
    ASSERT_NE(w, nullptr);
    const int top = 1 + w->origin.y;
    const int left = w->origin.x;
    // The title, centred in the top edge: the cluster whole, then the columns it takes.
    const std::string title = driver->Text(top);
    const std::size_t at = title.find("C ");
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << driver->Dump();
    EXPECT_NE(driver->Utf8(top).find(std::string(" C ") + c.text + " C "), std::string::npos)
        << c.what << "\n"
        << driver->Dump();
    EXPECT_EQ(title.substr(at + 2 + static_cast<std::size_t>(c.columns), 2), " C") << c.what;
    EXPECT_EQ(title[static_cast<std::size_t>(left + w->size.x - 1)], '\xBB') << c.what;
    // The first line: the cluster after "x", its bar after the columns it takes.
    const int row = top + 1;
    EXPECT_NE(driver->Utf8(row).find(std::string("x") + c.text + "|"), std::string::npos)
        << c.what << "\n"
        << driver->Dump();
    EXPECT_EQ(driver->Text(row)[static_cast<std::size_t>(left + 2 + c.columns)], '|') << c.what;
    // The second: a C1 control and a bad byte, as two different symbols.
    EXPECT_EQ(CellText(left + 1, row + 1), "\u2426") << c.what;
    EXPECT_EQ(CellText(left + 3, row + 1), "\uFFFD") << c.what;
  }
}

}  // namespace
