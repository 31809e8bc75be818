// Markdown laid out as a document: the shown text of each kind of block, the runs and links
// beside it, anchors, the width it wraps at, and input built to make a renderer fall over.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/InfoManual.h"
#include "book/InfoNodeLayout.h"
#include "book/MarkdownReader.h"
#include "containers/LargeStringCollection.h"
#include "dos/Heap.h"

using namespace book;
using namespace document;

namespace {

// Keeps copies of the lines next to the document laid out with them. Runs and links refer to lines
// by index and to text by byte offset, so the two belong together.
struct Rendered {
  std::vector<std::string> lines;
  Document doc;

  // The shown text of run or link piece R.
  template <typename Piece>
  [[nodiscard]] std::string TextOf(const Piece& r) const {
    // substr cuts a length that is too long without complaint, so this cannot show that a piece
    // reaches past its line. The tests that check bounds add start and length themselves.
    return lines[static_cast<std::size_t>(r.line)].substr(r.start, r.length);
  }
  // The text of every run that has Style, in order.
  [[nodiscard]] std::vector<std::string> Styled(StyleSet style) const {
    std::vector<std::string> out;
    // One common bit is enough, so a run with several styles is found under each of them.
    for (const StyleRun& r : doc.Runs())
      if (r.styles & style) out.push_back(TextOf(r));
    return out;
  }
};

Rendered Render(const std::string& md, int width) {
  Rendered r;
  auto lines = containers::LargeStringCollection::Init(10, 10);
  EXPECT_TRUE(RenderMarkdown(md, width, *lines, r.doc));
  for (std::int32_t i = 0; i < lines->Count(); ++i) {
    // A line may be stored as a null item, which stands for an empty line.
    void* item = lines->At(i);
    r.lines.emplace_back(item ? std::string(dos::StrView(static_cast<unsigned char*>(item))) : "");
  }
  return r;
}

using Lines = std::vector<std::string>;

TEST(MarkdownReaderTest, EachKindOfBlockAsItIsShown) {
  // Widths count columns, not bytes: "quoted words" behind its bar fills 14 columns exactly but
  // takes 16 bytes, as the bar is three bytes in UTF-8. Code gets a margin of two columns, and a
  // tab at its start goes on to column 4 of the code, hence six blanks before "indented". In the
  // table the first column is as wide as "ccc", and "---:" sets the second one to the right.
  struct Case {
    const char* what;
    std::string md;
    int width;
    Lines shown;
  } cases[] = {
      {"headings with rules under levels 1 and 2",
       "# Title\n\n## Part two\n\n### Small\n",
       40,
       {"Title", "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90", "", "Part two",
        "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
        "\xE2\x94\x80",
        "", "Small"}},
      {"a paragraph wraps, its markup gone",
       "Some *emphasis* and **strong** text with `code`.\n",
       20,
       {"Some emphasis and", "strong text with", "code."}},
      {"a code block is never wrapped",
       "```\nlong line of code that goes on\n\tindented\n```\n",
       10,
       {"  long line of code that goes on", "      indented"}},
      {"list items hang",
       "- first item that wraps\n- second\n\n1. one\n2. two\n",
       16,
       {"\xE2\x80\xA2 first item", "  that wraps", "\xE2\x80\xA2 second", "", "1. one", "2. two"}},
      {"a nested list and a task",
       "- outer\n  - inner\n- [x] done\n",
       30,
       {"\xE2\x80\xA2 outer", "  \xE2\x80\xA2 inner", "\xE2\x80\xA2 [x] done"}},
      {"a quote hangs too",
       "> quoted words that wrap\n",
       14,
       {"\xE2\x94\x82 quoted words", "\xE2\x94\x82 that wrap"}},
      {"a table is aligned",
       "| a | bb |\n|---|---:|\n| ccc | d |\n",
       40,
       {"a   \xE2\x94\x82 bb",
        "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC\xE2\x94\x80\xE2\x94\x80"
        "\xE2\x94\x80",
        "ccc \xE2\x94\x82  d"}},
      {"links show their text, images their alt text",
       "[![Build](https://x/b.svg)](https://x) and [next](other.md#part).\n",
       60,
       {"[image: Build] and next."}},
      {"raw HTML is text",
       "<div>\n<b>hi</b>\n</div>\n\nA <i>word</i>.\n",
       40,
       {"<div>", "<b>hi</b>", "</div>", "", "A <i>word</i>."}},
      {"entities and a hard break", "a &amp; b &#65;&#x42;  \nnext\n", 40, {"a & b AB", "next"}},
      {"a rule",
       "a\n\n---\n\nb\n",
       6,
       {"a", "", "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80", "",
        "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(c.md, c.width).lines, c.shown) << c.what;
}

TEST(MarkdownReaderTest, RunsLieOnTheShownText) {
  const Rendered r =
      Render("# Head\n\nSome *em* and **strong** and `code` and [a link](b.md).\n", 80);
  // Only the first heading run is compared, so further runs in that style would not fail the test.
  EXPECT_EQ(r.Styled(StyleHeading).front(), "Head");
  EXPECT_EQ(r.Styled(StyleEmphasis), (Lines{"em"}));
  EXPECT_EQ(r.Styled(StyleStrong), (Lines{"strong"}));
  EXPECT_EQ(r.Styled(StyleCode), (Lines{"code"}));
  // Stops the test here if there is no link, since the next line takes the first one.
  ASSERT_EQ(r.doc.Links().size(), 1u);
  EXPECT_EQ(r.TextOf(r.doc.Links()[0]), "a link");
  // Code blocks have the code style from their first column of text on, table borders are dim.
  const Rendered code = Render("- item\n\n  ```\n  x = 1\n  ```\n", 80);
  // The run covers the code alone, without the blanks that the list item and the block put before
  // it.
  EXPECT_EQ(code.Styled(StyleCode), (Lines{"x = 1"}));
  const Rendered table = Render("| a | b |\n|---|---|\n| **c** | d |\n", 80);
  // Header cells are strong without any markup, so "a" and "b" come before the "c" that asks for
  // it.
  EXPECT_EQ(table.Styled(StyleStrong), (Lines{"a", "b", "c"}));
  // One run for each shown line: the border in the header, the rule below it and the border in the
  // body.
  EXPECT_EQ(table.Styled(StyleDim).size(), 3u);
  // What is wider than the width scrolls sideways: the document knows how far.
  EXPECT_EQ(Render("```\n" + std::string(120, 'c') + "\n```\n", 40).doc.Widest(), 122);
  EXPECT_EQ(Render("just words that wrap at the width\n", 10).doc.Widest(), 0);
}

TEST(MarkdownReaderTest, LinksAndAnchors) {
  const Rendered r = Render(
      "# Read me\n\n## Read me\n\nSee [the part](other%20file.md#two-words), [up](#read-me-1), "
      "[web](https://example.org/a:b) and <mail@example.org>.\n\n## Two *words*!\n",
      80);
  EXPECT_EQ(r.doc.FindAnchor("read-me"), 0);
  EXPECT_EQ(r.doc.FindAnchor("read-me-1"), 3);
  EXPECT_EQ(r.doc.FindAnchor("two-words"), 8);
  EXPECT_EQ(r.doc.FindAnchor("missing"), -1);
  ASSERT_EQ(r.doc.Links().size(), 4u);
  const LinkTarget& part = r.doc.Target(r.doc.Links()[0]);
  // The target is split at "#", and "%20" in the file name is turned back into a space.
  EXPECT_EQ(part.chapter, "other file.md");
  EXPECT_EQ(part.place, "two-words");
  EXPECT_FALSE(part.web);
  const LinkTarget& up = r.doc.Target(r.doc.Links()[1]);
  // A target that is only "#place" has no chapter name: it points into the same document.
  EXPECT_EQ(up.chapter, "");
  EXPECT_EQ(up.place, "read-me-1");
  EXPECT_TRUE(r.doc.Target(r.doc.Links()[2]).web);
  EXPECT_TRUE(r.doc.Target(r.doc.Links()[3]).web);
  // Capitals become small letters, spaces become hyphens, the comma and the exclamation mark go,
  // and underscores, digits and hyphens stay.
  EXPECT_EQ(AnchorName("Hello, World_ 2-x!"), "hello-world_-2-x");
}

TEST(MarkdownReaderTest, WrapsAgainAtAnotherWidth) {
  const std::string md = "A paragraph of several words that wraps.\n\n- an item that wraps too\n";
  const Rendered wide = Render(md, 80);
  const Rendered narrow = Render(md, 12);
  // Paragraph, blank line and item, one line each.
  EXPECT_EQ(wide.lines.size(), 3u);
  EXPECT_GT(narrow.lines.size(), 6u);
  // size() counts bytes: 12 columns that include the three-byte bullet can take 14.
  for (const std::string& l : narrow.lines) EXPECT_LE(l.size(), 14u) << l;
}

TEST(MarkdownReaderTest, HostileInputEndsWithBoundedLines) {
  const std::string quotes = std::string(10000, '>') + " deep\n";
  std::string lists;
  // Each item is indented two blanks deeper than the last, which adds up to about 100 MB of text
  // for 10000 levels.
  for (int i = 0; i < 10000; ++i)
    lists += std::string(static_cast<std::size_t>(i) * 2, ' ') + "- x\n";
  const std::string emphasis = std::string(10000, '*') + "x" + std::string(10000, '*') + "\n";
  std::string links;
  for (int i = 0; i < 10000; ++i) links += "[";
  links += "x";
  for (int i = 0; i < 10000; ++i) links += "](a)";
  std::string wide = "|";
  std::string rule = "|";
  // Ten thousand columns, far more than 80 columns of width can show.
  for (int i = 0; i < 10000; ++i) {
    wide += " c |";
    rule += "---|";
  }
  const std::string table = wide + "\n" + rule + "\n" + wide + "\n";
  const std::string longWord =
      std::string(100000, 'w') + "\n\n```\n" + std::string(5000, 'c') + "\n```\n";
  // Pointers, because an initializer list of strings would copy them all, the huge one included.
  for (const std::string* md :
       std::vector<const std::string*>{&quotes, &lists, &emphasis, &links, &table, &longWord}) {
    const Rendered r = Render(*md, 80);
    EXPECT_FALSE(r.lines.empty());
    // 255 is the most that the single length byte of a stored line can tell.
    for (const std::string& l : r.lines) EXPECT_LE(l.size(), 255u);
    for (const StyleRun& run : r.doc.Runs()) {
      // An ASSERT, because the next line indexes with this number.
      ASSERT_LT(static_cast<std::size_t>(run.line), r.lines.size());
      EXPECT_LE(run.start + run.length, r.lines[static_cast<std::size_t>(run.line)].size());
    }
  }
}

// Inputs the fuzz target found, whose runs reached past the end of a line that was cut short
// (bytes that are no UTF-8, NUL characters, a title over a line longer than a stored line):
// laid out both as Markdown and as an info manual, every run and link stays on its line.
TEST(MarkdownReaderTest, FoundByTheFuzzerRunsStayOnTheirLines) {
  for (const char* name : {"markdown-run-past-cut-line.bin", "info-title-past-cut-line.bin"}) {
    std::ifstream in(std::string(VELOMAR_FIXTURES) + "/document/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that cannot be opened reads as empty and is caught here, before its first byte is
    // used.
    ASSERT_GT(bytes.size(), 1u) << name;
    // The first byte of a fixture is the width to wrap at, the rest is the text.
    const std::string text = bytes.substr(1);
    const auto within = [&](const std::vector<std::string>& lines, std::int32_t line,
                            std::size_t start, std::size_t length) {
      // A failure here leaves only the lambda, so the other pieces are still checked. A negative
      // line becomes a huge number in the cast and fails too.
      ASSERT_LT(static_cast<std::size_t>(line), lines.size()) << name;
      EXPECT_LE(start + length, lines[static_cast<std::size_t>(line)].size()) << name;
    };
    // Without the cast, a byte of 0x80 or more could turn into a negative width.
    const Rendered md = Render(text, static_cast<unsigned char>(bytes[0]));
    for (const StyleRun& r : md.doc.Runs()) within(md.lines, r.line, r.start, r.length);
    auto manual = InfoManual::FromTexts({text});
    // The text need not be an info manual at all; then only the Markdown layout is checked.
    if (!manual) continue;
    for (const InfoNode& node : manual->Nodes()) {
      // Each node gets its own lines and document, since the line numbers in its runs count from
      // the node's start.
      auto lines = containers::LargeStringCollection::Init(10, 10);
      Document doc;
      ASSERT_TRUE(LayOutInfoNode(node, *lines, doc));
      std::vector<std::string> shown;
      for (std::int32_t i = 0; i < lines->Count(); ++i) {
        void* item = lines->At(i);
        shown.emplace_back(item ? std::string(dos::StrView(static_cast<unsigned char*>(item)))
                                : "");
      }
      for (const StyleRun& r : doc.Runs()) within(shown, r.line, r.start, r.length);
      for (const Link& l : doc.Links()) within(shown, l.line, l.start, l.length);
    }
  }
}

}  // namespace
