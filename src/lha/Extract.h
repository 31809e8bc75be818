#pragma once
// Extraction of named files from an LZH archive into a directory, with Debian's liblhasa.
//
// A first pass over the member headers picks the members to extract: the ordinary files
// whose stored name is a plain file name (no directory part, drive, "." or "..", or control
// byte) matching a NAME without regard to letter case. A member stored under any other name
// is never written; a wildcard never reaches across a separator, as the stored name of a
// member in a directory is never plain. Nothing is written unless every NAME matched a member
// and the headers read cleanly to the end of the archive.
//
// The second pass decompresses only the chosen members, each straight into a temporary file
// in DIR (see OutputFile.h), checks its length and CRC against its header and renames it over
// the file of that name in any letter case. Programs (".EXE", ".COM", ".BAT") become
// executable. The first failure ends the run; the files renamed into place before it stay.
#include "lha/LhaCommand.h"

namespace lha {

// Exit codes of the program.
enum ExitCode : int {
  exOk = 0,
  exBadCommand = 1,
  exArchiveMissing = 2,
  exDamagedArchive = 4,  // a damaged header, or member data of the wrong length or CRC
  exNameNotFound = 5,
  exWriteFailed = 6,  // DIR could not be made or written, or a target is not a regular file
  exNoMemory = 8,     // memory ran out (the temporary file is removed all the same)
};

// Carries out Command and returns its exit code. Writes nothing to the terminal.
[[nodiscard]] int Extract(const LhaCommand& command);

}  // namespace lha
