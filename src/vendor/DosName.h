#pragma once
// Names of DOS files: up to eight characters, optionally a dot and up to three more, of the
// characters DOS allows in a name; letters are kept in capitals.
#include <string>

namespace vendor {

// True when Name (any letter case) is a DOS 8.3 file name.
[[nodiscard]] bool IsDosName(const std::string& name);
// Name in capitals (only a to z change).
[[nodiscard]] std::string DosCapitals(const std::string& name);
// True when Dir is a script directory: "\" or "\NAME\...\NAME\" of DOS names.
[[nodiscard]] bool IsDosDirectory(const std::string& dir);

}  // namespace vendor
