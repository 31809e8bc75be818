#include "book/Utf8Wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "WrapReference.h"
#include "book/LoadChapter.h"
#include "book/Utf8LineBuilder.h"
#include "dos/Heap.h"
#include "objects/MemoryStream.h"
#include "text/Utf8Cluster.h"

using namespace book;
using namespace containers;

namespace {

using Lines = std::vector<std::string>;

// The lines of Text wrapped at Width as UTF-8 text, or (Utf8 false) as DOS text.
Lines WrapAs(std::uint8_t width, std::string_view text, bool utf8 = true) {
  objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
  auto lines = LargeStringCollection::Init(10, 10);
  EXPECT_TRUE(utf8 ? WrapUtf8Text(width, s, *lines) : WrapText(width, s, *lines));
  Lines out;
  for (std::int32_t i = 0; i < lines->Count(); ++i)
    out.emplace_back(dos::StrView(static_cast<const unsigned char*>(lines->At(i))));
  return out;
}

struct Utf8WrapCase {
  const char* what;
  int width;
  std::string text;
  Lines lines;
};

TEST(WrapUtf8Text, WrapsByDisplayColumns) {
  const std::string eAcute = "e\xCC\x81";  // e and a combining acute accent
  const Utf8WrapCase cases[] = {
      {"wide characters fill the width", 4, "日本語", {"日本", "語"}},
      {"a wide character that would pass the edge starts the next line",
       5,
       "ab日本",
       {"ab日", "本"}},
      {"a long word of wide characters is cut between characters",
       5,
       "一二三四五六",
       {"一二", "三四", "五六"}},
      {"the break falls at the last space", 6, "ab 日本語", {"ab ", "日本語"}},
      {"a combining mark takes no column",
       3,
       eAcute + eAcute + eAcute + eAcute,
       {eAcute + eAcute + eAcute, eAcute}},
      {"a combining mark stays with its base at the edge", 1, eAcute + "x", {eAcute, "x"}},
      {"invalid bytes are kept, a column each",
       3,
       "a\xFF\xFE"
       "bc",
       {"a\xFF\xFE", "bc"}},
      {"a cut-off sequence is kept byte by byte",
       2,
       "\xE6\x97"
       "ab",
       {"\xE6\x97", "ab"}},
      {"a tab moves to the next multiple of eight", 20, "a\tb\tc", {"a       b       c"}},
      {"tab stops count from the file's line, not the wrapped one",
       5,
       "abcdefg\tx",
       {"abcde", "fg x"}},
      {"LF, CR LF and CR all end a line", 9, "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"an empty line between two LFs", 9, "a\n\nb\r\n\r\nc", {"a", "", "b", "", "c"}},
      {"LF then CR are two line ends", 9, "a\n\rb", {"a", "", "b"}},
      {"a byte-order mark at the start is skipped", 9, "\xEF\xBB\xBFhi\n", {"hi"}},
      {"a byte-order mark elsewhere is text", 9, "a\xEF\xBB\xBF", {"a\xEF\xBB\xBF"}},
      {"Ctrl+Z is an ordinary character",
       9,
       "a\x1A"
       "b",
       {"a\x1A"
        "b"}},
      {"a control character is a column", 2, "\x01\x02\x03", {"\x01\x02", "\x03"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapAs(static_cast<std::uint8_t>(c.width), c.text), c.lines) << c.what;
  }
}

TEST(WrapUtf8Text, AsciiWithCarriageReturnsWrapsAsDosText) {
  const struct {
    int width;
    std::string text;
  } cases[] = {
      {10, "The quick brown fox"},
      {10, "alpha,beta gamma"},
      {10, "   indented text here"},
      {5, "abcde\r"},
      {5, "abc d\r\nxy, z,w"},
      {1, "a b"},
      {3, "  a\r  b"},
      {255, std::string(600, 'q') + " end"},
  };
  for (const auto& c : cases) {
    const auto width = static_cast<std::uint8_t>(c.width);
    EXPECT_EQ(WrapAs(width, c.text), WrapAs(width, c.text, false)) << c.text;
  }
}

TEST(WrapUtf8Text, AStoredLineHoldsAtMost255Bytes) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "日";  // 300 bytes, 200 columns
  const Lines lines = WrapAs(255, text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0] + lines[1], text);
}

TEST(WrapUtf8Text, CharactersAndLineEndsAcrossReadBlocks) {
  // Many short lines, so that clusters and CR LF pairs fall on every offset of the 32 KB
  // blocks the file is read in.
  const std::string eAcute = "e\xCC\x81";
  std::string text;
  for (int i = 0; i < 12000; ++i) text += i % 2 ? eAcute + "\r\n" : "日x\r\n";
  const Lines lines = WrapAs(10, text);
  ASSERT_EQ(lines.size(), 12000u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i], i % 2 ? eAcute : std::string("日x")) << "line " << i;
  }
}

// Pieces that end a quick scan of plain bytes or of standalone characters: text that is not
// ASCII, marks and joiners, bytes that are not valid UTF-8, and line ends.
const char* const EdgePieces[] = {
    "\xC3\xA9",                      // é
    "\xE6\x97\xA5",                  // 日, two columns
    "\xF0\x9F\x98\x80",              // an emoji, two columns
    "\xCC\x81",                      // a combining acute accent
    "\xE2\x83\x97",                  // a combining mark of three bytes
    "\xC3\xA9\xCC\x81\xCC\xA3",      // a letter with two marks
    "\xE2\x80\x8D\xF0\x9F\x98\x80",  // a joiner and an emoji
    "\xFF",                          // never valid
    "\xE6\x97",                      // a character cut short
    "\xED\xA0\x80",                  // a surrogate
    "\xC0\xAF",                      // an overlong form
    "\x01",                          // a control character
    "\xF0\xA0\x80\x80",              // a wide character beyond the second plane
    "\xF3\xA0\x84\x80",              // a variation selector beyond the second plane: a mark
    "\xE1\x84\x80\xE1\x85\xA1",      // Hangul jamo that make one cluster
    "\xEA\xB0\x80\xE1\x86\xA8",      // a Hangul syllable and a final jamo: one cluster
    "\xED\x95\x9C\xE1\x85\xA1",      // a Hangul syllable and a vowel jamo: two
    "\r\n",
    "\r",
    "\n",
    "\t",
    " ",
    ",",
};

std::string Pieces(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

// Runs Check once for each build of the quick scans (the one the processor runs best, and the
// SSE2 one, the same on a processor without AVX2).
template <class Check>
void ForEachBuild(Check check) {
  for (const bool sse2Only : {false, true}) {
    SCOPED_TRACE(sse2Only ? "SSE2 build" : "best build");
    Utf8LineBuilder::SetSse2OnlyForTests(sse2Only);
    check();
    Utf8LineBuilder::SetSse2OnlyForTests(false);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The loader's scan keeps nothing but what the cluster-at-a-time wrap keeps, wherever a piece
// falls in a 16-byte group or a read block.
TEST(WrapUtf8Text, ScanMatchesClusterAtATime) {
  // Longer than two of the chunks that the scan of simple characters takes at once.
  const std::string words = "abc de,fghij klmnopq rstu vwxyz ABCDE FGH";
  const std::string plain = words + " " + words + " " + words;
  std::vector<std::string> texts;
  std::vector<std::string> longTexts;
  for (const char* piece : EdgePieces) {
    // Each piece at every offset of a group of the scan and beyond, alone and after a plain
    // byte and a mark.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      texts.push_back(Pieces({plain.substr(0, at), piece, plain}));
      texts.push_back(Pieces({plain.substr(0, at), piece, "\xCC\x81", piece, "x"}));
      // Plain stretches of every length up to two groups between pieces, to the text's end.
      texts.push_back(Pieces({piece, plain.substr(0, at), piece, plain.substr(0, at), piece}));
    }
    // Each piece on both sides of the end of the first read block, and of where the bytes
    // that wait for the next block begin.
    std::vector<std::size_t> offsets;
    for (std::size_t at = 32768 - text::MaxClusterLookahead - 12;
         at <= 32768 - text::MaxClusterLookahead; ++at)
      offsets.push_back(at);
    for (std::size_t at = 32768 - 12; at <= 32768 + 4; ++at) offsets.push_back(at);
    for (const std::size_t at : offsets) {
      std::string text(at, 'a');
      for (std::size_t i = 5; i < at; i += 9) text[i] = ' ';
      longTexts.push_back(Pieces({text, piece, "\xCC\x81\xCC\x82", piece, plain}));
      // Short lines with every kind of line end and tabs up to the piece.
      for (std::size_t i = 11; i < at; i += 23) text[i] = "\r\n\t"[i % 3];
      longTexts.push_back(Pieces({text, piece, plain}));
    }
  }
  // A long mix of every piece and plain words.
  std::string mix = "\xEF\xBB\xBF";
  for (unsigned i = 0; mix.size() < 100000; ++i) {
    mix += EdgePieces[(i * 7) % std::size(EdgePieces)];
    mix += plain.substr(i % 11, (i * 5) % 17);
  }
  longTexts.push_back(mix);
  // Pieces between plain stretches of up to two groups, over both read-block edges.
  std::string longRuns;
  for (unsigned i = 0; longRuns.size() < 70000; ++i) {
    longRuns += EdgePieces[(i * 5) % std::size(EdgePieces)];
    longRuns += plain.substr(i % 7, (i * 13) % 34);
  }
  longTexts.push_back(longRuns);
  const auto check = [](std::uint8_t width, const std::string& text) {
    ASSERT_EQ(WrapAs(width, text), ClusterAtATime(width, text))
        << "width " << int{width} << ", " << text.size() << " bytes: " << text.substr(0, 80);
  };
  ForEachBuild([&] {
    for (const std::uint8_t width : {1, 2, 7, 16, 70, 255})
      for (const auto& text : texts) check(width, text);
    for (const auto& text : longTexts) check(70, text);
    check(3, mix);
    check(3, longRuns);
    check(16, longRuns);
  });
}

// Text like a book's: words of ASCII letters mixed with letters of every length and width
// (Percent of them), commas, spaces and tabs between words, line ends of both kinds (some right
// after a tab), and now and then (RarePerMille of the letters) a mark, a joiner, a control or
// bytes that are not valid UTF-8.
std::string MixedText(std::size_t size, unsigned percent, unsigned rarePerMille,
                      std::uint32_t seed) {
  static const char* const Letters[] = {
      "\xC3\xA9",     "\xC3\xB6",     "\xC3\xBC",     "\xC3\x9F",
      "\xC3\xA7",     "\xC3\xB1",     "\xCE\xA9",     "\xD0\xB6",
      "\xE2\x80\x94", "\xE2\x80\x9C", "\xE6\x97\xA5", "\xE6\x9C\xAC",
      "\xE8\xAA\x9E", "\xED\x95\x9C", "e\xCC\x81",    "\xF0\x9F\x98\x80"};
  static const char* const Rare[] = {
      "\xCC\x81", "\xE2\x80\x8D", "\xF3\xA0\x84\x80", "\xE1\x85\xA1", "\xFF",
      "\xE6\x97", "\x80",         "\xC0\xAF",         "\x01",         "\xF0\x9F\x98"};
  std::uint32_t r = seed;
  const auto next = [&r] {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    return r;
  };
  std::string text;
  while (text.size() < size) {
    for (unsigned i = 0, word = 1 + next() % 12; i < word; ++i) {
      const unsigned kind = next() % 1000;
      if (kind < percent * 10)
        text += Letters[next() % std::size(Letters)];
      else if (kind < percent * 10 + rarePerMille)
        text += Rare[next() % std::size(Rare)];
      else
        text += static_cast<char>('a' + next() % 26);
    }
    const unsigned gap = next() % 100;
    if (gap < 12) text += ',';
    text += gap < 2 ? "\n" : gap < 3 ? "\r\n" : gap < 4 ? "\t\r\n" : gap < 9 ? "\t" : " ";
  }
  return text;
}

// The chunks of simple characters meet every edge in text like a book's: wide characters at the
// end of the line, the 255-byte limit with characters of three and four bytes, groups that end
// inside a character or before a mark, tabs at the end of the line, and the edges of the read
// blocks.
TEST(WrapUtf8Text, MixedTextMatchesClusterAtATime) {
  // Also nearly all ASCII, where the ASCII scan takes long runs with their tabs.
  const std::string texts[] = {MixedText(300000, 20, 15, 1), MixedText(100000, 70, 15, 7),
                               MixedText(300000, 0, 1, 3)};
  ForEachBuild([&] {
    for (const auto& text : texts) {
      for (const std::uint8_t width : {1, 2, 3, 7, 16, 70, 255}) {
        const Lines lines = WrapAs(width, text);
        const Lines expected = ClusterAtATime(width, text);
        for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i)
          ASSERT_EQ(lines[i], expected[i]) << "width " << int{width} << ", line " << i;
        ASSERT_EQ(lines.size(), expected.size()) << "width " << int{width};
      }
    }
  });
}

}  // namespace
