#include "installer/InstallPaths.h"

#include <vector>

#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/FindFile.h"
#include "dos/Heap.h"
#include "dos/Path.h"
#include "terminal/Rect.h"
#include "tv/MessageBox.h"

namespace installer {

namespace {

constexpr std::string_view Separators = "\\/";
constexpr std::string_view Wildcards = "*?";

// Where the error boxes of the directory checks stand on the screen.
const tv::Rect PathErrorBounds(20, 9, 59, 19);

void PathError(tv::Group& boxOwner, std::string_view text) {
  (void)tv::MessageBoxRect(boxOwner, PathErrorBounds, text, tv::mfError | tv::mfOKButton);
}

// Where the first level to test starts: after a drive and its root ("C:\"), after a leading
// separator, or at the start of a relative path.
std::size_t FirstLevel(std::string_view path) {
  std::size_t sep = path.find_first_of(Separators);
  if (sep != std::string_view::npos && sep > 0 &&
      path.substr(0, sep).find(':') != std::string_view::npos) {
    return sep + 1;
  }
  if (!path.empty() && dos::IsSeparator(path[0])) return 1;
  return 0;
}

}  // namespace

bool PathExists(std::string_view path) {
  // Hidden host names (".config") are directories a user may well name. The whole path is
  // looked for: a path the system made is found again however long it is.
  dos::SearchRec rec;
  return dos::FindFirst(path, dos::faDirectory | dos::faHidden, rec) == dos::deOk;
}

bool MakePath(std::string_view path) {
  std::vector<std::string> made;
  int err = dos::deOk;
  std::size_t start = FirstLevel(path);
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(Separators, start);
    if (end == std::string_view::npos) end = path.size();
    std::string level(path.substr(0, end));
    if (level.find_first_of(Wildcards, start) != std::string::npos) {
      // DOS names hold no wildcards, though the host would make such a directory.
      err = dos::dePathNotFound;
      break;
    }
    if (!PathExists(level)) {
      err = dos::MkDir(level);
      if (err != dos::deOk) break;
      made.push_back(std::move(level));
    } else if (!dos::IsDirectory(level)) {
      // A file, or only the matches of a wildcard: nothing can be made below it, and the
      // path itself is no directory.
      err = dos::deAccessDenied;
      break;
    }
    start = end + 1;
  }
  if (err == dos::deOk) return true;
  // A level the system could not make for lack of memory is no invalid path.
  if (err == dos::deNotEnoughMemory) dos::EndForLackOfMemory();
  // Only what this call made goes again; a removal that fails (something was put into the
  // directory meanwhile) leaves it.
  for (auto it = made.rbegin(); it != made.rend(); ++it) (void)dos::RmDir(*it);
  return false;
}

void DropTrailingSeparator(std::string& path) {
  if (!path.empty() && dos::IsSeparator(path.back())) path.pop_back();
}

bool CheckPaths(tv::Group& boxOwner, std::string& baseDir, std::string& destPath) {
  DropTrailingSeparator(baseDir);
  DropTrailingSeparator(destPath);
  if (!MakePath(destPath)) {
    PathError(boxOwner, "The destination path is invalid.  Please try again.");
    return false;
  }
  if (!MakePath(baseDir)) {
    PathError(boxOwner, "The base directory is invalid.  Please try again.");
    return false;
  }
  return true;
}

}  // namespace installer
