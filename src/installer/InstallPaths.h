#pragma once
// The installer's directory checks: whether a path exists, making every missing level of a
// path, and the check of the two target directories before an installation. Paths are DOS
// paths ("C:\ZORVATH", mapped through the drive map) or host paths ("/opt/zorvath"); both
// '\' and '/' separate levels.
#include <string>
#include <string_view>

#include "tv/Group.h"

namespace installer {

// True when a directory search for the whole of Path finds anything, however long it is. A
// file of that name counts as well, as do the matches of a wildcard name; a drive root, which
// has no name of its own, does not.
[[nodiscard]] bool PathExists(std::string_view path);

// Makes every missing directory of Path, from the top down. Everything up to the first
// separator is taken as there when it holds a drive colon ("C:\"); the drive alone or its
// root cannot be made, so such a path fails. A level that is found but is no directory (a
// file in the way) fails as well, and so does a level with a wildcard in its name. On failure the
// directories this call made are removed again, newest first; directories that were there before
// are left alone.
[[nodiscard]] bool MakePath(std::string_view path);

// Drops one trailing separator of Path, if it has one.
void DropTrailingSeparator(std::string& path);

// Readies the two target directories: drops one trailing separator of each, makes the
// destination path and then the base directory. The first one that cannot be made is shown
// in an error box run on BoxOwner and gives false; a destination made stays even when the
// base directory then fails.
[[nodiscard]] bool CheckPaths(tv::Group& boxOwner, std::string& baseDir, std::string& destPath);

}  // namespace installer
