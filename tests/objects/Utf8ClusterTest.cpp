/*
 * Checks how UTF-8 text is cut into clusters, and how widths and prefixes are counted over them. A
 * cluster reports its bytes, its columns, and a base character and a mark to show. ClustersOf
 * walks a text by taking the next cluster and dropping its bytes, and the lists it returns are
 * compared with expected ones.
 */
#include "objects/Utf8Cluster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace objects {
namespace {

// Holds the four fields with an equality of its own, so expected lists can be written in braces
// and compared as vectors.
struct ShownCluster {
  std::size_t size;
  int width;
  char32_t base;
  char32_t mark;
  friend bool operator==(const ShownCluster&, const ShownCluster&) = default;
};

std::vector<ShownCluster> ClustersOf(std::string_view text) {
  std::vector<ShownCluster> out;
  while (!text.empty()) {
    const Utf8Cluster c = NextUtf8Cluster(text);
    out.push_back({c.size, c.width, c.base, c.mark});
    // The walk needs a size of at least 1 for text that is not empty; a 0 would repeat the same
    // cluster without end.
    text.remove_prefix(c.size);
  }
  return out;
}

// GoogleTest finds this through the namespace of its argument and uses it in failure messages, so
// it has to stay in the namespace of ShownCluster.
void PrintTo(const ShownCluster& s, std::ostream* os) {
  *os << "{" << s.size << " bytes, " << s.width << " columns, U+" << std::hex
      << static_cast<unsigned>(s.base) << ", U+" << static_cast<unsigned>(s.mark) << "}";
}

TEST(Utf8ClusterTest, ClustersWidthsAndShownCharacters) {
  // Some literals are split because a hex escape swallows every hex digit after it: \x81 followed
  // directly by a would be read as \x81a. The joined emoji take 3 * 4 + 2 * 3 = 18 bytes but show
  // only their first character.
  const struct {
    const char* what;
    std::string text;
    std::vector<ShownCluster> clusters;
  } cases[] = {
      {"ASCII", "ab", {{1, 1, 'a', 0}, {1, 1, 'b', 0}}},
      {"a letter and its combining mark", "e\xCC\x81x", {{3, 1, 'e', 0x301}, {1, 1, 'x', 0}}},
      {"two-byte letters", "éö", {{2, 1, 0xE9, 0}, {2, 1, 0xF6, 0}}},
      {"a two-byte letter with a mark", "é\xCC\xA3", {{4, 1, 0xE9, 0x323}}},
      {"wide characters", "日本", {{3, 2, 0x65E5, 0}, {3, 2, 0x672C, 0}}},
      {"a mark with no letter before it",
       "\xCC\x81"
       "a",
       {{2, 1, ' ', 0x301}, {1, 1, 'a', 0}}},
      {"Hangul jamo make one syllable",
       "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8",
       {{9, 2, 0x1100, 0}}},
      {"an emoji with a skin tone", "👍🏽", {{8, 2, 0x1F44D, 0}}},
      {"an emoji sequence with joiners", "👨‍👩‍👧", {{18, 2, 0x1F468, 0}}},
      {"a flag is two regional indicators", "🇩🇪🇫🇷", {{8, 1, 0x1F1E9, 0}, {8, 1, 0x1F1EB, 0}}},
      {"control characters as their pictures",
       std::string("\x01\x1A\x7F", 3),
       {{1, 1, 0x2401, 0}, {1, 1, 0x241A, 0}, {1, 1, 0x2421, 0}}},
      {"a C1 control", "\xC2\x85", {{2, 1, 0xFFFD, 0}}},
      {"invalid bytes one by one",
       "\xFF\xC3(\xE6\x97",
       {{1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, '(', 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0}}},
      {"an overlong form and a surrogate are invalid",
       "\xE0\x80\xAF\xED\xA0\x80",
       {{1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0},
        {1, 1, 0xFFFD, 0}}},
      {"a zero-width space takes no column",
       "a\xE2\x80\x8B"
       "b",
       {{1, 1, 'a', 0}, {3, 0, 0, 0}, {1, 1, 'b', 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ClustersOf(c.text), c.clusters) << c.what;
}

TEST(Utf8ClusterTest, WidthsAndPrefixes) {
  EXPECT_EQ(Utf8Width("a日e\xCC\x81"), 4);
  EXPECT_EQ(Utf8ColumnPrefix("a日b", 2), 1u);  // the wide character does not fit in one more
  // The result is in bytes: one for the letter and three for the wide character.
  EXPECT_EQ(Utf8ColumnPrefix("a日b", 3), 4u);
  // This limit counts clusters and not columns; the first two take 3 bytes each.
  EXPECT_EQ(Utf8ClusterPrefix("e\xCC\x81"
                              "日x",
                              2),
            6u);
  // A limit above the number of clusters gives the whole text.
  EXPECT_EQ(Utf8ClusterPrefix("ab", 5), 2u);
}

}  // namespace
}  // namespace objects
