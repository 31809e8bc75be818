/*
 * Turns the programs' path text into host paths and back. The text is first put into the host's
 * coding; Parse then picks the host directory to start from and folds the components below it.
 * From there HostPath has Resolve match each name against the disk, while FExpand writes the
 * components back in DOS form without looking them up. IsDirectory and Exists build on HostPath
 * and take its empty result as a path that names nothing.
 */
#include "dos/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "dos/Drives.h"
#include "dos/Heap.h"
#include "dos/HostNames.h"
#include "dos/PathComponents.h"

namespace dos {
namespace {

// isalpha follows the program's locale, so the test against 128 keeps a byte beyond ASCII from
// counting as a drive letter.
bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
         static_cast<unsigned char>(path[0]) < 128;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Bytes beyond ASCII must be equal, so names that differ only in the case of an accented letter
// stay different.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// A path taken apart: a host directory that it starts from and the folded components below.
struct Parsed {
  char drive = 0;  // the DOS drive the path is on; 0 for a host path
  std::string root;
  std::vector<std::string> parts;
  bool trailingSeparator = false;
};

// Components of the folded absolute host path Host below the folded root Root.
void AddBelowRoot(const std::string& root, const std::string& host,
                  std::vector<std::string>& parts) {
  AddComponents(std::string_view(host).substr(root == "/" ? 0 : root.size()), parts);
}

Parsed Parse(std::string_view path) {
  Parsed p;
  p.trailingSeparator = !path.empty() && IsSeparator(path.back());
  std::string_view rest = path;
  if (HasDrive(path)) {
    p.drive = Upper(path[0]);
    rest = path.substr(2);
  } else if (!path.empty() && path[0] == '/') {
    p.root = std::string(1, '/');
    AddComponents(rest, p.parts);
    return p;
  } else {
    p.drive = CurrentDrive();
  }
  p.root = DriveRoot(p.drive);
  bool fromRoot = !rest.empty() && IsSeparator(rest[0]);
  // Only the current drive has a current directory: with C current, "D:X" is X below the root of
  // D.
  if (!fromRoot && p.drive == CurrentDrive()) {
    // The current directory's components go in before the given ones, so that a leading ".." can
    // drop them: "a/b" and "..\x" fold to a, x.
    std::string cwd = HostCurrentDir();
    if (DriveOf(cwd) == 0) {
      // The host directory lies outside every drive: a host path relative to it.
      p.drive = 0;
      p.root = std::string(1, '/');
      AddComponents(cwd, p.parts);
    } else {
      AddBelowRoot(p.root, cwd, p.parts);
    }
  }
  AddComponents(rest, p.parts);
  return p;
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string result = dir;
  if (result.empty() || result.back() != '/') result += '/';
  result += name;
  return result;
}

// The entry of Dir whose name equals Name without regard to letter case; the first in byte
// order when there are several. Empty when there is none.
std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = RetryOnShortage([&] { return ::opendir(dir.c_str()); });
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Entries come in no fixed order; keeping the smallest makes the choice independent of it.
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(d);
  return best;
}

// Once a name matches nothing, the rest is appended without a search: with only BOOKS in "/d", the
// parts books, New, x give "/d/BOOKS/New/x".
std::string Resolve(const Parsed& p) {
  std::string current = p.root;
  bool matching = true;
  for (const std::string& part : p.parts) {
    std::string exact = Join(current, part);
    if (matching) {
      struct stat st;
      // lstat, so that a link whose target is gone still counts as an existing name.
      if (::lstat(exact.c_str(), &st) == 0) {
        current = exact;
        continue;
      }
      std::string found = FindIgnoringCase(current, part);
      if (!found.empty()) {
        current = Join(current, found);
        continue;
      }
      matching = false;
    }
    current = exact;
  }
  return current;
}

}  // namespace

std::string CutName(std::string_view name) {
  return std::string(name.substr(0, std::min(name.size(), MaxNameLength)));
}

std::string HostPath(std::string_view path) {
  std::string host;
  if (path.empty() || !ToHostName(path, host)) return {};
  Parsed p = Parse(host);
  if (p.root.empty()) return {};
  return Resolve(p);
}

std::string DosPathOf(std::string_view hostPath) {
  std::string host = FoldHostPath(hostPath);
  char d = DriveOf(host);
  if (!d) return ShownHostName(host);
  std::string root = DriveRoot(d);
  // With the root "/srv", "/srv/a" leaves "/a"; with the root "/" nothing is cut, since the
  // leading '/' has to become the leading '\'.
  std::string rest = host.substr(root == "/" ? 0 : root.size());
  if (rest.empty()) rest = std::string(1, '/');
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return std::string{d, ':'} + ShownHostName(rest);
}

// An empty path expands to the current directory here, whereas HostPath gives nothing for it.
std::string FExpand(std::string_view path) {
  std::string host;
  if (!ToHostName(path, host)) return {};
  Parsed p = Parse(host);
  if (p.root.empty()) return {};
  std::string result;
  char separator = '\\';
  if (p.drive) {
    result = std::string{p.drive, ':'};
    // The parts given come back as they were; those of the current directory as the host
    // names them.
    for (const std::string& part : p.parts) result += "\\" + ShownHostName(part);
    if (p.parts.empty()) result += '\\';
  } else {
    std::string full = "/";
    for (const std::string& part : p.parts) full = Join(full, part);
    result = DosPathOf(full);
    if (!HasDrive(result)) separator = '/';
  }
  // A root such as "C:\" already ends in its separator and gets no second one.
  if (p.trailingSeparator && result.back() != separator) result += separator;
  return result;
}

// "C:\A.B\FILE.TXT" gives "C:\A.B\", "FILE" and ".TXT": the dot is looked for only after the last
// separator. Without a dot Ext is empty; the three parts joined always give Path again.
PathParts SplitPath(std::string_view path) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i]) || (i == 1 && path[i] == ':')) nameStart = i + 1;
  }
  PathParts parts;
  parts.Dir = std::string(path.substr(0, nameStart));
  std::string_view file = path.substr(nameStart);
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) dot = file.size();
  parts.Name = std::string(file.substr(0, dot));
  parts.Ext = std::string(file.substr(dot));
  return parts;
}

// stat follows links, so a link to a directory counts as one.
bool IsDirectory(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

bool IsRegularHostFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace dos
