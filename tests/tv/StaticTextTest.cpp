/*
 * Checks how a static text is split into rows, each with its start column, and how a format string
 * is filled from numbers and texts, first through plain functions and then through a view fed by a
 * data record. The layout and format cases are tables of input and expected output, so a new case
 * is a new entry.
 */
#include "tv/StaticText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "tv/ParamText.h"

namespace tv {

// Stands in tv beside Row so that argument-dependent lookup lets the test framework find it and
// print rows instead of raw bytes.
void PrintTo(const StaticText::Row& r, std::ostream* os) {
  *os << r.x << ":\"" << r.text << '"';
}

namespace {

struct LayoutCase {
  const char* name;
  std::string text;
  int width;
  std::vector<StaticText::Row> rows;
};

// The case by its name, so that the test list (and ctest) shows names, not bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class StaticTextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StaticTextLayout, PlacesTheRows) {
  EXPECT_EQ(StaticText::Layout(GetParam().text, GetParam().width), GetParam().rows);
}

// Centring halves the spare width and drops the remainder: 35 less 14 characters leaves 21 and so
// column 10. Where \x03 comes before "abc" or "aaa" the literal is split, as the hex escape would
// otherwise take those letters as further digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticTextLayout,
    ::testing::Values(
        LayoutCase{"Plain", "abc", 10, {{0, "abc"}}}, LayoutCase{"Empty", "", 10, {}},
        LayoutCase{"CentredByCharacter3",
                   "\x03"
                   "abc",
                   11,
                   {{4, "abc"}}},
        LayoutCase{"CarriageReturnBreaks", "one\rtwo", 10, {{0, "one"}, {0, "two"}}},
        LayoutCase{"CrLfIsOneBreak", "one\r\ntwo", 10, {{0, "one"}, {0, "two"}}},
        LayoutCase{"TwoBreaksLeaveAnEmptyRow", "one\r\rtwo", 10, {{0, "one"}, {0, ""}, {0, "two"}}},
        LayoutCase{"ABreakAtTheEndAddsNoRow", "one\r", 10, {{0, "one"}}},
        LayoutCase{"CentringEndsWithTheLine", "\x03one\rtwo", 9, {{3, "one"}, {0, "two"}}},
        LayoutCase{"EachLineCentredOnItsOwn",
                   "\x03Out of memory.\r\x03Try closing some windows.",
                   35,
                   {{10, "Out of memory."}, {5, "Try closing some windows."}}},
        LayoutCase{"WrapsAtTheLastBlank", "hello world", 8, {{0, "hello"}, {0, "world"}}},
        LayoutCase{"WrappedRowsStayCentred",
                   "\x03"
                   "aaa bbb ccc",
                   7,
                   {{0, "aaa bbb"}, {2, "ccc"}}},
        LayoutCase{
            "CutsAWordWiderThanTheView", "abcdefghij", 4, {{0, "abcd"}, {0, "efgh"}, {0, "ij"}}},
        LayoutCase{"BlanksAtAWrapAreDropped", "ab    cd", 3, {{0, "ab"}, {0, "cd"}}},
        LayoutCase{"AWordThatFitsExactly", "abc def", 3, {{0, "abc"}, {0, "def"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& c) { return std::string(c.param.name); });

TEST(StaticTextLayout, NoWidthGivesNoRows) {
  EXPECT_TRUE(StaticText::Layout("abc", 0).empty());
}

// When values are given, numbers has one entry per conversion, %s included, whose own entry is an
// unused 0; in "%s has %d" the 3 is therefore the second.
struct FormatCase {
  const char* format;
  std::vector<std::intptr_t> numbers;
  std::vector<std::string> texts;
  const char* expected;
};

TEST(FormatParams, FormatsTheConversions) {
  const FormatCase cases[] = {
      {"%d%%", {42}, {}, "42%"},
      {"%3d|%-3d|", {7, 8}, {}, "  7|8  |"},
      {"%s has %d", {0, 3}, {"Book"}, "Book has 3"},
      {"[%-6s][%6s]", {0, 0}, {"ab", "cd"}, "[ab    ][    cd]"},
      {"%x %c", {255, 'A'}, {}, "ff A"},
      {"%d %s", {}, {}, "0 "},  // missing values
      {"100%", {}, {}, "100"},  // a lone percent sign at the end
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatParams(c.format, c.numbers, c.texts), c.expected) << c.format;
}

TEST(ParamText, TakesItsValuesFromTheDataRecord) {
  ParamText text(Rect(0, 0, 30, 1), "%s: %d files", 2);
  EXPECT_EQ(text.DataSize(), 2 * sizeof(std::intptr_t));
  std::string name = "Pellion";
  std::intptr_t rec[2] = {reinterpret_cast<std::intptr_t>(name.c_str()), 12};
  text.SetData(rec);
  // Seven letters like the old name, so they overwrite the same buffer; a kept pointer would now
  // show them.
  name = "changed";  // the text was copied
  EXPECT_EQ(text.GetText(), "Pellion: 12 files");
  // A null pointer in a %s slot counts as an empty text.
  rec[0] = 0;
  text.SetData(rec);
  EXPECT_EQ(text.GetText(), ": 12 files");
}

}  // namespace
}  // namespace tv
