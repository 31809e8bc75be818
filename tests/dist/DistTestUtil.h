#pragma once
// Helpers of the distribution tests: a scratch directory, running a program of the
// distribution with its output captured, and reading files back.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace disttest {

// The distribution the build assembled, its archiver, and the folder its archives were made
// from.
inline const std::string lhaExe = VELOMAR_LHA_EXE;
inline const std::string distDir = VELOMAR_DIST_DIR;
inline const std::string stageDir = VELOMAR_DIST_STAGE;

// The archiver's exit codes.
enum : int {
  exOk = 0,
  exBadCommand = 1,
  exArchiveMissing = 2,
  exDamagedArchive = 4,
  exNameNotFound = 5,
  exWriteFailed = 6,
  exNoMemory = 8
};

// A fresh directory under /tmp, removed with everything in it afterwards.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/velomar-dist-XXXXXX";
    char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~Scratch() {
    if (!path_.empty()) {
      std::string command = "rm -rf '" + path_ + "'";
      [[maybe_unused]] int ignored = std::system(command.c_str());
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] std::string Path(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

struct RunResult {
  int ExitCode = -1;
  std::string Output;  // standard output and error together
};

// Runs Program with Args in the directory Cwd, with Env ("NAME=value") added to the
// environment, and waits for it. Prepare, when given, runs in the child just before the
// program starts (to set a resource limit, say).
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::vector<std::string>& env = {},
                            const std::function<void()>& prepare = nullptr) {
  RunResult result;
  int out[2];
  if (::pipe(out) != 0) return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (prepare) prepare();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) result.Output.append(buf, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The names in Dir, sorted; empty when Dir does not exist.
inline std::vector<std::string> List(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The entry of Dir called Name in any letter case, as a full path; empty when there is none.
inline std::string FindNoCase(const std::string& dir, const std::string& name) {
  for (const std::string& entry : List(dir)) {
    if (::strcasecmp(entry.c_str(), name.c_str()) == 0) return dir + "/" + entry;
  }
  return "";
}

inline bool IsDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A test name from a case title: its letters and digits.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.Title; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

}  // namespace disttest
