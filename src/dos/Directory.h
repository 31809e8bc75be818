#pragma once
// Making, removing and changing directories, with DOS error codes.
#include <string_view>

namespace dos {

// Creates the directory Path (DOS or host form). Returns 0; dePathNotFound when the parent
// does not exist; deAccessDenied when the name exists already (as a directory or a file) or
// the host refuses; deNotEnoughMemory when the system had no memory for it.
[[nodiscard]] int MkDir(std::string_view path);

// Removes the empty directory Path. Returns 0; dePathNotFound when it does not exist;
// deAccessDenied when it is not empty, is a file, or the host refuses; deCurrentDirectory
// when it is the current directory.
[[nodiscard]] int RmDir(std::string_view path);

// Changes the current directory to Path (DOS or host form; letter case of existing names
// does not matter). A path with a drive letter also makes that drive current; after an
// absolute host path the current drive is DriveOf the new directory. Returns 0 or
// dePathNotFound.
[[nodiscard]] int ChDir(std::string_view path);

}  // namespace dos
