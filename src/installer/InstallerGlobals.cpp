#include "installer/InstallerGlobals.h"

#include <algorithm>
#include <cstring>

void ShortString::Assign(std::string_view value) {
  Length = static_cast<std::uint8_t>(std::min<std::size_t>(value.size(), sizeof Text));
  std::memcpy(Text, value.data(), Length);
}

InstallOptionsRecord InstallOptions;
std::string SavedBaseDir;
std::string SavedDestPath;
std::string ReadmePath;
std::unique_ptr<tv::ResourceFile> InstallResources;
std::unique_ptr<tv::StringList> HintStrings;
