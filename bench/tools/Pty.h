#pragma once
// Starting a program on a pseudo-terminal of its own, for the timing tools.
#include <pty.h>
#include <unistd.h>

#include <cstdlib>

// Runs the program Argv[0] (with its arguments, null-terminated) on a new Cols x Rows
// pseudo-terminal as an xterm-256color in a UTF-8 locale. Gives its process id and the master
// side in Master; -1 when it cannot be started.
inline pid_t StartOnPty(char** argv, unsigned short cols, unsigned short rows, int& master) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = cols;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(argv[0], argv);
    _exit(127);
  }
  return child;
}
