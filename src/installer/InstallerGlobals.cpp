/*
 * Holds the installer's globals, turns the fixed-size text field into strings and back, and tests
 * whether an archive exists.
 */
#include "installer/InstallerGlobals.h"

#include <algorithm>
#include <cstring>

#include "dos/DosError.h"
#include "dos/FindFile.h"

std::string_view ShortString::View() const {
  return {Text, strnlen(Text, sizeof Text - 1)};
}

void ShortString::Assign(std::string_view value) {
  // Value must not view this same Text, which is zeroed first; the last byte stays zero as the
  // terminator.
  std::memset(Text, 0, sizeof Text);
  std::memcpy(Text, value.data(), std::min(value.size(), sizeof Text - 1));
}

bool ArchivePresent(const ComponentArchive& archive) {
  dos::SearchRec rec;
  return dos::FindFirst(archive.Name, 0, rec) == dos::deOk;
}

InstallOptionsRecord InstallOptions;
std::string SavedBaseDir;
std::string SavedDestPath;
std::string ReadmePath;
std::unique_ptr<tv::ResourceFile> InstallResources;
std::unique_ptr<tv::StringList> HintStrings;
