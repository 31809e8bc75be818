// The document beside a chapter's lines: runs and links found by line whatever order they
// came in, links of several pieces passed over as one, anchors, and the writer's wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/LargeStringCollection.h"
#include "document/Document.h"
#include "document/DocumentWriter.h"
#include "dos/Heap.h"

using namespace document;

namespace {

TEST(DocumentTest, RunsAndLinksByLine) {
  Document d;
  const std::uint32_t a = d.AddTarget({"A", "", false});
  const std::uint32_t b = d.AddTarget({"B", "x", false});
  d.AddRun(5, 0, 3, StyleStrong);
  d.AddLink(2, 4, 2, a);  // out of order: Finish sorts
  d.AddLink(3, 0, 5, a);  // the second piece of link A
  d.AddLink(7, 1, 1, b);
  d.AddRun(1, 0, 0, StyleStrong);  // empty: no run
  d.AddRun(1, 0, 4, 0);            // no style: no run
  d.Finish();
  ASSERT_EQ(d.RunsOn(5).size(), 1u);
  EXPECT_TRUE(d.RunsOn(1).empty());
  EXPECT_EQ(d.RunsOn(2).size(), 1u);  // a link is a run too
  EXPECT_EQ(d.RunsOn(2)[0].styles, StyleLink);
  EXPECT_EQ(d.LinkAt(2, 4), 0);
  EXPECT_EQ(d.LinkAt(2, 6), -1);
  EXPECT_EQ(d.LinkAt(3, 4), 1);
  EXPECT_EQ(d.FirstLinkFrom(4), 2);
  EXPECT_EQ(d.FirstLinkFrom(8), -1);
  // Forward and back over links, a two-piece link counted once.
  EXPECT_EQ(d.NextLink(-1, false), 0);
  EXPECT_EQ(d.NextLink(0, false), 2);
  EXPECT_EQ(d.NextLink(1, false), 2);
  EXPECT_EQ(d.NextLink(2, false), -1);
  EXPECT_EQ(d.NextLink(-1, true), 2);
  EXPECT_EQ(d.NextLink(2, true), 0);
  EXPECT_EQ(d.NextLink(1, true), -1);
  EXPECT_EQ(d.Target(d.Links()[2]).place, "x");
  d.AddAnchor("h", 4);
  d.AddAnchor("h", 9);  // the first line named so stays
  EXPECT_EQ(d.FindAnchor("h"), 4);
  d.Clear();
  EXPECT_TRUE(d.Links().empty());
  EXPECT_EQ(d.FindAnchor("h"), -1);
}

std::vector<std::string> Texts(containers::LargeStringCollection& lines) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    void* item = lines.At(i);
    out.emplace_back(item ? std::string(dos::StrView(static_cast<unsigned char*>(item))) : "");
  }
  return out;
}

TEST(DocumentWriterTest, BlocksWrapWithTheirPrefixesAndKeepTheirRuns) {
  auto lines = containers::LargeStringCollection::Init(10, 10);
  Document d;
  DocumentWriter w(*lines, d, 12);
  const std::uint32_t t = d.AddTarget({"x", "", false});
  w.Text("plain ", 0);
  w.Text("bold words", StyleStrong);
  w.Text(" and a link", 0, t);
  EXPECT_EQ(w.EndBlock("- ", "  "), 0);
  w.BlankLine();
  w.BlankLine();  // no second blank line
  w.Text("\xC3\xA9t\xC3\xA9 unbreakablewordhere", 0);
  (void)w.EndBlock("\xE2\x94\x82 ", "\xE2\x94\x82 ");
  w.AddLine(std::string(300, 'c'), StyleCode, 2);
  w.Done();
  EXPECT_EQ(Texts(*lines),
            (std::vector<std::string>{"- plain bold", "  words and", "  a link", "",
                                      "\xE2\x94\x82 \xC3\xA9t\xC3\xA9", "\xE2\x94\x82 unbreakabl",
                                      "\xE2\x94\x82 ewordhere", std::string(255, 'c'),
                                      std::string(45, 'c')}));
  // The strong run over two lines, the link over two, the quote bars dim.
  std::vector<std::string> strong, link;
  const auto all = Texts(*lines);
  for (const StyleRun& r : d.Runs()) {
    const std::string s = all[static_cast<std::size_t>(r.line)].substr(r.start, r.length);
    if (r.styles & StyleStrong) strong.push_back(s);
    if (r.styles == StyleDim) {
      EXPECT_EQ(s, "\xE2\x94\x82");
    }
  }
  for (const Link& l : d.Links())
    link.push_back(all[static_cast<std::size_t>(l.line)].substr(l.start, l.length));
  EXPECT_EQ(strong, (std::vector<std::string>{"bold", "words"}));
  EXPECT_EQ(link, (std::vector<std::string>{"and", "a link"}));
  EXPECT_EQ(d.RunsOn(7)[0].start, 2);
  EXPECT_EQ(d.RunsOn(8)[0].start, 0);
}

TEST(DocumentWriterTest, LinesRefusedForLackOfMemoryStopTheRest) {
  auto lines = containers::LargeStringCollection::Init(10, 10);
  Document d;
  DocumentWriter w(*lines, d, 40);
  (void)w.AddLine("first");
  dos::SetHeapBudget(0);
  for (int i = 0; i < 100000 && !w.Refused(); ++i) (void)w.AddLine(std::string(200, 'x'));
  dos::SetHeapBudget(std::nullopt);
  EXPECT_TRUE(w.Refused());
  const std::int32_t kept = lines->Count();
  EXPECT_EQ(w.AddLine("after"), -1);
  w.Done();
  EXPECT_EQ(lines->Count(), kept);
  EXPECT_EQ(Texts(*lines).front(), "first");
}

}  // namespace
