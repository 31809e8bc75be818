/*
 * Checks how a program's arguments become DOS parameters and how a child's command tail is quoted
 * and split. SetCommandLine takes the host's argv, and ParamCount and ParamStr then answer from
 * it, so each case sets the line before it asks. The host name coding and the command line outlast
 * a single call, so cases set them anew. SplitQuotedTail and QuoteArgument are tested by their
 * return values alone.
 */
#include "dos/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/HostNames.h"

namespace {

struct ArgsCase {
  const char* label;
  std::vector<std::string> argv;  // after the program path
  std::vector<std::string> expected;
};

// The arguments cross from the host's coding into code page 437, and are cut by characters.
TEST(ArgsTest, ArgumentsComeInCodePage437) {
  struct Case {
    dos::NameCoding coding;
    std::string arg;
    std::string expected;
  };
  std::string longUtf8;
  // Each character takes two bytes in UTF-8, 600 in all, so a cut at 255 bytes would leave 127
  // characters and a half instead of the 255 expected.
  for (int i = 0; i < 300; ++i) longUtf8 += "\xc3\xbc";
  // One question mark stands for each stray byte, but for a whole valid character without a glyph:
  // three bytes give one under Utf8, while two bytes give two under Ascii.
  const Case cases[] = {
      {dos::NameCoding::Utf8, "/b=\xc3\xbcmlaut.BK", "/b=\x81mlaut.BK"},
      {dos::NameCoding::Utf8, "\xe9t\xe9", "?t?"},         // not UTF-8
      {dos::NameCoding::Utf8, "\xe6\x97\xa5.BK", "?.BK"},  // no glyph in code page 437
      {dos::NameCoding::Utf8, longUtf8, std::string(255, '\x81')},
      {dos::NameCoding::Ascii, "\xc3\xbc.BK", "??.BK"},
  };
  const dos::NameCoding before = dos::HostNameCoding();
  for (const Case& c : cases) {
    dos::SetHostNameCoding(c.coding);
    const char* argv[] = {"prog", c.arg.c_str()};
    dos::SetCommandLine(2, argv);
    ASSERT_EQ(dos::ParamCount(), 1) << c.arg;
    EXPECT_EQ(dos::ParamStr(1), c.expected) << c.arg;
  }
  dos::SetHostNameCoding(before);
}

TEST(ArgsTest, SplitsTheJoinedLineAtBlanksAndControls) {
  const std::string longArg(300, 'x');
  // Quotes are ordinary characters here, unlike in SplitQuotedTail, so a blank between them still
  // splits.
  const std::vector<ArgsCase> cases = {
      {"none", {}, {}},
      {"one switch", {"/b=GUIDE.BK"}, {"/b=GUIDE.BK"}},
      {"blank inside an argument splits it", {"a b", "c"}, {"a", "b", "c"}},
      {"no quoting", {"\"x", "y\""}, {"\"x", "y\""}},
      {"tab and control characters separate",
       {"a\tb",
        "\x01"
        "c"},
       {"a", "b", "c"}},
      {"empty arguments vanish", {"", "  ", "d"}, {"d"}},
      {"cut to 255 characters", {longArg}, {std::string(255, 'x')}},
  };
  for (const ArgsCase& c : cases) {
    std::vector<const char*> argv = {"prog"};
    for (const std::string& a : c.argv) argv.push_back(a.c_str());
    dos::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(dos::ParamCount(), static_cast<int>(c.expected.size())) << c.label;
    // Parameters count from 1, so expected[0] is compared with ParamStr(1).
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(dos::ParamStr(static_cast<int>(i + 1)), c.expected[i]) << c.label;
    }
  }
}

// A child's command tail keeps quoted blanks in one argument; quoting an argument and
// splitting the tail gives it back.
TEST(ArgsTest, QuotedTailKeepsBlanksInOneArgument) {
  const struct {
    const char* label;
    std::string tail;
    std::vector<std::string> expected;
  } cases[] = {
      {"plain", " e  /s1\tX.LZH ", {"e", "/s1", "X.LZH"}},
      {"quoted blanks", "e \"C:\\MY DIR\\\" *.PAS", {"e", "C:\\MY DIR\\", "*.PAS"}},
      {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
      {"empty quotes", "a \"\" b", {"a", "", "b"}},
      {"an open quote runs to the end", "a \"b c", {"a", "b c"}},
      {"not cut", std::string(300, 'y'), {std::string(300, 'y')}},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::SplitQuotedTail(c.tail), c.expected) << c.label;

  // The trailing backslash must not swallow the closing quote, and the empty argument survives
  // only if it is quoted.
  const std::vector<std::string> args = {"e", "C:\\MY DIR\\PELLION\\", "", "A\tB", "*.PAS"};
  std::string tail;
  // The blank after the last argument must not add an empty one.
  for (const std::string& a : args) tail += dos::QuoteArgument(a) + " ";
  EXPECT_EQ(dos::SplitQuotedTail(tail), args);
  EXPECT_EQ(dos::QuoteArgument("PLAIN.TXT"), "PLAIN.TXT");
}

TEST(ArgsTest, IndexZeroIsTheProgramAndOthersOutOfRangeAreEmpty) {
  const char* argv[] = {"/usr/bin/Velomar", "a"};
  dos::SetCommandLine(2, argv);
  EXPECT_EQ(dos::ParamStr(0), "/usr/bin/Velomar");
  EXPECT_EQ(dos::ParamStr(2), "");
  EXPECT_EQ(dos::ParamStr(-1), "");
}

}  // namespace
