#include "dos/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgsCase {
  const char* label;
  std::vector<std::string> argv;  // after the program path
  std::vector<std::string> expected;
};

TEST(ArgsTest, SplitsTheJoinedLineAtBlanksAndControls) {
  const std::string longArg(300, 'x');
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
      {"bytes above 127 are kept", {"\xe9t\xe9"}, {"\xe9t\xe9"}},
  };
  for (const ArgsCase& c : cases) {
    std::vector<const char*> argv = {"prog"};
    for (const std::string& a : c.argv) argv.push_back(a.c_str());
    dos::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(dos::ParamCount(), static_cast<int>(c.expected.size())) << c.label;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(dos::ParamStr(static_cast<int>(i + 1)), c.expected[i]) << c.label;
    }
  }
}

TEST(ArgsTest, IndexZeroIsTheProgramAndOthersOutOfRangeAreEmpty) {
  const char* argv[] = {"/usr/bin/Velomar", "a"};
  dos::SetCommandLine(2, argv);
  EXPECT_EQ(dos::ParamStr(0), "/usr/bin/Velomar");
  EXPECT_EQ(dos::ParamStr(2), "");
  EXPECT_EQ(dos::ParamStr(-1), "");
}

}  // namespace
