/*
 * Maps drive letters to host directories and works out which letter the process's current
 * directory belongs to. The table of roots is loaded on first use. The current letter is a
 * remembered choice, which CurrentDrive checks against the host's directory at each call and
 * replaces when another root holds that directory and its own does not. Paths are matched to roots
 * as text, by whole components.
 */
#include "dos/Drives.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "dos/DosError.h"
#include "dos/Heap.h"
#include "dos/HostNames.h"
#include "dos/PathComponents.h"

namespace dos {
namespace {

struct DriveMap {
  bool loaded = false;
  std::array<std::string, 26> roots;
};

DriveMap map;
char current = 0;  // 0 until first chosen

int LetterIndex(char drive) {
  unsigned char c = static_cast<unsigned char>(drive);
  // Codes above 127 are refused because a locale may count them as letters, and their index would
  // fall outside the 26 roots.
  if (!std::isalpha(c) || c > 127) return -1;
  return std::toupper(c) - 'A';
}

// Folded, and with symbolic links resolved when the directory exists, so that the host's
// current directory (which the host reports without links) can be compared with it.
std::string CanonicalRoot(std::string_view dir) {
  std::string folded = FoldHostPath(dir);
  char* real = RetryOnShortage([&] { return ::realpath(folded.c_str(), nullptr); });
  // realpath fails for a directory that does not exist; the folded text then serves as the root.
  // Otherwise it allocates the result, which is copied and freed here.
  if (!real) return folded;
  std::string result = real;
  std::free(real);
  return result;
}

void LoadMap() {
  for (int i = 0; i < 26; ++i) {
    std::string name = "VELOMAR_DRIVE_";
    name += static_cast<char>('A' + i);
    const char* value = std::getenv(name.c_str());
    if (value && value[0] == '/') {
      map.roots[static_cast<std::size_t>(i)] = CanonicalRoot(value);
    } else {
      map.roots[static_cast<std::size_t>(i)] = std::string(1, '/');
    }
  }
  map.loaded = true;
}

const std::string& Root(int index) {
  if (!map.loaded) LoadMap();
  return map.roots[static_cast<std::size_t>(index)];
}

// True when Root (folded) holds the folded absolute path Host.
bool Holds(const std::string& root, std::string_view host) {
  if (root == "/") return !host.empty() && host[0] == '/';
  if (host.size() < root.size() || host.compare(0, root.size(), root) != 0) return false;
  // A root other than "/" has no slash at its end, so the next character decides: /dos holds
  // /dos/A but not /dos2.
  return host.size() == root.size() || host[root.size()] == '/';
}

}  // namespace

std::string DriveRoot(char drive) {
  int i = LetterIndex(drive);
  if (i < 0) return {};
  return Root(i);
}

bool SetDriveRoot(char drive, std::string_view hostDir) {
  int i = LetterIndex(drive);
  if (i < 0) return false;
  // Loading comes first, since a load at a later lookup would overwrite the root set here.
  if (!map.loaded) LoadMap();
  std::string dir(hostDir);
  if (dir.empty()) {
    dir = std::string(1, '/');
  } else if (dir[0] != '/') {
    dir = HostCurrentDir() + "/" + dir;
  }
  map.roots[static_cast<std::size_t>(i)] = CanonicalRoot(dir);
  return true;
}

void ReloadDriveMap() {
  LoadMap();
  // With no letter chosen, the next CurrentDrive picks one by the new roots.
  current = 0;
}

char DriveOf(std::string_view hostPath) {
  std::string host = FoldHostPath(hostPath);
  char best = 0;
  std::size_t bestLength = 0;
  // Decides between roots of equal length. When all are "/", a current D wins with rank 0; with
  // none chosen yet, C wins with rank 1. Letters of equal rank leave the earlier one in place.
  auto rank = [](char d) { return d == current ? 0 : d == 'C' ? 1 : 2; };
  for (int i = 0; i < 26; ++i) {
    const std::string& root = Root(i);
    if (!Holds(root, host)) continue;
    char d = static_cast<char>('A' + i);
    if (!best || root.size() > bestLength || (root.size() == bestLength && rank(d) < rank(best))) {
      best = d;
      bestLength = root.size();
    }
  }
  return best;
}

char CurrentDrive() {
  std::string cwd = HostCurrentDir();
  if (current == 0 || !Holds(Root(current - 'A'), cwd)) {
    char d = DriveOf(cwd);
    if (d) {
      // When no root holds the directory, an earlier choice stays, and C is taken if there was
      // none.
      current = d;
    } else if (current == 0) {
      current = 'C';
    }
  }
  return current;
}

int SetCurrentDrive(char drive) {
  int i = LetterIndex(drive);
  if (i < 0) return deInvalidDrive;
  const std::string& root = Root(i);
  // A root that cannot be entered (missing, or not a directory) is a drive that is not there.
  if (!Holds(root, HostCurrentDir()) && ::chdir(root.c_str()) != 0) return deInvalidDrive;
  current = static_cast<char>('A' + i);
  return deOk;
}

std::string GetDir(int drive) {
  char cur = CurrentDrive();
  char d = drive == 0 ? cur : static_cast<char>('A' + drive - 1);
  if (drive < 0 || drive > 26) return {};
  std::string result{d, ':'};
  if (d != cur) return result + "\\";
  std::string cwd = HostCurrentDir();
  const std::string& root = Root(d - 'A');
  if (!Holds(root, cwd)) return ShownHostName(cwd);
  // The root "/" is also the slash the result begins with, so it is kept. With the root /dos,
  // /dos/NEW leaves /NEW, and /dos itself leaves nothing, so a slash is put in.
  std::string rest = cwd.substr(root == "/" ? 0 : root.size());
  if (rest.empty()) rest = std::string(1, '/');
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return result + ShownHostName(rest);
}

std::string HostCurrentDir() {
  char buffer[4096];
  // getcwd fails when the directory has been removed or its path does not fit the buffer; callers
  // then get "/", which is still absolute.
  if (::getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

void FollowDrive(char drive) {
  const int i = LetterIndex(drive);
  if (i >= 0 && Holds(Root(i), HostCurrentDir())) current = static_cast<char>('A' + i);
}

}  // namespace dos
