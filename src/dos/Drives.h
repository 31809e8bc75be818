#pragma once
// Drives and the current directory.
//
// Each drive letter A..Z maps to a host directory, its root. By default every letter maps to
// "/", so C:\BOOKS\X.BK names /BOOKS/X.BK and an absolute host path works as it is. The
// environment variable VELOMAR_DRIVE_<letter> (for example VELOMAR_DRIVE_C=/home/me/dos)
// maps one letter to another absolute host directory; a value that is not an absolute path
// is ignored. The environment is read on first use (and again by ReloadDriveMap).
//
// The host process has one current directory; it is the current directory of the current
// drive. The current drive is the letter whose root holds the host's current directory: at
// start the one with the longest root, C on a tie, else the first in A..Z order. Setting the
// current drive to another letter whose root also holds the host directory (with the
// default map, any letter) changes only the letter. Other drives have no current directory
// of their own: their current directory is their root.
#include <string>
#include <string_view>

namespace dos {

// The host directory of Drive (a letter in either case): absolute, without a trailing '/'
// except for "/" itself. Empty for anything but a letter.
[[nodiscard]] std::string DriveRoot(char drive);

// Maps Drive to HostDir (made absolute against the host's current directory and cleaned of
// "." and ".." components); an empty HostDir restores the default "/". For tests and
// for callers that want a mapping of their own. False for a bad letter.
[[nodiscard]] bool SetDriveRoot(char drive, std::string_view hostDir);

// Forgets all mappings and reads the VELOMAR_DRIVE_* variables again.
void ReloadDriveMap();

// The drive whose root holds the absolute host path HostPath: the longest such root; on a
// tie the current drive, then C, then the first in A..Z order. 0 when no root holds it.
[[nodiscard]] char DriveOf(std::string_view hostPath);

// The current drive as an upper-case letter ('C' by default).
[[nodiscard]] char CurrentDrive();

// Makes Drive the current drive. When the drive's root does not hold the host's current
// directory, the host changes to that root. Returns 0, or deInvalidDrive for a bad letter or
// a root that cannot be entered (the current drive then stays).
[[nodiscard]] int SetCurrentDrive(char drive);

// The current directory of Drive in DOS form (code page 437, see HostNames.h): "C:\" for a root,
// "C:\BOOKS\NEW" below it, with the host's letter case and without a trailing backslash. Drive 0 is
// the current drive, 1 is A, 2 is B, ... . When no drive's root holds the host directory (only
// possible when every letter is mapped elsewhere), the host path is given as it is.
[[nodiscard]] std::string GetDir(int drive = 0);

// The host's current directory (absolute, in the host's coding).
[[nodiscard]] std::string HostCurrentDir();

// The current drive becomes Drive, when its root holds the host's current directory; nothing
// changes otherwise. ChDir (Directory.h) keeps the drive so after changing the directory.
void FollowDrive(char drive);

}  // namespace dos
