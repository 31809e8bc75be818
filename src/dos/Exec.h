#pragma once
// Running a child program and waiting for it. The caller gives up the screen around the call;
// this is only the process part.
#include <string>
#include <string_view>

namespace dos {

// Runs Program with the command tail split into arguments at characters up to 32 (no
// quoting), waits for it and returns 0 when it ran, or the DOS code of the failed start:
// deFileNotFound (no such program), deAccessDenied (not executable), deNotEnoughMemory (no
// process could be made), deInvalidFormat (not a program). The program is started directly,
// never through a shell. Program is a DOS or host path (letter case of existing names does
// not matter); a name without a directory is taken from the current directory, and PATH is
// not searched. While the child runs, the caller ignores SIGINT and SIGQUIT (the child gets
// them from the terminal instead).
int Exec(std::string_view program, std::string_view commandTail);

// The exit code of the last child that ran: its exit status in the low byte; a child ended
// by a signal gives 0x100 + the signal number.
[[nodiscard]] int DosExitCode();

// The user's command shell for the DOS shell command: $SHELL when it is set and not empty (a
// bare name is looked for along PATH), else "/bin/sh".
[[nodiscard]] std::string ShellProgram();

}  // namespace dos
