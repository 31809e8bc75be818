#include "lha/Extract.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/FindFile.h"
#include "dos/Path.h"

namespace lha {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes HostDir and every missing directory above it.
bool MakeDirectories(const std::string& hostDir) {
  struct stat st;
  if (::stat(hostDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = hostDir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(hostDir.substr(0, slash))) {
    return false;
  }
  return ::mkdir(hostDir.c_str(), 0777) == 0 || errno == EEXIST;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

void RemoveTree(const std::string& hostDir) {
  ::nftw(hostDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Runs "lhasa" to unpack Archive, without stored directories, into WorkDir. Its standard
// streams are /dev/null, so it neither prints nor waits for an answer.
int RunArchiver(const std::string& archive, const std::string& workDir) {
  std::string command = "eiqf";  // extract, ignore stored paths, quiet, overwrite
  std::vector<char*> argv = {const_cast<char*>("lhasa"), command.data(),
                             const_cast<char*>(archive.c_str()), nullptr};
  // A close-on-exec pipe tells a failed exec from a program that ran: it stays empty when
  // the exec succeeds.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return exArchiverMissing;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return exArchiverMissing;
  }
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp(argv[0], argv.data());
    int err = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got > 0) return exArchiverMissing;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return exArchiverFailed;
  return exOk;
}

bool HasProgramExtension(const std::string& name) {
  for (const char* ext : {"*.EXE", "*.COM", "*.BAT"}) {
    if (dos::MatchWildcard(ext, name)) return true;
  }
  return false;
}

// Moves the unpacked File into HostDir. Programs become executable, as every ".EXE" is on
// DOS; other files get the usual permissions.
bool MoveInto(const std::string& workDir, const std::string& file, const std::string& hostDir) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = (HasProgramExtension(file) ? 0777 : 0666) & ~mask;
  std::string from = workDir + "/" + file;
  std::string to = dos::HostPath(hostDir + "/" + file);
  return !to.empty() && ::chmod(from.c_str(), mode) == 0 && ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> UnpackedFiles(const std::string& workDir) {
  std::vector<std::string> files;
  DIR* dir = ::opendir(workDir.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && IsRegularFile(workDir + "/" + name)) files.push_back(name);
  }
  ::closedir(dir);
  return files;
}

int ExtractInto(const LhaCommand& command, const std::string& archive, const std::string& hostDir,
                const std::string& workDir) {
  int result = RunArchiver(archive, workDir);
  if (result != exOk) return result;
  std::vector<std::string> files = UnpackedFiles(workDir);
  std::vector<std::string> chosen;
  for (const std::string& name : command.Names) {
    bool found = false;
    for (const std::string& file : files) {
      if (!dos::MatchWildcard(name, file)) continue;
      found = true;
      bool seen = false;
      for (const std::string& c : chosen) seen = seen || c == file;
      if (!seen) chosen.push_back(file);
    }
    if (!found) return exNameNotFound;
  }
  for (const std::string& file : chosen) {
    if (!MoveInto(workDir, file, hostDir)) return exWriteFailed;
  }
  return exOk;
}

}  // namespace

int Extract(const LhaCommand& command) {
  std::string archive = dos::HostPath(command.Archive);
  struct stat st;
  if (archive.empty() || ::stat(archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return exArchiveMissing;
  }
  std::string hostDir = dos::HostPath(command.Dir);
  if (hostDir.empty() || !MakeDirectories(hostDir)) return exWriteFailed;
  std::string pattern = hostDir + (hostDir == "/" ? "" : "/") + ".lha-XXXXXX";
  if (!::mkdtemp(pattern.data())) return exWriteFailed;
  int result = ExtractInto(command, archive, hostDir, pattern);
  RemoveTree(pattern);
  return result;
}

}  // namespace lha
