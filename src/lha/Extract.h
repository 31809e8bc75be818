#pragma once
// Extraction of named files from an LZH archive into a directory, by Debian's "lhasa".
//
// The archive is unpacked, without stored directories, into a private directory made inside
// DIR (so that the final move is a rename on the same file system and DIR never holds a half
// written file); the regular files whose names match a NAME without regard to letter case are
// then moved into DIR, replacing a file of the same name in any letter case. Nothing is moved
// unless every NAME matched. Stored paths never reach outside the private directory, links
// and devices are never moved, and the private directory is removed on every way out.
#include "lha/LhaCommand.h"

namespace lha {

// Exit codes of the program.
enum ExitCode : int {
  exOk = 0,
  exBadCommand = 1,
  exArchiveMissing = 2,
  exArchiverMissing = 3,  // "lhasa" could not be started
  exArchiverFailed = 4,   // "lhasa" reported an error (a damaged archive)
  exNameNotFound = 5,
  exWriteFailed = 6,  // DIR could not be made or written
};

// Carries out Command and returns its exit code. Writes nothing to the terminal: the output
// of "lhasa" goes to /dev/null.
[[nodiscard]] int Extract(const LhaCommand& command);

}  // namespace lha
