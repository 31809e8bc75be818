#pragma once
// Whole-screen checks against golden files, tests/golden/NAME.txt. A golden file shows what is
// drawn: the screen's rows as text (UTF-8, blanks at the end of a row cut), a line "--- colours",
// then the same rows with one letter per cell naming its attribute, and a legend of the
// letters' attribute bytes.
//
// To write the golden files anew from what the programs draw now, run the tests with
// VELOMAR_UPDATE_GOLDEN=1 in the environment (`VELOMAR_UPDATE_GOLDEN=1 ctest --test-dir build`),
// then read the diff of tests/golden/ before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "terminal/HeadlessDriver.h"

namespace testsupport {

// The screen of Driver in the golden file form.
inline std::string GoldenScreenText(const terminal::HeadlessDriver& driver) {
  const int cols = driver.Screen().Cols();
  const int rows = driver.Screen().Rows();
  std::string out;
  for (int y = 0; y < rows; ++y) {
    std::string row = driver.Utf8(y);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  out += "--- colours\n";
  std::map<std::uint8_t, char> letters;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const std::uint8_t attr = driver.Attr(x, y);
      auto found = letters.find(attr);
      if (found == letters.end()) {
        const auto n = letters.size();
        const char letter = n < 26 ? static_cast<char>('a' + n) : static_cast<char>('A' + n - 26);
        found = letters.emplace(attr, letter).first;
      }
      out += found->second;
    }
    out += "\n";
  }
  std::map<char, std::uint8_t> legend;
  for (const auto& [attr, letter] : letters) legend[letter] = attr;
  for (const auto& [letter, attr] : legend) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", attr);
    out += std::string(1, letter) + " = " + hex + "\n";
  }
  return out;
}

// Whether the screen of Driver is the one in tests/golden/NAME.txt; on a difference, the first
// row that differs and the whole screen.
inline ::testing::AssertionResult MatchesGolden(const terminal::HeadlessDriver& driver,
                                                const std::string& name) {
  const std::string path = std::string(VELOMAR_GOLDEN_DIR) + "/" + name + ".txt";
  const std::string actual = GoldenScreenText(driver);
  const char* update = std::getenv("VELOMAR_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (VELOMAR_UPDATE_GOLDEN=1 writes it)\n"
           << actual;
  }
  const std::string expected{std::istreambuf_iterator<char>(in), {}};
  if (expected == actual) return ::testing::AssertionSuccess();
  std::istringstream want(expected), got(actual);
  std::string wantLine, gotLine;
  int line = 1;
  for (;; ++line) {
    const bool more = static_cast<bool>(std::getline(want, wantLine));
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    if (!more) wantLine = "(the end)";
    if (!moreGot) gotLine = "(the end)";
    if (!more || !moreGot || wantLine != gotLine) break;
  }
  return ::testing::AssertionFailure()
         << "the screen differs from " << path << " at line " << line
         << ":\n  expected: " << wantLine << "\n  actual:   " << gotLine << "\nThe screen:\n"
         << actual;
}

}  // namespace testsupport
