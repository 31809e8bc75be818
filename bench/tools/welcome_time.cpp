// Times how long a program takes from its start on a pseudo-terminal until its screen output
// shows a marker text, over several runs; after each sighting it types Esc and waits for the
// end. Prints the fastest, the median and the slowest run in milliseconds.
// Used by bench/welcome.sh for the installer's welcome dialog.
//
//   welcome_time RUNS MARKER PROGRAM [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Pty.h"

namespace {

// One run: the milliseconds until Marker appeared, or a negative value when it never did.
double TimeOneRun(const std::string& marker, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  int master = -1;
  pid_t child = StartOnPty(argv, 80, 25, master);
  if (child < 0) return -1;
  std::chrono::steady_clock::time_point seenAt = start;
  (void)AnswerMarker(master, marker, "\x1b", seenAt);  // a failed Esc still counts the time
  const double ms =
      seenAt == start ? -1 : std::chrono::duration<double, std::milli>(seenAt - start).count();
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: welcome_time RUNS MARKER PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string marker = argv[2];
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double ms = TimeOneRun(marker, argv + 3);
    if (ms < 0) {
      std::fprintf(stderr, "welcome_time: '%s' never appeared\n", marker.c_str());
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("%d runs: fastest %.1f ms, median %.1f ms, slowest %.1f ms\n", runs, times.front(),
              times[times.size() / 2], times.back());
  return 0;
}
