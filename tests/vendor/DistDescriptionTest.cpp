// The description file: a sound one read whole, and each kind of error reported with the
// file and the line at fault.
#include "vendor/DistDescription.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using vendor::DistDescription;

// A sound description; the cases below change one line of it or add lines.
const std::string Sound =
    "# A product\n"                               // 1
    "product = WIDGET 2.0\n"                      // 2
    "title = Widget v2.0 Installation\n"          // 3
    "notice = Copyright (c) 2026 Widget Works\n"  // 4
    "welcome-title = Installing the Widget\n"     // 5
    "welcome = Welcome to the Widget.\n"          // 6
    "space = You will need 1 MB.\n"               // 7
    "vendinfo = WIDGET 2.0\n"                     // 8
    "vendinfo =\n"                                // 9
    "\n"                                          // 10
    "[base]\n"                                    // 11
    "title = Widget documentation\n"              // 12
    "root = library\n"                            // 13
    "dir = \\\n"                                  // 14
    "file = README.TXT\n"                         // 15
    "\n"                                          // 16
    "[dos-help]\n"                                // 17
    "title = Help for the DOS IDE\n"              // 18
    "root = base\n"                               // 19
    "dir = \\BIN\\\n"                             // 20
    "file = help/WIDGET.TPH\n";                   // 21

// The order of the checks matters: the two ASSERTs end the test before a failed parse is
// dereferenced or a short component list is indexed, while the EXPECTs between them go on and
// report several differences in one run.
TEST(DistDescription, ReadsASoundDescription) {
  std::string error;
  auto d = DistDescription::Parse(Sound, "w.dist", error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->Product, "WIDGET 2.0");
  EXPECT_EQ(d->Texts.Title, "Widget v2.0 Installation");
  EXPECT_EQ(d->Texts.Welcome, "Welcome to the Widget.");
  EXPECT_EQ(d->VendorInfo, (std::vector<std::string>{"WIDGET 2.0", ""}));
  // The base component goes last, whatever its place in the file.
  ASSERT_EQ(d->Components.size(), 2u);
  // The description names no archive. It follows from the component's name: [dos-help] gives
  // INSTTPH.LZH and [base] gives INSTALL.LZH.
  EXPECT_EQ(d->Components[0].Archive, "INSTTPH.LZH");
  EXPECT_EQ(d->Components[0].Mask, 0x10);
  // False comes from "root = base"; the [base] component has "root = library" instead.
  EXPECT_FALSE(d->Components[0].Library);
  EXPECT_EQ(d->Components[0].Dir, "\\BIN\\");
  ASSERT_EQ(d->Components[0].Files.size(), 1u);
  EXPECT_EQ(d->Components[0].Files[0].Path, "help/WIDGET.TPH");
  // Lines count from 1 and include the '#' line and the blank ones, so the second 'file' key of
  // Sound stands on 21.
  EXPECT_EQ(d->Components[0].Files[0].Line, 21u);
  EXPECT_EQ(d->Components[1].Archive, "INSTALL.LZH");
  EXPECT_EQ(d->Components[1].Mask, 0);
  // Hints not given: the installer's usual ones, and one made from the component's title.
  EXPECT_EQ(d->Texts.Hints[0], "Abort installation and exit to DOS");
  EXPECT_EQ(d->Texts.Hints[9], "Install Help for the DOS IDE");
}

// One case for the parameterized test: a whole description text with one fault and the exact
// message it must give. Title serves twice, printed as the value of a failing case and turned into
// the test's name by Name.
struct DescriptionError {
  const char* Title;
  std::string Text;
  const char* Message;
};

// GoogleTest finds this through the type's namespace, so it has to stay beside DescriptionError.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const DescriptionError& c, std::ostream* os) {
  *os << c.Title;
}

// Sound with line Line replaced by Replacement (several lines, or none, when it says so).
std::string WithLine(unsigned line, const std::string& replacement) {
  std::string out;
  unsigned n = 0;
  std::size_t i = 0;
  while (i < Sound.size()) {
    std::size_t nl = Sound.find('\n', i);
    ++n;
    out += n == line ? replacement : Sound.substr(i, nl - i + 1);
    // This relies on Sound ending in a line end: for a last line without one, find gives npos,
    // npos + 1 is 0, and the loop would start over at the first line.
    i = nl + 1;
  }
  return out;
}

// The welcome text's lines are counted as the installer wraps them, at blanks: four words of 40
// columns take four lines of 60, five take five although their 204 characters would fill four.
TEST(DistDescription, CountsTheWelcomeLinesAsTheInstallerWrapsThem) {
  // Two words and a blank need 81 columns, so no two share a line of 60. Four words are 163
  // characters and five are 204, both under the 240 that four full lines hold; a count by length
  // alone would accept the second text.
  const std::string word(40, 'w');
  std::string error;
  EXPECT_TRUE(DistDescription::Parse(
      WithLine(6, "welcome = " + word + " " + word + " " + word + " " + word + "\n"), "w.dist",
      error))
      << error;
  EXPECT_FALSE(DistDescription::Parse(
      WithLine(6, "welcome = " + word + " " + word + " " + word + " " + word + " " + word + "\n"),
      "w.dist", error));
  EXPECT_EQ(error, "w.dist:6: 'welcome' takes more than 4 lines of 60 columns");
}

// TEST_P needs a fixture class of its own to carry the parameter type; it adds nothing else.
class DistDescriptionErrors : public ::testing::TestWithParam<DescriptionError> {};

TEST_P(DistDescriptionErrors, NameTheFileAndTheLine) {
  const DescriptionError& c = GetParam();
  std::string error;
  EXPECT_FALSE(DistDescription::Parse(c.Text, "w.dist", error));
  // The whole message is compared, so a change of wording in the parser has to be made in the
  // table below too.
  EXPECT_EQ(error, c.Message);
}

// GoogleTest accepts only letters, digits and underscores here and wants each name once, so "title
// too long" becomes "titletoolong". Two titles that differ just in blanks or signs would clash.
std::string Name(const ::testing::TestParamInfo<DescriptionError>& info) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char.
  for (const char* p = info.param.Title; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistDescriptionErrors,
    ::testing::Values(
        DescriptionError{"unknown key", WithLine(3, "Titel = Widget\n"),
                         "w.dist:3: unknown key 'Titel'"},
        DescriptionError{"unknown key in a component", WithLine(15, "files = README.TXT\n"),
                         "w.dist:15: unknown key 'files' in component [base]"},
        DescriptionError{"no equals sign", WithLine(6, "welcome Welcome\n"),
                         "w.dist:6: expected 'key = value'"},
        DescriptionError{"key twice", WithLine(7, "title = Again\n"),
                         "w.dist:7: key 'title' given twice (first on line 3)"},
        DescriptionError{"empty value", WithLine(4, "notice =\n"),
                         "w.dist:4: key 'notice' has no value"},
        DescriptionError{"title too long", WithLine(3, "title = " + std::string(46, 'x') + "\n"),
                         "w.dist:3: 'title' is 46 characters long; its line holds 45"},
        DescriptionError{"welcome over four lines",
                         WithLine(6, "welcome = " + std::string(300, 'w') + "\n"),
                         "w.dist:6: 'welcome' takes more than 4 lines of 60 columns"},
        DescriptionError{"not plain ASCII", WithLine(4, "notice = \xC2\xA9 2026\n"),
                         "w.dist:4: 'notice' holds a character that is not plain ASCII"},
        DescriptionError{"comma in the product", WithLine(2, "product = WIDGET, 2.0\n"),
                         "w.dist:2: 'product' must not hold a comma (it ends the script's first "
                         "field)"},
        DescriptionError{"comma in a component title", WithLine(12, "title = Docs, notes\n"),
                         "w.dist:12: a component's 'title' must not hold a comma"},
        DescriptionError{"unknown component", WithLine(17, "[os2]\n"),
                         "w.dist:17: unknown component 'os2'"},
        DescriptionError{"component twice", WithLine(17, "[base]\n"),
                         "w.dist:17: component 'base' given twice (first on line 11)"},
        DescriptionError{"unclosed component line", WithLine(17, "[dos-help\n"),
                         "w.dist:17: a component line is written as [name]"},
        DescriptionError{"bad root", WithLine(19, "root = lib\n"),
                         "w.dist:19: 'root' is 'library' or 'base', not 'lib'"},
        DescriptionError{"directory without backslashes", WithLine(20, "dir = BIN\n"),
                         "w.dist:20: 'BIN' is not a DOS directory written as \\ or \\NAME\\...\\"},
        DescriptionError{"directory of a long name", WithLine(20, "dir = \\BINARIES9\\TOOLS\\\n"),
                         "w.dist:20: '\\BINARIES9\\TOOLS\\' is not a DOS directory written as \\ "
                         "or \\NAME\\...\\"},
        DescriptionError{"hint for the base", WithLine(13, "root = library\nhint = x\n"),
                         "w.dist:14: the base component has no check box to give a 'hint'"},
        DescriptionError{"component without files", WithLine(21, "\n"),
                         "w.dist:17: component [dos-help] names no 'file'"},
        DescriptionError{"component without a title", WithLine(18, "\n"),
                         "w.dist:17: component [dos-help] has no 'title'"},
        DescriptionError{"component without a root", WithLine(19, "\n"),
                         "w.dist:17: component [dos-help] has no 'root'"},
        DescriptionError{"missing text", WithLine(5, "\n"), "w.dist: no 'welcome-title' given"},
        DescriptionError{"no base component", WithLine(11, "[tp6]\n"),
                         "w.dist: no [base] component: the installer needs INSTALL.LZH"}),
    Name);

}  // namespace
