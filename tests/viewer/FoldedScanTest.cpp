#include "viewer/FoldedScan.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "book/ChapterSection.h"
#include "book/TextUtils.h"
#include "viewer/TextSearch.h"

using namespace book;
using namespace containers;
using namespace viewer;

namespace {

// The plain way: every place, every character through UpperCase.
std::optional<std::size_t> Reference(const std::string& memory, const std::string& text) {
  const std::size_t at = UpperCase(memory).find(UpperCase(text));
  if (text.empty() || at == std::string::npos) return std::nullopt;
  return at;
}

std::optional<std::size_t> Offset(const std::string& memory, const unsigned char* hit) {
  if (!hit) return std::nullopt;
  return static_cast<std::size_t>(hit - reinterpret_cast<const unsigned char*>(memory.data()));
}

// Both scans against the plain one.
void ExpectScansAgree(const std::string& memory, const std::string& text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(memory.data());
  const auto* end = begin + memory.size();
  const std::string folded = UpperCase(text);
  const std::optional<std::size_t> want = Reference(memory, text);
  EXPECT_EQ(Offset(memory, FindFolded(begin, end, folded)), want)
      << "'" << text << "' in '" << memory << "'";
  EXPECT_EQ(Offset(memory, FindFoldedPortable(begin, end, folded)), want)
      << "'" << text << "' in '" << memory << "'";
}

TEST(FoldedScanTest, EdgesOfTheMemoryAndOfTheSixteenByteSteps) {
  const std::string x16(16, 'x');
  struct Case {
    std::string memory, text;
  };
  const Case cases[] = {
      {"needle", "NEEDLE"},                      // the whole memory
      {"Needle" + x16 + x16, "nEEDLE"},          // at the start
      {x16 + x16 + "nEeDlE", "needle"},          // at the very end
      {x16.substr(1) + "abc" + x16, "ABC"},      // across the first step
      {x16 + x16.substr(3) + "abcdef", "abcd"},  // its last character in the next step
      {x16 + "ab", "abc"},                       // runs past the end
      {"ab", "abc"},                             // longer than the memory
      {"", "a"},
      {x16 + "Q" + x16, "q"},               // one character
      {x16 + "xay" + x16, "XAZ"},           // first and last agree, the middle not
      {"@`[{" + x16 + "`", "`"},            // only a..z fold
      {"\x84\x8e" + x16 + "\x8e", "\x8e"},  // bytes above 127: only themselves
      {std::string(300, 'a'), std::string(255, 'A')},
      {std::string(254, 'a') + x16, std::string(255, 'A')},
      {"aaaaaaaaaaaaaaaaaaaaaaaab", "aab"},  // many near misses
  };
  for (const Case& c : cases) ExpectScansAgree(c.memory, c.text);
}

TEST(FoldedScanTest, AgreesWithThePlainScanOnRandomMemory) {
  std::mt19937 random(20);
  const std::string alphabet = "aAbB@`[{\x84\x8e z";
  auto pick = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string memory = pick(random() % 80);
    std::string text = pick(1 + random() % 5);
    // Often a piece of the memory itself, in another case.
    if (round % 2 == 0 && memory.size() > text.size()) {
      text = memory.substr(random() % (memory.size() - text.size()), text.size());
      for (char& ch : text) {
        if (random() % 2) ch = static_cast<char>(ch ^ (ch >= 'a' && ch <= 'z' ? 0x20 : 0));
      }
    }
    ExpectScansAgree(memory, text);
  }
}

// A chapter whose lines lie in text regions end to end, as a loaded chapter's do, with empty
// lines and a line that is a heap string of its own among them.
class ChapterScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chapter = ChapterSection::Init("Chapter");
    ASSERT_TRUE(chapter);
  }
  void Add(const std::string& text, bool ownBlock = false) {
    LargeStringCollection& lines = chapter->Lines();
    void* item = ownBlock ? dos::NewStr(text) : lines.NewText(text);
    ASSERT_TRUE(lines.Insert(item));
    texts.push_back(text);
  }
  // The first line from First on that holds Text, and where, the plain way.
  std::optional<std::pair<std::int32_t, std::int32_t>> Expected(const std::string& text,
                                                                std::int32_t first) {
    for (auto i = static_cast<std::size_t>(first); i < texts.size(); ++i) {
      if (std::optional<std::size_t> at = Reference(texts[i], text)) {
        return std::pair{static_cast<std::int32_t>(i), static_cast<std::int32_t>(*at)};
      }
    }
    return std::nullopt;
  }
  void ExpectFound(const std::string& text, std::int32_t first) {
    std::int32_t line = -1, column = -1;
    const std::int32_t last = chapter->Lines().Count() - 1;
    std::optional<std::pair<std::int32_t, std::int32_t>> got;
    if (FindInChapter(SearchPattern(text), *chapter, first, last, line, &column)) {
      got = std::pair{line, column};
    }
    EXPECT_EQ(got, Expected(text, first)) << "'" << text << "' from line " << first;
  }

  std::unique_ptr<ChapterSection> chapter;
  std::vector<std::string> texts;
};

TEST_F(ChapterScanTest, AMatchLiesWithinOneLine) {
  for (const char* line : {"the ne", "edle is split", "", "NEEDLE", "x"}) Add(line);
  Add("own needle", true);
  Add("needle at the end: needle");
  for (const char* text : {"needle", "neEDLE", "ne", "the", "e is", "x", "d", "split"}) {
    for (std::int32_t first = 0; first < static_cast<std::int32_t>(texts.size()); ++first) {
      ExpectFound(text, first);
    }
  }
  // The length byte between two lines is no character of either.
  ExpectFound(std::string("ne") + static_cast<char>(13) + "edle", 0);
}

TEST_F(ChapterScanTest, AgreesWithThePlainScanAcrossRegions) {
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    const std::size_t n = random() % 40;
    for (std::size_t k = 0; k < n; ++k) line += "abcAB ,"[random() % 7];
    Add(line, i % 500 == 250);
  }
  ASSERT_GT(chapter->Lines().Text().Regions(), 1u);
  for (const char* text : {"abc", "cab", "aBcAb", "a", " ,", "abcabcabcabc", "zz"}) {
    for (std::int32_t first : {0, 1, 17, 1000, 2999}) ExpectFound(text, first);
  }
}

}  // namespace
