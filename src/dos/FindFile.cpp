#include "dos/FindFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Heap.h"
#include "dos/HostNames.h"
#include "dos/Path.h"

namespace dos {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool Glob(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // The last '*' takes one more character and matching resumes behind it: "*AB" against "AAB"
      // fails at the second A, restarts there with mark at 1 and succeeds.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Pending must not be empty, which both callers check. The fields are taken over one by one
// because assigning the whole record would replace rec.Pending and lose the matches still to come.
void TakeNext(SearchRec& rec) {
  SearchRec next = std::move(rec.Pending.back());
  rec.Pending.pop_back();
  rec.Name = std::move(next.Name);
  rec.Size = next.Size;
  rec.Attr = next.Attr;
  rec.Time = next.Time;
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  if (Glob(pattern, name)) return true;
  // "NAME.*" also matches a name without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  rec = SearchRec{};
  PathParts parts = SplitPath(path);
  std::string pattern = parts.Name + parts.Ext;
  std::string dir = parts.Dir.empty() ? HostCurrentDir() : HostPath(parts.Dir);
  struct stat st;
  if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return dePathNotFound;
  }
  if (pattern.empty()) return deNoMoreFiles;
  // The directory stream's buffer comes from the host allocator: a shortage is no missing
  // directory.
  DIR* d = RetryOnShortage([&] { return ::opendir(dir.c_str()); });
  if (!d) return dePathNotFound;
  std::vector<SearchRec> found;
  std::string name;
  while (dirent* e = ::readdir(d)) {
    const std::string_view hostName = e->d_name;
    if (hostName == "." || hostName == "..") continue;
    if (hostName[0] == '.' && !(attr & faHidden)) continue;
    // A name that cannot be carried could not be named back: it is not listed.
    if (!FromHostName(hostName, name)) continue;
    if (!MatchWildcard(pattern, name)) continue;
    std::string full = dir;
    if (full.back() != '/') full += '/';
    full += hostName;
    if (::stat(full.c_str(), &st) != 0) continue;
    SearchRec r;
    if (S_ISDIR(st.st_mode)) {
      if (!(attr & faDirectory)) continue;
      r.Attr = faDirectory;
    } else if (S_ISREG(st.st_mode)) {
      r.Attr = faArchive;
      r.Size = st.st_size;
    } else {
      continue;  // FIFOs, sockets and devices are not files a DOS program could use
    }
    if (name[0] == '.') r.Attr |= faHidden;
    if (::access(full.c_str(), W_OK) != 0) r.Attr |= faReadOnly;
    r.Name = name;
    r.Time = st.st_mtime;
    found.push_back(std::move(r));
  }
  ::closedir(d);
  if (found.empty()) return deNoMoreFiles;
  // Kept in reverse so that each FindNext takes from the back.
  std::sort(found.begin(), found.end(),
            [](const SearchRec& a, const SearchRec& b) { return a.Name > b.Name; });
  rec.Pending = std::move(found);
  TakeNext(rec);
  return deOk;
}

int FindNext(SearchRec& rec) {
  if (rec.Pending.empty()) return deNoMoreFiles;
  TakeNext(rec);
  return deOk;
}

}  // namespace dos
