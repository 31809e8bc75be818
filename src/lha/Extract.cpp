#include "lha/Extract.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/FindFile.h"
#include "dos/Path.h"
#include "lha/ArchiveReader.h"
#include "lha/Crc16.h"
#include "lha/OutputFile.h"

namespace lha {
namespace {

// Makes HostDir and every missing directory above it.
bool MakeDirectories(const std::string& hostDir) {
  struct stat st;
  if (::stat(hostDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = hostDir.find_last_of('/');
  // Parents come first: for "a/b/c" the recursion makes "a", then "a/b". The test for slash > 0
  // ends it below the root.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(hostDir.substr(0, slash))) {
    return false;
  }
  // EEXIST also covers a trailing slash: for "a/b/" the recursion has just made "a/b".
  return ::mkdir(hostDir.c_str(), 0777) == 0 || errno == EEXIST;
}

bool HasProgramExtension(const std::string& name) {
  for (const char* ext : {"*.EXE", "*.COM", "*.BAT"}) {
    if (dos::MatchWildcard(ext, name)) return true;
  }
  return false;
}

// True when Header is a member to extract for Names; marks in Matched the names it matches.
bool IsWanted(const LHAFileHeader& header, const std::vector<std::string>& names,
              std::vector<bool>& matched) {
  if (!IsFileMember(header)) return false;
  std::optional<std::string> name = PlainName(header);
  if (!name) return false;
  bool wanted = false;
  // The loop goes on after a match, so that "*.PAS" and "A.PAS" are both marked by one member.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (dos::MatchWildcard(names[i], *name)) matched[i] = wanted = true;
  }
  return wanted;
}

// Decompresses the current member of Reader, whose header is Header, into the directory Dir,
// whose host path is HostDir. The member's name is code page 437, as the directory's is.
int ExtractMember(ArchiveReader& reader, const LHAFileHeader& header, const std::string& dir,
                  const std::string& hostDir) {
  std::optional<std::string> plain = PlainName(header);
  if (!plain) return exDamagedArchive;
  const std::string& name = *plain;
  std::string target = dos::HostPath(dir + "\\" + name);
  if (target.empty()) return exWriteFailed;
  std::unique_ptr<OutputFile> out = OutputFile::Create(hostDir);
  if (!out) return exWriteFailed;
  static unsigned char buffer[64 * 1024];
  std::uint16_t crc = 0;
  std::size_t length = 0;
  while (std::size_t got = reader.Read(buffer, sizeof buffer)) {
    crc = Crc16(crc, buffer, got);
    length += got;
    if (length > header.length) return exDamagedArchive;
    if (!out->Write(buffer, got)) return exWriteFailed;
  }
  if (length != header.length || crc != header.crc) return exDamagedArchive;
  mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = (HasProgramExtension(name) ? 0777 : 0666) & ~mask;
  return out->Commit(target, mode, header.timestamp) ? exOk : exWriteFailed;
}

}  // namespace

int Extract(const LhaCommand& command) {
  std::string archive = dos::HostPath(command.Archive);
  std::unique_ptr<ArchiveReader> reader = archive.empty() ? nullptr : ArchiveReader::Open(archive);
  if (!reader) return exArchiveMissing;

  std::vector<bool> matched(command.Names.size(), false);
  std::vector<bool> chosen;
  std::size_t last = 0;  // one past the last chosen member
  while (const LHAFileHeader* header = reader->Next()) {
    chosen.push_back(IsWanted(*header, command.Names, matched));
    if (chosen.back()) last = chosen.size();
  }
  if (reader->Damaged()) return exDamagedArchive;
  for (bool m : matched) {
    if (!m) return exNameNotFound;
  }

  std::string hostDir = dos::HostPath(command.Dir);
  if (hostDir.empty() || !MakeDirectories(hostDir)) return exWriteFailed;
  if (!reader->Rewind()) return exArchiveMissing;
  for (std::size_t i = 0; i < last; ++i) {
    const LHAFileHeader* header = reader->Next();
    if (!header) return exDamagedArchive;
    // The second pass must meet the members the first one chose.
    if (IsWanted(*header, command.Names, matched) != chosen[i]) return exDamagedArchive;
    if (!chosen[i]) continue;
    int result = ExtractMember(*reader, *header, command.Dir, hostDir);
    if (result != exOk) return result;
  }
  return exOk;
}

}  // namespace lha
