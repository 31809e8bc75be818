#pragma once
// Directory search in the DOS manner: FindFirst with a path whose last component may hold the
// wildcards '*' (any run of characters) and '?' (one character), matched without regard to
// letter case, then FindNext for each further match. "*.*" matches every name, also one
// without a dot, and "NAME.*" matches "NAME".
//
// Ordinary files are always found; directories only when the attribute mask holds
// faDirectory, names that start with '.' (hidden on the host) only when it holds faHidden.
// The entries "." and ".." are never returned, nor FIFOs, sockets and devices, nor names that
// cannot be carried to the DOS side (HostNames.h). Matches come in byte order of their names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum FileAttr : std::uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct SearchRec {
  std::string Name;       // the name as the host has it (in code page 437), without a directory
  std::int64_t Size = 0;  // bytes; 0 for a directory
  std::uint8_t Attr = 0;  // faDirectory for a directory, faArchive for a file; faReadOnly and
                          // faHidden added where they apply
  std::int64_t Time = 0;  // modification time, seconds since 1970

  // The matches not yet returned (filled by FindFirst).
  std::vector<SearchRec> Pending;
};

// Starts a search. Returns 0 and fills Rec with the first match, dePathNotFound when the
// directory part does not exist, deNoMoreFiles when nothing matches.
[[nodiscard]] int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec);

// Fills Rec with the next match. Returns 0 or deNoMoreFiles.
[[nodiscard]] int FindNext(SearchRec& rec);

// True when Name matches the DOS wildcard Pattern (without regard to letter case).
[[nodiscard]] bool MatchWildcard(std::string_view pattern, std::string_view name);

}  // namespace dos
