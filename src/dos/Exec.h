#pragma once
// Running a child program and waiting for it. The caller gives up the screen around the call;
// this is only the process part.
#include <string>
#include <string_view>

namespace dos {

// Runs Program with the command tail split into arguments (SplitQuotedTail: text in double
// quotes is one), waits for it and returns 0 when it ran, or the DOS code of the failed start:
// deFileNotFound (no such program), deAccessDenied (not executable), deNotEnoughMemory (no
// process could be made), deInvalidFormat (not a program). The program is started directly,
// never through a shell. Program is a DOS or host path (letter case of existing names does
// not matter); a name without a directory is taken from the current directory, and PATH is
// not searched. The program's path and the arguments cross to the host as names do
// (HostNames.h); one that cannot be carried gives deFileNotFound. When standard input is the
// terminal and the caller is its foreground job, the child runs as a job of its own (its own
// process group) in the foreground, so that keys such as Ctrl+C reach only the child, and the
// caller takes the terminal back afterwards. While the child runs, the caller ignores SIGINT and
// SIGQUIT, and watches the terminal: when it hangs up, the child's job gets SIGHUP and the caller
// SIGHUP as well (the system sends the hang-up only to the job that holds the terminal, and a child
// that ignores it would keep the caller waiting without a terminal).
//
// With ChildIo::Detached the child gets no terminal at all: its standard input, output and
// error are the null device, so a program run while the caller's full screen is on cannot
// write over it or take its keys. It runs as a job of its own in the background, and the
// caller's signals stay as they are: the caller's fatal-signal handler ends that job
// (BackgroundJob) rather than leaving it to run on. It never outlives the caller: when the caller
// ends, however it ends (SIGKILL included), the system sends the child SIGKILL; the child may
// ask for another signal itself (PR_SET_PDEATHSIG). Exec is called from the main thread, whose
// end counts as the caller's.
enum class ChildIo { Terminal, Detached };
[[nodiscard]] int Exec(std::string_view program, std::string_view commandTail,
                       ChildIo io = ChildIo::Terminal);

// The process group of the child that holds the terminal now, 0 when none does. Safe to call
// from a signal handler: a handler that ends the program takes the terminal back and ends the
// child's job with SIGHUP, as a closed terminal would.
[[nodiscard]] int ForegroundJob();

// The process group of the detached child that runs now, 0 when none does. Safe to call from
// a signal handler.
[[nodiscard]] int BackgroundJob();

// The exit code of the last child that ran: its exit status in the low byte; a child ended
// by a signal gives 0x100 + the signal number.
[[nodiscard]] int DosExitCode();

// The user's command shell for the DOS shell command, as a DOS path (code page 437): $SHELL
// when it is set and not empty (a bare name is looked for along PATH), else "/bin/sh"; also
// "/bin/sh" when its path cannot be carried.
[[nodiscard]] std::string ShellProgram();

}  // namespace dos
