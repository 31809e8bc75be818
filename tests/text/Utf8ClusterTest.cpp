/*
 * Checks how UTF-8 text is cut into clusters, how many columns each takes and which characters are
 * shown for it. ClustersOf walks a text cluster by cluster and turns each into a ClusterSeen,
 * which the table test compares with a list written by hand. On the way it also holds the
 * different ways of asking about a cluster against each other, so a new row in the table tests
 * their agreement as well. The last test covers the helpers that measure or shorten a whole text.
 */
#include "text/Utf8Cluster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ShownCluster.h"

namespace text {
namespace {

// A cluster as the screen gets it: its bytes, its columns and the characters shown for it.
struct ClusterSeen {
  // Bytes taken from the source text, which can be more than those shown: a letter with a trailing
  // joiner takes 4 and shows 1.
  std::size_t size;
  int width;
  std::string shown;
  friend bool operator==(const ClusterSeen&, const ClusterSeen&) = default;
};

// Encodes by hand, so the expected strings do not depend on the code under test. U+0301 takes the
// two-byte branch: 0xC0 | 0x0C gives 0xCC and 0x80 | 0x01 gives 0x81.
std::string Utf8Of(const ShownCluster& shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.count; ++i) {
    const char32_t c = shown.chars[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The loop ends only if each cluster has at least one byte, which is why even an invalid byte must
// count as a cluster of size 1.
std::vector<ClusterSeen> ClustersOf(std::string_view text) {
  std::vector<ClusterSeen> out;
  while (!text.empty()) {
    const Utf8Cluster c = NextUtf8Cluster(text);
    const ShownCluster shown = ShowUtf8Cluster(text.substr(0, c.size));
    // The quick answer of NextUtf8Cluster agrees with the characters shown.
    EXPECT_EQ(c.width, shown.width);
    // A cluster that shows nothing, such as a zero-width space, has base 0 and is not single.
    EXPECT_EQ(c.base, shown.count > 0 ? shown.chars[0] : 0);
    EXPECT_EQ(c.single, shown.count == 1);
    // Asked for what it shows at the same time, it is the same cluster showing the same.
    ShownCluster once;
    const Utf8Cluster both = NextUtf8Cluster(text, once);
    EXPECT_EQ(both.size, c.size);
    EXPECT_EQ(both.single, c.single);
    // For a single cluster the content of once is not compared; base and width already tell what
    // to draw.
    if (!both.single) {
      EXPECT_EQ(Utf8Of(once), Utf8Of(shown));
      EXPECT_EQ(once.width, shown.width);
    }
    out.push_back({c.size, c.width, Utf8Of(shown)});
    text.remove_prefix(c.size);
  }
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClusterSeen.
void PrintTo(const ClusterSeen& s, std::ostream* os) {
  *os << "{" << s.size << " bytes, " << s.width << " columns, '" << s.shown << "'}";
}

// The columns are those a terminal that measures each character with the C library gives the
// characters sent for the cluster (tmux does so).
TEST(Utf8ClusterTest, ClustersWidthsAndShownCharacters) {
  // Widths add up over the characters sent: the skin tone row is 2 + 2 = 4 columns, the spacing
  // mark row 1 + 1 = 2. Sizes count joiners too, so the family is 4 + 3 + 4 + 3 + 4 = 18 bytes.
  // Each bad byte is a cluster of its own, even when several belong to one cut-off character:
  // \xE6\x97 gives two replacement characters.
  const struct {
    const char* what;
    std::string text;
    std::vector<ClusterSeen> clusters;
  } cases[] = {
      {"ASCII", "ab", {{1, 1, "a"}, {1, 1, "b"}}},
      {"a letter and its combining mark", "e\xCC\x81x", {{3, 1, "e\xCC\x81"}, {1, 1, "x"}}},
      {"two-byte letters", "éö", {{2, 1, "é"}, {2, 1, "ö"}}},
      {"a two-byte letter with a mark", "é\xCC\xA3", {{4, 1, "é\xCC\xA3"}}},
      {"a letter with two marks", "a\u0308\u0323", {{5, 1, "a\u0308\u0323"}}},
      {"decomposed Vietnamese",
       "Vie\u0323\u0302t",
       {{1, 1, "V"}, {1, 1, "i"}, {5, 1, "e\u0323\u0302"}, {1, 1, "t"}}},
      {"more marks than a screen cell holds",
       "a\u0300\u0301\u0302\u0303\u0304\u0305",
       {{13, 1, "a\u0300\u0301\u0302\u0303\u0304\u0305"}}},
      {"wide characters", "日本", {{3, 2, "日"}, {3, 2, "本"}}},
      {"a mark with no letter before it",
       "\xCC\x81"
       "a",
       {{2, 1, " \xCC\x81"}, {1, 1, "a"}}},
      {"Hangul jamo make one syllable",
       "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8",
       {{9, 2, "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"}}},
      {"an emoji with a skin tone: two wide characters", "👍🏽", {{8, 4, "👍🏽"}}},
      {"an emoji sequence with joiners: the joined ones share the first's cell",
       "👨‍👩‍👧",
       {{18, 2, "👨‍👩‍👧"}}},
      {"a flag is two regional indicators of a column each", "🇩🇪🇫🇷", {{8, 2, "🇩🇪"}, {8, 2, "🇫🇷"}}},
      {"a spacing mark takes its column", "\u0915\u093F", {{6, 2, "\u0915\u093F"}}},
      {"a joiner that ends a cluster is not sent",
       "a\u200D\u4E00",
       {{4, 1, "a"}, {3, 2, "\u4E00"}}},
      {"control characters as their pictures",
       std::string("\x01\x1A\x7F", 3),
       {{1, 1, "\u2401"}, {1, 1, "\u241A"}, {1, 1, "\u2421"}}},
      {"C1 controls as a symbol that is not the one of bad bytes",
       "\xC2\x85\xC2\x9F",
       {{2, 1, "\u2426"}, {2, 1, "\u2426"}}},
      {"invalid bytes one by one",
       "\xFF\xC3(\xE6\x97",
       {{1, 1, "\uFFFD"}, {1, 1, "\uFFFD"}, {1, 1, "("}, {1, 1, "\uFFFD"}, {1, 1, "\uFFFD"}}},
      {"an overlong form and a surrogate are invalid",
       "\xE0\x80\xAF\xED\xA0\x80",
       {{1, 1, "\uFFFD"},
        {1, 1, "\uFFFD"},
        {1, 1, "\uFFFD"},
        {1, 1, "\uFFFD"},
        {1, 1, "\uFFFD"},
        {1, 1, "\uFFFD"}}},
      {"a zero-width space takes no column and shows nothing",
       "a\xE2\x80\x8B"
       "b",
       {{1, 1, "a"}, {3, 0, ""}, {1, 1, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ClustersOf(c.text), c.clusters) << c.what;
}

// Both prefix functions return bytes, but one takes its limit in columns and the other in
// clusters. Neither splits a cluster.
TEST(Utf8ClusterTest, WidthsAndPrefixes) {
  EXPECT_EQ(Utf8Width("a日e\xCC\x81"), 4);
  EXPECT_EQ(Utf8ColumnPrefix("a日b", 2), 1u);  // the wide character does not fit in one more
  // One column for the a and two for the wide character fill the limit: 1 + 3 = 4 bytes.
  EXPECT_EQ(Utf8ColumnPrefix("a日b", 3), 4u);
  // Two clusters of three bytes each, the letter with its mark and the wide character.
  EXPECT_EQ(Utf8ClusterPrefix("e\xCC\x81"
                              "日x",
                              2),
            6u);
  // A limit beyond the end of the text gives its whole length.
  EXPECT_EQ(Utf8ClusterPrefix("ab", 5), 2u);
}

}  // namespace
}  // namespace text
