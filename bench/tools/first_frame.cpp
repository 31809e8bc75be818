// Starts a program on a pseudo-terminal, waits until its screen output contains a marker text
// (the last thing its first full frame draws), then types Alt+X and waits for the end.
// Used by bench/startup.sh so that hyperfine times start-up to the first full frame.
//
//   first_frame MARKER PROGRAM [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pty.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_frame MARKER PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string marker = argv[1];
  int master = -1;
  pid_t child = StartOnPty(argv + 2, 80, 25, master);
  if (child < 0) return 2;
  std::chrono::steady_clock::time_point seenAt;
  const bool sentQuit = AnswerMarker(master, marker, "\x1bx", seenAt);
  int status = 0;
  waitpid(child, &status, 0);
  if (!sentQuit) {
    std::fprintf(stderr, "first_frame: marker never appeared\n");
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
