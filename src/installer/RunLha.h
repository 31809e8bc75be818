#pragma once
// The distribution's archiver as the installation script runs it.
#include <string_view>

namespace installer {

// Runs "lha.exe" of the current directory with CommandTail (text in double quotes is one
// argument) and waits for it: 0 when it succeeded, ArchiverFailed when it ended with a
// non-zero exit code, or the DOS code of a failed start. The archiver gets no
// terminal, so its output stays off the installer's screen, which stays on while it runs.
int RunLha(std::string_view commandTail);

}  // namespace installer
