#pragma once
// Paths in DOS form and in host form, and how one becomes the other.
//
// Syntax. Both '\' and '/' separate components. A path may start with a drive, a letter and
// a colon ("C:"). After the drive, a leading separator starts at the drive's root; without
// a drive, a leading '\' starts at the root of the current drive and a leading '/' is an
// absolute host path. Anything else is relative to the current directory (of the drive
// named, which for a drive other than the current one is its root; see Drives.h). "." and
// ".." components are folded away; ".." never climbs above a drive root or above "/".
//
// Letter case. Names are compared as the host stores them first; when no entry of that
// exact name exists, an entry whose name matches without regard to letter case (ASCII a..z
// against A..Z) is taken, the first in byte order when there are several. Components after
// the first one that matches nothing are kept as given, so a new file can be named below an
// existing directory in any case.
//
// Coding. The paths given and the paths returned are code page 437 text; the host paths
// (HostPath, DosPathOf's argument) are in the host's coding. HostNames.h says how a name
// crosses; a path with a name that cannot be carried names nothing (HostPath and FExpand are
// empty for it), and a host name that cannot be carried comes back with '?' in place of each
// character that cannot.
#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

// File names in the programs are at most this long; longer names are cut where the
// programs say so.
inline constexpr std::size_t MaxNameLength = 79;

// Name cut to its first MaxNameLength characters.
[[nodiscard]] std::string CutName(std::string_view name);

[[nodiscard]] inline bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The absolute host path that Path names, folded and matched against the disk without
// regard to letter case as described above. Existence is not required. Empty when Path is
// empty or names a bad drive.
[[nodiscard]] std::string HostPath(std::string_view path);

// Path expanded to drive, directory and name in DOS form, e.g. "C:\BOOKS\GUIDE.BK": the
// drive letter upper case, '\' as separator, "." and ".." folded, the letter case of the
// text given kept (and that of the current directory as the host has it). A trailing
// separator is kept as a trailing '\' (except that a root is just "C:\"). A host path is
// given the drive whose root holds it (the longest root; the current drive, then C, then
// A..Z on a tie); when no root holds it, the host form is returned. Empty for a bad drive.
[[nodiscard]] std::string FExpand(std::string_view path);

// The DOS form of an absolute host path (as FExpand gives for it), in code page 437.
[[nodiscard]] std::string DosPathOf(std::string_view hostPath);

// Path split as a DOS program does: Dir is everything up to and including the last
// separator (or the drive's colon), Ext is the last '.' of the name and what follows it,
// Name the rest.
struct PathParts {
  std::string Dir;
  std::string Name;
  std::string Ext;
};
[[nodiscard]] PathParts SplitPath(std::string_view path);

// True when Path names an existing directory (letter case does not matter).
[[nodiscard]] bool IsDirectory(std::string_view path);

// True when Path names an existing file or directory (letter case does not matter).
[[nodiscard]] bool Exists(std::string_view path);

// True when the host path HostPath, as it is spelled, names a regular file (links followed).
[[nodiscard]] bool IsRegularHostFile(const std::string& hostPath);

}  // namespace dos
