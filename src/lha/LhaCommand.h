#pragma once
// The command line of the archiver in the form the installer gives it:
//   e [/switch...] ARCHIVE DIR NAME...
// "e" (either case) extracts without stored directories. Switches (a '/' or '-', one letter,
// optional digits, such as "/s1 /n2 /m1") are accepted and have no effect: extraction is
// always quiet and always overwrites. ARCHIVE and DIR are DOS or host paths; every NAME is a
// file name or a DOS wildcard pattern without a directory part. Each is one argument, blanks
// and all.
#include <optional>
#include <string>
#include <vector>

namespace lha {

struct LhaCommand {
  std::string Archive;
  std::string Dir;
  std::vector<std::string> Names;
};

// The command of Args (the program's arguments without its own name), or none when they do
// not have the form above or a NAME could reach outside DIR.
[[nodiscard]] std::optional<LhaCommand> ParseCommand(const std::vector<std::string>& args);

// True when Name is a plain file name or pattern: not empty, not "." or "..", and without a
// drive or directory separator or a control byte.
[[nodiscard]] bool IsPlainName(const std::string& name);

}  // namespace lha
