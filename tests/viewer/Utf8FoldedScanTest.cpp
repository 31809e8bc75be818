#include "viewer/Utf8FoldedScan.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "book/ChapterSection.h"
#include "viewer/TextSearch.h"
#include "viewer/Utf8SearchPattern.h"

using namespace book;
using namespace containers;
using namespace viewer;

namespace {

// Pieces of text where folding is tricky: case pairs whose UTF-8 forms differ in size (the
// Kelvin sign and k, the long s and s, the capital I with a dot and i), the sharp s and its
// capital, the Turkish dotless i, the Greek sigmas, a titlecase letter, marks, decomposed and
// composed letters, bytes that are no valid UTF-8 (alone, cut short, overlong, surrogates,
// beyond U+10FFFF) and line-end bytes.
const char* const Pieces[] = {
    "a",
    "A",
    "k",
    "K",
    "\u212A",
    "s",
    "S",
    "\u017F",
    "\u00DF",
    "\u1E9E",
    "ss",
    "i",
    "I",
    "\u0130",
    "\u0131",
    "\u03C3",
    "\u03C2",
    "\u03A3",
    "\u01C5",
    "\u01C6",
    "\u01C4",
    "\u00E9",
    "\u00C9",
    "e\u0301",
    "\u0301",
    "\u0345",
    "\u03B9",
    "\u1FBE",
    "\u0399",
    " ",
    ",",
    "\r",
    "\n",
    "\xFF",
    "\x80",
    "\xC3",
    "\xE2\x82",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\xC0\xAF",
    "\xE0\x80\x80",
    "\u4E00",
    "\U0001F44D",
    "\u00C5",
    "\u212B",
    "\u00E5",
};

std::string RandomText(std::mt19937& random, std::size_t pieces) {
  std::string text;
  for (std::size_t k = 0; k < pieces; ++k) text += Pieces[random() % std::size(Pieces)];
  return text;
}

// The fast search of the pattern agrees with folding every line, for patterns made of the
// pieces, for parts of the lines themselves (so that many are found), and for bytes cut out
// of the lines at any place.
TEST(Utf8FoldedScanTest, AgreesWithFoldingEveryLine) {
  std::mt19937 random(28);
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) lines.push_back(RandomText(random, random() % 30));
  std::vector<std::string> patterns = {"\u00DF",  "\u1E9E",       "ss",      "\u0131",  "i",
                                       "I\u0130", "\u03C3\u03C2", "k\u212A", "\u212Bk", "\u0301",
                                       "e\u0301", "\xFF",         "\xC3",    "a\x80"};
  for (int i = 0; i < 300; ++i) patterns.push_back(RandomText(random, 1 + random() % 4));
  for (int i = 0; i < 300; ++i) {
    const std::string& line = lines[random() % lines.size()];
    if (line.empty()) continue;
    const std::size_t at = random() % line.size();
    patterns.push_back(line.substr(at, 1 + random() % 12));
  }
  int found = 0;
  for (const std::string& text : patterns) {
    const Utf8SearchPattern pattern(text);
    for (const std::string& line : lines) {
      const bool want = pattern.FoundInFoldedLine(line);
      found += want;
      ASSERT_EQ(pattern.FoundIn(line), want) << "'" << text << "' in '" << line << "'";
    }
  }
  EXPECT_GT(found, 1000);  // the comparison covered lines that hold the text
}

// The filter finds the same places sixteen bytes at a time as one byte at a time, at the
// edges of the memory and of the steps.
TEST(Utf8FoldedScanTest, TheVectorFilterAgreesWithThePlainOne) {
  std::mt19937 random(5);
  for (const char* text : {"k", "ks", "\u00DFe", "velomarius", "\u03C3x\u03C3", "\u4E00a",
                           "a\u0301b", "zzzzzzzzzzzzzzzzzzzq"}) {
    const Utf8FoldedScan scan(Utf8SearchPattern(text).Folded());
    ASSERT_TRUE(scan.Usable()) << text;
    for (int round = 0; round < 200; ++round) {
      const std::string memory = RandomText(random, random() % 60);
      const auto* begin = reinterpret_cast<const unsigned char*>(memory.data());
      const auto* end = begin + memory.size();
      for (const unsigned char* from = begin; from <= end; ++from) {
        ASSERT_EQ(scan.NextCandidate(from, end), scan.NextCandidatePortable(from, end))
            << text << " in '" << memory << "' from " << (from - begin);
      }
    }
  }
}

// In a chapter whose lines lie end to end, a place is a match only within one line, and the
// first line that holds the text and where in it are those of the line-by-line reference.
TEST(Utf8FoldedScanTest, AChapterSearchFindsTheFirstLineAndColumnOfTheReference) {
  std::unique_ptr<ChapterSection> chapter = ChapterSection::Init("Chapter");
  ASSERT_TRUE(chapter);
  LargeStringCollection& lines = chapter->Lines();
  std::vector<std::string> texts;
  std::mt19937 random(9);
  for (int i = 0; i < 2000; ++i) {
    std::string line = RandomText(random, random() % 20);
    if (line.size() > 255) line.resize(255);
    ASSERT_TRUE(lines.Insert(i % 300 == 150 ? dos::NewStr(line) : lines.NewText(line)));
    texts.push_back(line);
  }
  ASSERT_GT(lines.Text().Regions(), 1u);
  for (const char* text : {"\u00DF\u03C3", "ks", "K\u212A", "i\u0131", "\xFF", "\u0130s",
                           "e\u0301a", "a\ra", "\u03A3\u03A3\u03A3"}) {
    const Utf8SearchPattern pattern(text);
    for (std::int32_t first : {0, 1, 149, 150, 151, 1000, 1999}) {
      std::optional<std::pair<std::int32_t, std::int32_t>> want;
      for (auto i = static_cast<std::size_t>(first); i < texts.size() && !want; ++i)
        if (pattern.FoundInFoldedLine(texts[i]))
          want = std::pair{static_cast<std::int32_t>(i),
                           static_cast<std::int32_t>(pattern.Find(texts[i]))};
      std::optional<std::pair<std::int32_t, std::int32_t>> got;
      std::int32_t line = -1, column = -1;
      if (FindInUtf8Chapter(pattern, *chapter, first, lines.Count() - 1, line, &column))
        got = std::pair{line, column};
      EXPECT_EQ(got, want) << "'" << text << "' from line " << first;
    }
  }
}

}  // namespace
