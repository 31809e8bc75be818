#include "dos/Exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/Args.h"
#include "dos/DosError.h"
#include "dos/Path.h"

namespace dos {
namespace {

int lastExitCode = 0;

int StartError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return deFileNotFound;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return deNotEnoughMemory;
    case ENOEXEC:
      return deInvalidFormat;
    default:
      return deAccessDenied;
  }
}

bool IsFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file to run for Program: with a directory, that path; without one, the file of
// that name in the current directory, else the first executable file of that name along PATH.
std::string FindProgram(std::string_view program) {
  bool hasDirectory = program.find_first_of("\\/:") != std::string_view::npos;
  std::string here = HostPath(program);
  if (hasDirectory || IsFile(here)) return here;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  std::string firstFound;
  std::size_t i = 0;
  while (i <= dirs.size()) {
    std::size_t end = dirs.find(':', i);
    if (end == std::string_view::npos) end = dirs.size();
    std::string dir(dirs.substr(i, end - i));
    if (dir.empty()) dir = std::string(1, '.');
    std::string candidate = dir + "/" + std::string(program);
    if (IsFile(candidate)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      if (firstFound.empty()) firstFound = candidate;
    }
    i = end + 1;
  }
  // A file that is there but cannot be run gives "access denied"; none at all "not found".
  return firstFound.empty() ? here : firstFound;
}

}  // namespace

int Exec(std::string_view program, std::string_view commandTail) {
  std::string file = FindProgram(program);
  std::vector<std::string> args = SplitCommandTail(commandTail);
  args.insert(args.begin(), std::string(program));
  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return deNotEnoughMemory;

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t child = ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close(report[0]);
    // execv, not execvp: execvp would hand a file that is not a program to the shell.
    ::execv(file.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }

  int result = deOk;
  ::close(report[1]);
  if (child < 0) {
    result = StartError(errno);
  } else {
    int err = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof err)) {
      result = StartError(err);
    } else if (WIFEXITED(status)) {
      lastExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      lastExitCode = 0x100 + WTERMSIG(status);
    }
  }
  ::close(report[0]);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

int DosExitCode() {
  return lastExitCode;
}

std::string ShellProgram() {
  const char* shell = std::getenv("SHELL");
  if (shell && shell[0]) return shell;
  return "/bin/sh";
}

}  // namespace dos
