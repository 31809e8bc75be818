// Info manuals as books: nodes found by their separators, split manuals through the indirect
// table, the Top menu as the Index, node text shown without the format's bytes, references as
// links, and damaged manuals that still open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Compressed.h"
#include "InfoFixture.h"
#include "TempFiles.h"
#include "book/BookFile.h"
#include "book/InfoManual.h"
#include "book/InfoNodeLayout.h"
#include "book/InfoReference.h"
#include "book/LinkPlace.h"
#include "dos/Heap.h"

using namespace book;
using namespace document;
using namespace infofixture;

namespace {

std::vector<std::string> InfoLines(ChapterSection& c) {
  std::vector<std::string> out;
  auto& lines = c.Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    void* item = lines.At(i);
    out.emplace_back(item ? std::string(dos::StrView(static_cast<unsigned char*>(item))) : "");
  }
  return out;
}

// The text of each link piece of Chapter, and where it leads.
std::vector<std::pair<std::string, std::string>> LinkTexts(ChapterSection& c) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::vector<std::string> lines = InfoLines(c);
  for (const Link& l : c.Doc().Links())
    out.emplace_back(lines[static_cast<std::size_t>(l.line)].substr(l.start, l.length),
                     c.Doc().Target(l).chapter);
  return out;
}

std::vector<std::string> Chapters(const BookFile& book, bool listed) {
  std::vector<std::string> out;
  for (int i = 1; i < book.Count(); ++i)
    if (book.Chapter(i)->ReadBool("Show") == listed) out.emplace_back(book.Chapter(i)->Name());
  return out;
}

class InfoManualTest : public ::testing::Test {
 protected:
  TempDir tmp;
  RecordReports reports;
};

TEST(InfoSyntaxTest, NodesHeadersAndTheTopMenu) {
  const std::string whole = Whole();
  auto m = InfoManual::FromTexts({whole});
  ASSERT_NE(m, nullptr);
  std::vector<std::string> names;
  for (const InfoNode& n : m->Nodes()) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "One", "Two", "Three", "a: quoted"}));
  const InfoNode& one = m->Nodes()[1];
  EXPECT_EQ(one.next, "Two");
  EXPECT_EQ(one.prev, "Top");
  EXPECT_EQ(one.up, "Top");
  EXPECT_EQ(one.text.find('\x1f'), std::string::npos);
  EXPECT_TRUE(one.text.starts_with("File: test.info,  Node: One,"));
  // The entries before the detailed listing, in menu order.
  EXPECT_EQ(InfoMenuNodes(m->Nodes()[0].text), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(NormalInfoName("  two\n  words "), "two words");
  for (const char* name : {"a.info", "a.info.gz", "b.info-2.xz", "coreutils.info"})
    EXPECT_TRUE(IsInfoName(name)) << name;
  for (const char* name : {"info", "a.inf", "a.info-x", "README.md"})
    EXPECT_FALSE(IsInfoName(name)) << name;
}

TEST_F(InfoManualTest, ManualIsABookWhoseIndexIsTheTopMenu) {
  const std::string path = tmp.Write("test.info", Whole());
  auto book = BookFile::InitFromInfo(path, std::ref(reports));
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(reports.reports.empty());
  EXPECT_EQ(Chapters(*book, true), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(Chapters(*book, false), (std::vector<std::string>{"Top", "a: quoted"}));
  EXPECT_EQ(book->ReadString("Book", "Manual"), "test");
  ChapterSection* one = book->Chapter(book->IndexOfSection("One"));
  EXPECT_TRUE(one->Utf8());
  EXPECT_EQ(InfoLines(*one),
            (std::vector<std::string>{
                "File: test.info,  Node: One,  Next: Two,  Prev: Top,  Up: Top", "",
                "The first node.  See *note the", "second node: Two, and *Note Three::."}));
  // The header's fields, then the cross references; one runs over two lines.
  EXPECT_EQ(LinkTexts(*one),
            (std::vector<std::pair<std::string, std::string>>{{"Two", "Two"},
                                                              {"Top", "Top"},
                                                              {"Top", "Top"},
                                                              {"the", "Two"},
                                                              {"second node", "Two"},
                                                              {"Three", "Three"}}));
  // A link over two lines is one link: Tab passes over its second piece.
  const Document& doc = one->Doc();
  EXPECT_EQ(doc.NextLink(3, false), 5);
  EXPECT_EQ(doc.NextLink(5, true), 3);
}

TEST_F(InfoManualTest, QuotedNamesAndMarksAreNotShown) {
  auto book = BookFile::InitFromInfo(tmp.Write("test.info", Whole()));
  ASSERT_NE(book, nullptr);
  ChapterSection* three = book->Chapter(book->IndexOfSection("Three"));
  const std::vector<std::string> lines = InfoLines(*three);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "and a: quoted in *Note a: quoted::.");
  EXPECT_EQ(lines[4], "");  // the index mark is gone
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find('\x7f'), std::string::npos) << l;
    EXPECT_EQ(l.find('\b'), std::string::npos) << l;
  }
  const auto links = LinkTexts(*three);
  EXPECT_NE(std::find(links.begin(), links.end(),
                      std::make_pair(std::string("a: quoted"), std::string("a: quoted"))),
            links.end());
  const auto place = FindLinkPlace(*book, book->IndexOfSection("Three"), {"a: quoted", "", false});
  ASSERT_TRUE(place);
  EXPECT_EQ(book->Chapter(place->chapter)->Name(), "a: quoted");
}

TEST_F(InfoManualTest, ReferencesLeadToTheirNodesOrNowhere) {
  auto book = BookFile::InitFromInfo(tmp.Write("test.info", Whole()));
  ASSERT_NE(book, nullptr);
  const int one = book->IndexOfSection("One");
  struct Case {
    std::string target;
    std::string chapter;  // empty: no place
  } cases[] = {{"Two", "Two"}, {"two", "Two"},     {"(test)Three", "Three"}, {"(test.info)", "Top"},
               {"(dir)", ""},  {"(other)Two", ""}, {"Nowhere", ""},          {"", "One"}};
  for (const Case& c : cases) {
    const auto place = FindLinkPlace(*book, one, {c.target, "", false});
    if (c.chapter.empty()) {
      EXPECT_FALSE(place) << c.target;
    } else {
      ASSERT_TRUE(place) << c.target;
      EXPECT_EQ(book->Chapter(place->chapter)->Name(), c.chapter) << c.target;
      EXPECT_EQ(place->line, 0);
    }
  }
  EXPECT_EQ(MissingLinkText({"Nowhere", "", false}), "\x03'Nowhere'\r\x03is not in this book.");
}

TEST_F(InfoManualTest, SplitManualReadsItsPartsThroughTheIndirectTable) {
  tmp.Write("test.info-1", Part1());
  tmp.Write("test.info-2.gz", Gzipped(Part2()));  // a part may be compressed on its own
  const std::string main =
      tmp.Write("test.info.gz", Gzipped(SplitMain("test.info-1: 40\ntest.info-2: 900\n")));
  for (const std::string& open : {main, tmp.Path() + "/test.info-1"}) {
    auto book = BookFile::InitFromInfo(open, std::ref(reports));
    ASSERT_NE(book, nullptr) << open;
    EXPECT_TRUE(reports.reports.empty());
    EXPECT_EQ(Chapters(*book, true), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Chapters(*book, false), (std::vector<std::string>{"Top", "a: quoted"}));
  }
}

TEST_F(InfoManualTest, DamagedManualsOpenWithWhatCanBeRead) {
  // A part that is missing, a table whose lines are not entries, a broken tag table, a node
  // name that comes twice.
  tmp.Write("test.info-1", Part1() + Two);
  tmp.Write("test.info-2", Part2() + "\x1f\nTag Table:\nNode: Two\x7fgarbage\n");
  tmp.Write("test.info",
            SplitMain("test.info-1: 40\nnonsense\ntest.info-9: 7\n../x: 1\ntest.info-2: 900\n"));
  auto book = BookFile::InitFromInfo(tmp.Path() + "/test.info", std::ref(reports));
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(reports.reports.size(), 1u);
  EXPECT_EQ(reports.reports[0].text, MissingInfoFileText("test.info-9"));
  EXPECT_EQ(Chapters(*book, true), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(Chapters(*book, false), (std::vector<std::string>{"Top", "Two <2>", "a: quoted"}));

  // The indirect table unreadable: the parts are found by their usual names.
  reports.reports.clear();
  tmp.Write("test.info", SplitMain("garbage\n"));
  book = BookFile::InitFromInfo(tmp.Path() + "/test.info", std::ref(reports));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(Chapters(*book, true), (std::vector<std::string>{"One", "Two", "Three"}));

  // No node at all, or no file: no book.
  EXPECT_EQ(BookFile::InitFromInfo(tmp.Write("empty.info", "just text\n")), nullptr);
  EXPECT_EQ(BookFile::InitFromInfo(tmp.Path() + "/none.info"), nullptr);
  // A compressed manual cut off keeps the nodes before the cut.
  const std::string gz = Gzipped(Whole());
  book = BookFile::InitFromInfo(tmp.Write("cut.info.gz", gz.substr(0, gz.size() / 2)));
  EXPECT_NE(book, nullptr);
}

TEST_F(InfoManualTest, ReferencesThatAreNotReferencesStayText) {
  // A menu entry with no colon, a bare "*Note", an open quote and references cut off by the
  // end of the text: no link there, and no piece of one beyond its line.
  InfoNode node;
  node.name = "N";
  node.text = std::string(
      "File: x,  Node: N\n\n* Menu:\n\n* no colon here\n*Note\n* a: \x7fopen quote\n\n"
      "*note unfinished: \n\n*Note x");
  auto lines = containers::LargeStringCollection::Init(10, 10);
  Document doc;
  ASSERT_TRUE(LayOutInfoNode(node, *lines, doc));
  EXPECT_TRUE(doc.Links().empty());
}

TEST_F(InfoManualTest, AnchorsOfTheTagTableAreLinkPlaces) {
  // An anchor on the second text line of node Two, named in the tag table, and references to
  // it; an index entry whose label holds colons of its own.
  std::string whole = Preamble + Top + One +
                      "\x1f\nFile: test.info,  Node: Extra,  Up: Top\n\n"
                      "See *note the spot: there.\n\n* Menu:\n\n* KEY:Name:  Two.   (line 3)\n" +
                      Two + Three;
  const std::size_t spot = whole.find("The second node leads");
  whole += "\x1f\nTag Table:\nRef: there\x7f" + std::to_string(spot) + "\n\x1f\nEnd Tag Table\n";
  auto book = BookFile::InitFromInfo(tmp.Write("test.info", whole));
  ASSERT_NE(book, nullptr);
  const int extra = book->IndexOfSection("Extra");
  const auto place = FindLinkPlace(*book, extra, {"there", "", false});
  ASSERT_TRUE(place);
  EXPECT_EQ(book->Chapter(place->chapter)->Name(), "Two");
  EXPECT_EQ(place->line, 2);
  EXPECT_EQ(place->anchor, "there");
  const auto links = LinkTexts(*book->Chapter(extra));
  EXPECT_NE(std::find(links.begin(), links.end(),
                      std::make_pair(std::string("KEY:Name"), std::string("Two"))),
            links.end());
}

TEST_F(InfoManualTest, TheMachinesCoreutilsManualOpens) {
  const std::string path = "/usr/share/info/coreutils.info.gz";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  auto book = BookFile::InitFromInfo(path);
  ASSERT_NE(book, nullptr);
  const std::vector<std::string> listed = Chapters(*book, true);
  ASSERT_GT(listed.size(), 10u);
  EXPECT_EQ(listed.front(), "Introduction");
  EXPECT_GT(book->Count(), 100);
  // Every reference of the Introduction to this manual leads somewhere.
  const int intro = book->IndexOfSection("Introduction");
  for (const Link& l : book->Chapter(intro)->Doc().Links()) {
    const LinkTarget& t = book->Chapter(intro)->Doc().Target(l);
    if (t.chapter.starts_with("(")) continue;
    EXPECT_TRUE(FindLinkPlace(*book, intro, t)) << t.chapter;
  }
}

}  // namespace
