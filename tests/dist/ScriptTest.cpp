// The installation script of the distribution, read the way the installer reads it: its
// counts must match the files its sections name for every component, and every file it names
// must come out of its archive with lha.exe where the script says.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DistTestUtil.h"

namespace {

using disttest::List;
using disttest::ReadFile;
using disttest::RunProgram;
using disttest::Scratch;

using disttest::distDir;
using disttest::lhaExe;
using disttest::stageDir;

// The lines of a DOS text: a CR ends a line, an LF right after it is skipped, Ctrl-Z ends it.
std::vector<std::string> DosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool ended = false;
  for (std::size_t i = 0; i < text.size() && text[i] != 26; ++i) {
    if (text[i] == '\r') {
      lines.push_back(line);
      line.clear();
      ended = true;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(text[i]);
    ended = false;
  }
  if (!line.empty() || !ended) lines.push_back(line);
  return lines;
}

std::string Field(const std::string& line, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = line.find(',', start);
    if (start == std::string::npos) return "ERROR";
    ++start;
  }
  return line.substr(start, line.find(',', start) - start);
}

// One file line of a selected section, with the state it is extracted under.
struct FileLine {
  std::string Archive;
  std::string Dir;  // Root + CurDir
  std::string Name;
};

struct Walk {
  long Expected = 0;
  std::vector<FileLine> Files;
  int VendorLines = 0;
  std::string ReadmePath;
};

class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = ReadFile(distDir + "/install.inf");
    lines_ = DosLines(text_);
  }

  // The script walked for ComponentMask with the two target directories given.
  Walk WalkScript(unsigned componentMask, const std::string& baseDir,
                  const std::string& destPath) const {
    Walk walk;
    std::size_t i = 0;
    while (i < lines_.size() && (lines_[i].empty() || lines_[i][0] == '{')) ++i;
    EXPECT_LT(i + 1, lines_.size()) << "no header line";
    walk.Expected = std::strtol(Field(lines_[i++], 2).c_str(), nullptr, 10);
    for (; i < lines_.size() && !lines_[i].empty(); ++i) {
      unsigned mask = static_cast<unsigned>(std::strtol(Field(lines_[i], 1).c_str(), nullptr, 10));
      if (mask & componentMask)
        walk.Expected += std::strtol(Field(lines_[i], 2).c_str(), nullptr, 10);
    }
    EXPECT_LT(i, lines_.size()) << "the count table does not end with an empty line";
    ++i;
    bool sectionStart = true;
    std::string root, curDir, archive;
    for (; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      if (line.empty() || line[0] == '{') {
        sectionStart = true;
      } else if (sectionStart) {
        unsigned mask = static_cast<unsigned>(std::strtol(Field(line, 1).c_str(), nullptr, 10));
        EXPECT_NE(Field(line, 2), "ERROR") << line;
        if (mask == 0 || (mask & componentMask)) {
          sectionStart = false;
        } else {
          while (i + 1 < lines_.size() && !lines_[i + 1].empty()) ++i;
        }
      } else if (line.rfind("DIR ", 0) == 0) {
        curDir = line.substr(4);
        EXPECT_TRUE(curDir.front() == '\\' && curDir.back() == '\\') << line;
      } else if (line.rfind("TYPE ", 0) == 0) {
        root = line.substr(5, 3) == "LIB" ? destPath : baseDir;
      } else if (line.rfind("ARC ", 0) == 0) {
        archive = line.substr(4);
        EXPECT_LE(archive.size(), 11u) << line;
      } else if (line.rfind("EXT VENDINFO.DIZ", 0) == 0) {
        ++walk.VendorLines;
      } else {
        EXPECT_FALSE(root.empty() || curDir.empty() || archive.empty()) << "state unset: " << line;
        walk.Files.push_back({archive, root + curDir, line});
      }
    }
    walk.ReadmePath = root + curDir + "readme.exe";
    return walk;
  }

  std::string text_;
  std::vector<std::string> lines_;
};

TEST_F(Script, IsDosText) {
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] != '\n') continue;
    ASSERT_TRUE(i > 0 && text_[i - 1] == '\r') << "bare line feed at " << i;
  }
}

TEST_F(Script, CountsMatchTheFilesOfEveryComponent) {
  for (unsigned mask : {0u, 1u, 2u, 4u, 8u, 16u, 32u, 5u, 63u}) {
    Walk walk = WalkScript(mask, "B:", "D:");
    EXPECT_EQ(walk.Expected, static_cast<long>(walk.Files.size()) + walk.VendorLines)
        << "component mask " << mask;
    EXPECT_EQ(walk.VendorLines, 1) << "component mask " << mask;
    EXPECT_EQ(walk.ReadmePath, "D:\\readme.exe") << "component mask " << mask;
  }
}

TEST_F(Script, EveryFileComesOutOfItsArchiveWhereTheScriptSays) {
  Scratch scratch;
  std::string base = "C:" + scratch.Path("ZORVATH");
  for (char& c : base) {
    if (c == '/') c = '\\';
  }
  Walk walk = WalkScript(63, base, base + "\\PELLION");
  for (const FileLine& f : walk.Files) {
    // The command line the installer builds, split at blanks as its child sees it.
    std::vector<std::string> args = {"e", "/s1", "/n2", "/m1", f.Archive, f.Dir, f.Name};
    ASSERT_EQ(RunProgram(lhaExe, args, distDir).ExitCode, 0) << f.Archive << " " << f.Name;
    std::string hostDir = f.Dir.substr(2);
    for (char& c : hostDir) {
      if (c == '\\') c = '/';
    }
    bool found = false;
    for (const std::string& entry : List(hostDir)) {
      found = found || fnmatch(f.Name.c_str(), entry.c_str(), FNM_CASEFOLD) == 0;
    }
    EXPECT_TRUE(found) << f.Name << " in " << f.Dir;
  }
  EXPECT_FALSE(disttest::FindNoCase(distDir, "vendinfo.diz").empty());
  // Every file of every archive is installed once the script has run for all components.
  std::size_t staged = 0;
  for (const std::string& archive : List(stageDir)) staged += List(stageDir + "/" + archive).size();
  std::string command = "find '" + scratch.Path() + "' -type f | wc -l";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned long installed = 0;
  EXPECT_EQ(std::fscanf(pipe, "%lu", &installed), 1);
  ::pclose(pipe);
  EXPECT_EQ(installed, staged);
  std::string readme = scratch.Path("ZORVATH/PELLION/readme.exe");
  struct stat st;
  ASSERT_EQ(::stat(readme.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  disttest::RunResult shown = RunProgram(readme, {}, scratch.Path());
  EXPECT_EQ(shown.ExitCode, 0);
  EXPECT_NE(shown.Output.find("PELLION 1.0"), std::string::npos);
}

}  // namespace
