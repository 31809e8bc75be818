// Starts a program on a pseudo-terminal, waits until its screen output contains a marker text
// (the last thing its first full frame draws), then types Alt+X and waits for the end.
// Used by bench/startup.sh so that hyperfine times start-up to the first full frame.
//
//   first_frame MARKER PROGRAM [ARGS...]
#include <poll.h>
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
  std::string seen;
  bool sentQuit = false;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    if (sentQuit) continue;
    seen.append(buf, static_cast<std::size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      const char altX[] = "\x1bx";
      if (write(master, altX, 2) != 2) break;
      sentQuit = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!sentQuit) {
    std::fprintf(stderr, "first_frame: marker never appeared\n");
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
