/*
 * Table-driven checks of the two functions that read the viewer's arguments, one deciding whether
 * help is wanted and the other extracting the book path. Each row pairs an argument list with its
 * expected result, so a new rule needs only a new row.
 */
#include "viewer/CommandLine.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {

struct HelpCase {
  std::vector<std::string> args;
  bool help;
};

TEST(CommandLine, HelpRequests) {
  const HelpCase cases[] = {
      {{}, false},
      {{"/?"}, true},
      {{"/h"}, true},
      {{"/H"}, true},
      {{"-h"}, true},
      {{"HELP"}, true},
      {{"--help"}, true},
      {{"a?b"}, true},
      {{"/l=LPT2"}, false},
      {{"/p=GUIDE.BK"}, false},
      {{"/l=LPT2", "x?"}, true},
      // A book switch is never a help request, whatever its path holds.
      {{"/b=C:\\BOOKS\\HANDBOOK.BK"}, false},
      {{"/b=/home/me/guide.BK"}, false},
      {{"/B=what?.BK"}, false},
      {{"/b=/home/me/guide.BK", "/h"}, true},
  };
  for (const HelpCase& c : cases) {
    std::string joined;
    // The answer depends on the whole list, so a failure prints all of it: "x?" turns "/l=LPT2"
    // into a help request.
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(IsHelpRequest(c.args), c.help) << joined;
  }
}

struct BookCase {
  std::vector<std::string> args;
  std::string path;
};

TEST(CommandLine, BookPath) {
  // Longer than the 79 characters kept of a path without a leading slash; with one, all 101
  // characters come back.
  const std::string long_path(100, 'x');
  const BookCase cases[] = {
      {{}, ""},
      {{"/b=GUIDE.BK"}, "GUIDE.BK"},
      {{"/B=GUIDE.BK"}, "GUIDE.BK"},
      {{"/b="}, ""},
      {{"/b=A.BK", "/b=B.BK"}, "B.BK"},
      {{"/bGUIDE.BK"}, "/bGUIDE.BK"},  // no "=": the whole argument
      {{"/b=a=b.BK"}, "a=b.BK"},       // the text after the first "="
      {{"/l=LPT2", "/p=GUIDE.BK"}, ""},
      {{"b=GUIDE.BK"}, ""},
      {{"/b=" + long_path}, std::string(79, 'x')},
      {{"/b=/" + long_path}, "/" + long_path},  // a host path is taken whole
  };
  for (const BookCase& c : cases) {
    // The empty row needs its own label, since back() on an empty vector is undefined.
    EXPECT_EQ(BookPathFrom(c.args), c.path) << (c.args.empty() ? "" : c.args.back());
  }
}

}  // namespace
