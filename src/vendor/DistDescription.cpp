/*
 * Turns description text into a DistDescription, or into a message about the first thing wrong
 * with it. Run cuts the text into lines, Line sorts each into a heading or a key, and Section,
 * GlobalKey and ComponentKey check it and store it in d_. Keys before the first heading are the
 * product's; those after a heading belong to that component, with no way back. Finish then does
 * what needs the whole text: missing keys, default hints and the place of the base component.
 */
#include "vendor/DistDescription.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "tv/StaticText.h"
#include "vendor/DosName.h"

namespace vendor {
namespace {

// The components the installer knows, in the order of its options dialog: each has its
// archive, its bit of the component mask and the help context of its check box.
struct ComponentKind {
  const char* Key;
  const char* Archive;
  std::uint16_t Mask;
  int Hint;  // index into InstallerTexts::Hints, -1 for none
};
// Mask 0 marks the base component; Finish finds it by that. The hint indexes 5 to 10 here and
// those of HintKeys share one array, so they must not overlap.
constexpr ComponentKind Kinds[] = {
    {"tp6", "INSTTP6.LZH", 0x01, 5},      {"tp7", "INSTTPU.LZH", 0x02, 6},
    {"dpmi", "INSTTPP.LZH", 0x04, 7},     {"windows", "INSTTPW.LZH", 0x08, 8},
    {"dos-help", "INSTTPH.LZH", 0x10, 9}, {"windows-help", "INSTHLP.LZH", 0x20, 10},
    {"base", "INSTALL.LZH", 0x00, -1},
};

// The hints of the installer's own views, with the text they have when the description gives
// none.
struct HintKey {
  const char* Key;
  int Index;
  const char* Default;
};
constexpr HintKey HintKeys[] = {
    {"hint-cancel", 0, "Abort installation and exit to DOS"},
    {"hint-base", 1, "Path for files that are common to all products"},
    {"hint-continue", 2, "Proceed with installation"},
    {"hint-destination", 3, "Path where all files of the product will be installed"},
    {"hint-install", 4, "Start installation"},
    {"hint-installing", 11, "Installing..."},
};

// The single texts of the description, and the room each has.
struct TextKey {
  const char* Key;
  std::string InstallerTexts::*Field;  // null for the script header's product field
  unsigned Width;
  // With 1 the text is measured by its length, with more by its wrapped layout.
  unsigned Lines;
};
const TextKey TextKeys[] = {
    {"product", nullptr, 60, 1},
    {"title", &InstallerTexts::Title, TitleWidth, 1},
    {"notice", &InstallerTexts::Notice, NoticeWidth, 1},
    {"welcome-title", &InstallerTexts::WelcomeTitle, WelcomeTitleWidth, 1},
    {"welcome", &InstallerTexts::Welcome, WelcomeWidth, WelcomeLines},
    {"space", &InstallerTexts::Space, SpaceWidth, SpaceLines},
};

// The widest section title: a screen line. The progress dialog shows its first 42 columns.
constexpr unsigned SectionTitleWidth = 76;
// The widest line of vendinfo.diz, by the custom of such files.
constexpr unsigned VendorInfoWidth = 45;

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Serves one text only: Run moves the result out of d_ at the end.
class Parser {
 public:
  Parser(const std::string& name, std::string& error) : name_(name), error_(error) {}

  std::optional<DistDescription> Run(const std::string& text);

 private:
  bool Fail(unsigned line, const std::string& message) {
    error_ = name_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
    return false;
  }
  bool Line(unsigned number, const std::string& raw);
  bool Section(unsigned number, const std::string& name);
  bool GlobalKey(unsigned number, const std::string& key, const std::string& value);
  bool ComponentKey(unsigned number, const std::string& key, const std::string& value);
  bool CheckText(unsigned number, const std::string& key, const std::string& value, unsigned width,
                 unsigned lines);
  bool Once(unsigned number, const std::string& key);
  bool Finish();

  // Both references are the caller's objects and must outlive the parser.
  const std::string& name_;
  std::string& error_;
  DistDescription d_;
  // A product key has an empty section part: "/title" beside "tp6/title".
  std::map<std::string, unsigned> seen_;  // "section/key" -> line, for the keys given once
  std::map<std::string, unsigned> sections_;
  // Points into d_.Components, null before the first heading. Growing that vector can move its
  // elements, so Section sets it anew after each push_back.
  Component* current_ = nullptr;
};

bool Parser::Once(unsigned number, const std::string& key) {
  std::string id = (current_ ? current_->Key : std::string()) + "/" + key;
  // emplace leaves an existing entry alone, so on a repeat the iterator still gives the line of
  // the first use.
  auto [it, fresh] = seen_.emplace(id, number);
  if (!fresh)
    return Fail(number,
                "key '" + key + "' given twice (first on line " + std::to_string(it->second) + ")");
  return true;
}

bool Parser::CheckText(unsigned number, const std::string& key, const std::string& value,
                       unsigned width, unsigned lines) {
  if (value.empty()) return Fail(number, "key '" + key + "' has no value");
  // Unsigned, so that a byte such as 0xE9 compares as 233 and not as a negative number. A tab
  // inside the value (9) is refused too.
  for (unsigned char c : value)
    if (c < 32 || c > 126)
      return Fail(number, "'" + key + "' holds a character that is not plain ASCII");
  if (lines == 1 && value.size() > width)
    return Fail(number, "'" + key + "' is " + std::to_string(value.size()) +
                            " characters long; its line holds " + std::to_string(width));
  // Measured as the installer's static text lays it out.
  if (lines > 1 && tv::StaticText::Layout(value, static_cast<int>(width)).size() > lines)
    return Fail(number, "'" + key + "' takes more than " + std::to_string(lines) + " lines of " +
                            std::to_string(width) + " columns");
  return true;
}

bool Parser::Section(unsigned number, const std::string& name) {
  const ComponentKind* kind = nullptr;
  for (const ComponentKind& k : Kinds)
    if (name == k.Key) kind = &k;
  if (!kind) return Fail(number, "unknown component '" + name + "'");
  // Refusing a second heading of the same name also keeps the "section/key" entries of seen_
  // unambiguous.
  auto [it, fresh] = sections_.emplace(name, number);
  if (!fresh)
    return Fail(number, "component '" + name + "' given twice (first on line " +
                            std::to_string(it->second) + ")");
  Component c;
  c.Key = kind->Key;
  c.Archive = kind->Archive;
  c.Mask = kind->Mask;
  c.Line = number;
  d_.Components.push_back(c);
  current_ = &d_.Components.back();
  return true;
}

bool Parser::GlobalKey(unsigned number, const std::string& key, const std::string& value) {
  for (const TextKey& t : TextKeys) {
    if (key != t.Key) continue;
    if (!Once(number, key) || !CheckText(number, key, value, t.Width, t.Lines)) return false;
    // A null Field means 'product', the one text here that is stored outside Texts.
    if (!t.Field && value.find(',') != std::string::npos)
      return Fail(number, "'product' must not hold a comma (it ends the script's first field)");
    (t.Field ? d_.Texts.*(t.Field) : d_.Product) = value;
    return true;
  }
  for (const HintKey& h : HintKeys) {
    if (key != h.Key) continue;
    if (!Once(number, key) || !CheckText(number, key, value, HintWidth, 1)) return false;
    d_.Texts.Hints[h.Index] = value;
    return true;
  }
  // May be repeated, so Once is not asked: each use adds a line, in the order given. An empty
  // value is kept as a blank line, which is why CheckText, which refuses empty values, is passed
  // over for it.
  if (key == "vendinfo") {
    if (value.size() > VendorInfoWidth)
      return Fail(number, "a 'vendinfo' line holds at most " + std::to_string(VendorInfoWidth) +
                              " characters");
    if (!value.empty() && !CheckText(number, key, value, VendorInfoWidth, 1)) return false;
    d_.VendorInfo.push_back(value);
    return true;
  }
  if (key == "readme") {
    if (!Once(number, key)) return false;
    if (value.empty()) return Fail(number, "key 'readme' has no value");
    // The path is stored as written, with its line for later messages; only an empty one is
    // refused here.
    d_.Readme = ProductFile{value, number};
    return true;
  }
  return Fail(number, "unknown key '" + key + "'");
}

bool Parser::ComponentKey(unsigned number, const std::string& key, const std::string& value) {
  Component& c = *current_;
  // Another key that may be repeated; the files keep the order of the description.
  if (key == "file") {
    if (value.empty()) return Fail(number, "key 'file' has no value");
    c.Files.push_back({value, number});
    return true;
  }
  if (key == "title") {
    if (!Once(number, key) || !CheckText(number, key, value, SectionTitleWidth, 1)) return false;
    if (value.find(',') != std::string::npos)
      return Fail(number, "a component's 'title' must not hold a comma");
    c.Title = value;
    return true;
  }
  if (key == "hint") {
    // The hint is stored with the installer's texts, not in the component, so its place comes from
    // Kinds: in [tp7] it goes to Hints[6].
    int index = -1;
    for (const ComponentKind& k : Kinds)
      if (c.Key == k.Key) index = k.Hint;
    if (index < 0) return Fail(number, "the base component has no check box to give a 'hint'");
    if (!Once(number, key) || !CheckText(number, key, value, HintWidth, 1)) return false;
    d_.Texts.Hints[index] = value;
    return true;
  }
  if (key == "root") {
    // Library is true by default and so can't show whether 'root' was given; Finish looks for the
    // entry that Once makes here.
    if (!Once(number, key)) return false;
    if (value != "library" && value != "base")
      return Fail(number, "'root' is 'library' or 'base', not '" + value + "'");
    c.Library = value == "library";
    return true;
  }
  if (key == "dir") {
    if (!Once(number, key)) return false;
    // This refuses an empty value as well, so an empty Dir in Finish means that the key was left
    // out.
    if (!IsDosDirectory(value))
      return Fail(number, "'" + value + "' is not a DOS directory written as \\ or \\NAME\\...\\");
    c.Dir = value;
    return true;
  }
  return Fail(number, "unknown key '" + key + "' in component [" + c.Key + "]");
}

bool Parser::Line(unsigned number, const std::string& raw) {
  std::string line = Trim(raw);
  // Only a '#' that starts the line makes a comment; a later one is part of the value.
  if (line.empty() || line[0] == '#') return true;
  if (line.front() == '[') {
    // A lone "[" fails here, so the line has at least two characters and size() - 2 below can't
    // wrap round. "[ tp6 ]" gives "tp6".
    if (line.back() != ']') return Fail(number, "a component line is written as [name]");
    return Section(number, Trim(line.substr(1, line.size() - 2)));
  }
  // The first '=' divides the line, so "title = A=B" has the value "A=B".
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return Fail(number, "expected 'key = value'");
  std::string key = Trim(line.substr(0, eq));
  std::string value = Trim(line.substr(eq + 1));
  if (key.empty()) return Fail(number, "expected 'key = value'");
  return current_ ? ComponentKey(number, key, value) : GlobalKey(number, key, value);
}

bool Parser::Finish() {
  for (const TextKey& t : TextKeys)
    if (!seen_.count(std::string("/") + t.Key))
      return Fail(0, std::string("no '") + t.Key + "' given");
  // CheckText lets no empty hint in, so an empty one was not given.
  for (const HintKey& h : HintKeys)
    if (d_.Texts.Hints[h.Index].empty()) d_.Texts.Hints[h.Index] = h.Default;
  bool base = false;
  for (const Component& c : d_.Components) {
    if (c.Title.empty()) return Fail(c.Line, "component [" + c.Key + "] has no 'title'");
    if (c.Dir.empty()) return Fail(c.Line, "component [" + c.Key + "] has no 'dir'");
    if (!seen_.count(c.Key + "/root"))
      return Fail(c.Line, "component [" + c.Key + "] has no 'root'");
    base = base || c.Mask == 0;
    // The base component may do without files when there is a README program, since that goes into
    // its archive.
    if (c.Files.empty() && !(c.Mask == 0 && d_.Readme))
      return Fail(c.Line, "component [" + c.Key + "] names no 'file'");
  }
  if (!base) return Fail(0, "no [base] component: the installer needs INSTALL.LZH");
  // The check boxes of the components not shipped keep a hint of their own all the same.
  for (const ComponentKind& k : Kinds) {
    if (k.Hint < 0 || !d_.Texts.Hints[k.Hint].empty()) continue;
    std::string title;
    for (const Component& c : d_.Components)
      if (c.Key == k.Key) title = c.Title;
    d_.Texts.Hints[k.Hint] = title.empty() ? "Not part of this product" : "Install " + title;
    // A title may have 76 characters and "Install " adds 8, so the made-up hint is cut to the
    // width that CheckText demands of a given one.
    if (d_.Texts.Hints[k.Hint].size() > HintWidth) d_.Texts.Hints[k.Hint].resize(HintWidth);
  }
  // The script extracts the base component last: the README program is looked for where it
  // goes.
  for (std::size_t i = 0; i + 1 < d_.Components.size(); ++i) {
    if (d_.Components[i].Mask == 0) {
      // Copied first, because erase shifts the later components over this place. Afterwards
      // current_ no longer points at its component.
      Component last = d_.Components[i];
      d_.Components.erase(d_.Components.begin() + static_cast<long>(i));
      d_.Components.push_back(last);
      break;
    }
  }
  return true;
}

std::optional<DistDescription> Parser::Run(const std::string& text) {
  unsigned number = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t nl = text.find('\n', i);
    std::string raw = text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
    // Takes the rest of a CR LF line end away; Trim removes only blanks and tabs.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Blank and comment lines count too, so the numbers match those of an editor.
    ++number;
    if (!Line(number, raw)) return std::nullopt;
    if (nl == std::string::npos) break;
    i = nl + 1;
  }
  if (!Finish()) return std::nullopt;
  // d_ is a member, so without the move it would be copied.
  return std::move(d_);
}

}  // namespace

std::optional<DistDescription> DistDescription::Parse(const std::string& text,
                                                      const std::string& name, std::string& error) {
  Parser parser(name, error);
  return parser.Run(text);
}

std::optional<DistDescription> DistDescription::Read(const std::string& path,
                                                     const std::string& name, std::string& error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = name + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // fread gives 0 both at the end and on an error; ferror tells them apart below.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  const bool failed = std::ferror(in) != 0;
  // Saved before fclose, which may change errno.
  const int err = errno;
  std::fclose(in);
  if (failed) {
    error = name + ": cannot be read: " + std::strerror(err);
    return std::nullopt;
  }
  return Parse(text, name, error);
}

}  // namespace vendor
