/*
 * These tests check small string helpers by comparing their results with literal expected text.
 * They concentrate on empty strings, strings made up only of the removed character, and strings of
 * 255 characters.
 */
#include "book/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace book;

namespace {

// As long as the longest string the helpers are tested with, so a result that loses a character at
// the end shows up.
const std::string kLong(255, 'x');

TEST(StripTildes, RemovesEveryTilde) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"~F~ile", "File"}, {"~~", ""},      {"plain", "plain"},
      {"", ""},           {"a~~b~", "ab"}, {"~G~etting started", "Getting started"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripTildes(c.in), c.out) << c.in;
}

// A tab is not a space: it is kept, and it also shields the spaces behind it from being trimmed.
TEST(TrimSpaces, RemovesOnlyOuterSpaces) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  two words  ", "two words"},
      {"     ", ""},
      {"", ""},
      {"\t  tab first ", "\t  tab first"},
      {"tab last\t", "tab last\t"},
      {" x", "x"},
      {"x ", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpaces(c.in), c.out) << "[" << c.in << "]";
}

TEST(TrimChar, RemovesTheRunAtOneEnd) {
  EXPECT_EQ(TrimRightChar("end...", '.'), "end");
  EXPECT_EQ(TrimRightChar("....", '.'), "");
  EXPECT_EQ(TrimRightChar("", '.'), "");
  EXPECT_EQ(TrimRightChar(".a.b", '.'), ".a.b");
  EXPECT_EQ(TrimLeftChar("--x-", '-'), "x-");
  EXPECT_EQ(TrimLeftChar("", '-'), "");
  // A string of nothing but Ch loses all of it.
  EXPECT_EQ(TrimLeftChar("---", '-'), "");
}

// Positions count from 1, so start 2 and length 3 give "bcd".
TEST(SubStr, CopiesTheRangeAndStaysInsideTheString) {
  EXPECT_EQ(SubStr("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SubStr("abcdef", 1, 6), "abcdef");
  EXPECT_EQ(SubStr("abcdef", 6, 1), "f");
  EXPECT_EQ(SubStr("abcdef", 3, 0), "");
  // Ranges a careless caller might ask for give what is there, never more.
  EXPECT_EQ(SubStr("abcdef", 5, 10), "ef");
  EXPECT_EQ(SubStr("abcdef", 7, 1), "");
  // A start of 0 acts as 1 and costs none of the length.
  EXPECT_EQ(SubStr("abcdef", 0, 2), "ab");
  EXPECT_EQ(SubStr(kLong, 255, 1), "x");
}

TEST(UpperCase, ChangesOnlyAToZ) {
  EXPECT_EQ(UpperCase("abc xyz"), "ABC XYZ");
  // "@", "[", "`" and "{" are the direct neighbours of the two letter ranges, so a bound that is
  // off by one would change them.
  EXPECT_EQ(UpperCase("09!@[`{~ ABC"), "09!@[`{~ ABC");
  std::string high = "\xE4\xF6\x80\xFF";
  EXPECT_EQ(UpperCase(high), high);
  EXPECT_EQ(UpperCase("MiXeD").size(), 5u);
}

TEST(TextUtils, KeepAll255Characters) {
  EXPECT_EQ(StripTildes(kLong), kLong);
  EXPECT_EQ(TrimSpaces(kLong), kLong);
  EXPECT_EQ(TrimRightChar(kLong, '.'), kLong);
  EXPECT_EQ(TrimLeftChar(kLong, '.'), kLong);
  EXPECT_EQ(SubStr(kLong, 1, 255), kLong);
  EXPECT_EQ(UpperCase(kLong), std::string(255, 'X'));
}

}  // namespace
