#pragma once
// Starting a program on a pseudo-terminal of its own, for the timing tools.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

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

// Reads the program's output from Master until Marker has appeared in it, notes the time in
// SeenAt (left as it is when Marker never appears), types Keys, and reads on until the program
// closes the terminal (or five seconds pass without output). True when Keys were typed.
inline bool AnswerMarker(int master, const std::string& marker, std::string_view keys,
                         std::chrono::steady_clock::time_point& seenAt) {
  std::string seen;
  bool answered = false;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    if (answered) continue;
    seen.append(buf, static_cast<std::size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      seenAt = std::chrono::steady_clock::now();
      if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
      answered = true;
    }
  }
  return answered;
}
