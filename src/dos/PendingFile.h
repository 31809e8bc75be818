#pragma once
// The file in the making: a temporary file the program is writing now, to be renamed into
// place when complete. It is kept in a fixed buffer, so that a handler of a fatal signal (the
// terminal guard, the archiver's own handler) or an end for lack of memory can remove it, and
// a program ended in the middle of a copy leaves no hidden file behind. There is one at a time.
#include <string_view>

namespace dos {

// Records HostPath (an absolute host path) as the file in the making, in place of any before.
// False, with nothing recorded, when the path is longer than the buffer holds (4095 bytes,
// more than a host path may have). The caller blocks the signals whose handlers remove the
// file between creating it and this call when that gap matters.
[[nodiscard]] bool SetPendingFile(std::string_view hostPath);

// Forgets the file in the making (it was renamed into place or removed).
void ClearPendingFile();

// Forgets HostPath when it is the file in the making; any other file stays recorded.
void ClearPendingFile(std::string_view hostPath);

// Removes the file in the making, if there is one, and forgets it. Async-signal-safe: it only
// reads the buffer and unlinks, and keeps errno.
void RemovePendingFile();

}  // namespace dos
