#include <gtest/gtest.h>

#include <string>

#include "../book/TempFiles.h"
#include "viewer/TextSearch.h"
#include "viewer/Utf8SearchPattern.h"

using namespace book;
using namespace viewer;

namespace {

TEST(Utf8SearchPatternTest, FoldsCaseByUnicode) {
  const struct {
    const char* text;
    const char* line;
    bool found;
  } cases[] = {
      {"é", "CAFÉ AU LAIT", true},
      {"CAFÉ", "un café", true},
      {"ω", "Ωmega", true},
      {"σ", "ΟΔΥΣΣΕΥΣ", true},
      {"ς", "ΟΔΥΣΣΕΥΣ", true},  // the final sigma folds as the sigma does
      {"ß", "STRASSE", false},  // simple folding keeps one character to one
      {"ж", "ЖУК", true},
      {"ab", "xAB", true},
      {"é", "e\xCC\x81", false},  // a decomposed letter is another text
      {"é", "cafe", false},
      {"\xFF", "a\xFF-", true},       // an invalid byte matches itself
      {"\xFF", "a\xC3\xBF-", false},  // and not the character ÿ
      {"", "anything", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8SearchPattern(c.text).FoundIn(c.line), c.found) << c.text << " in " << c.line;
  }
}

TEST(Utf8SearchTest, TheCodePage437SearchTextFindsItsCharactersInUtf8Chapters) {
  TempDir dir;
  dir.Write("dos.txt", "caf\x90\r\n");  // CAFÉ's É in code page 437
  dir.Write("utf8.txt", "one\nCAFÉ\nΩMEGA\n");
  RecordReports recorder;
  CurrentDir cd(dir.Path());
  auto book = BookFile::Init(dir.Write(
      "B.BK", "[Book]\r\n[Dos]\r\nFILE=dos.txt\r\n[Utf]\r\nFILE=utf8.txt\r\nText=UTF-8\r\n"));
  ASSERT_TRUE(book);
  const struct {
    const char* text;  // code page 437, as typed into the search dialog
    int section;
    int line;
  } cases[] = {
      {"caf\x82", 2, 1},  // é: DOS text folds a to z only, the UTF-8 chapter all letters
      {"caf\x90", 1, 0},  // É is the same byte in the DOS chapter
      {"\xEA"
       "mega",
       2, 2},  // Ω
  };
  for (const auto& c : cases) {
    std::int16_t section = 1;
    std::int32_t line = 0;
    ASSERT_TRUE(FindInBook(c.text, section, line, *book)) << c.text;
    EXPECT_EQ(section, c.section) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
}

}  // namespace
