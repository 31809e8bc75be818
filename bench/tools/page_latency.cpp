// Times Page Down and Page Up in the viewer on a 200 x 60 pseudo-terminal: from the key's bytes
// written to the last byte of the frame the viewer writes back (the frame ends when nothing more
// comes for a quiet spell). The book's first Index entry must be a chapter of at least a
// million lines. Paging is timed near its top (from line 10) and near its end (showing line
// 999,990), by turns down and up, so each key moves a whole page. Used by bench/pagedown.sh.
//
//   page_latency RUNS PROGRAM [ARGS...]
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Pty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int QuietMs = 40;        // no output for this long ends a frame
constexpr int FirstByteMs = 5000;  // a key that gives no output at all within this is a failure

int master = -1;

void Send(std::string_view keys) {
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    std::fprintf(stderr, "page_latency: write failed\n");
    std::exit(1);
  }
}

// Reads until Marker has been seen (when given) and the output has been quiet for QuietMs.
// Gives the time of the last byte read, or nothing when no byte came within WaitMs.
bool ReadFrame(Clock::time_point& last, int waitMs, std::string_view marker = {}) {
  std::string seen;
  bool any = false;
  char buf[65536];
  for (;;) {
    const bool done = any && (marker.empty() || seen.find(marker) != std::string::npos);
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, done ? QuietMs : waitMs) <= 0) return done;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    last = Clock::now();
    any = true;
    if (!marker.empty()) seen.append(buf, static_cast<std::size_t>(n));
  }
}

// Sends Keys and waits for the whole frame; a failure ends the program.
double Key(std::string_view keys, std::string_view marker = {}) {
  const Clock::time_point sent = Clock::now();
  Send(keys);
  Clock::time_point last;
  if (!ReadFrame(last, FirstByteMs, marker)) {
    std::fprintf(stderr, "page_latency: no frame after a key\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(last - sent).count();
}

void Report(const char* where, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-26s median %6.2f ms   min %6.2f ms   max %6.2f ms   (%zu keys)\n", where,
              ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

// RUNS keys, Page Down and Page Up by turns, starting with First.
std::vector<double> Page(int runs, bool downFirst) {
  const char* pgDn = "\x1b[6~";
  const char* pgUp = "\x1b[5~";
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) ms.push_back(Key((i % 2 == 0) == downFirst ? pgDn : pgUp));
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: page_latency RUNS PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(2, std::atoi(argv[1]));
  pid_t child = StartOnPty(argv + 2, 200, 60, master);
  if (child < 0) return 2;
  Clock::time_point last;
  // The book loads before the first frame; the Index in the menu bar tells it is open (its
  // "I" is drawn in the hot-key colour, apart from the rest).
  if (!ReadFrame(last, 120000, "ndex")) {
    std::fprintf(stderr, "page_latency: the book did not open\n");
    return 1;
  }
  Key("\x1bi");                                // Alt+I opens the Index
  Key("\r");                                   // its first entry: the long chapter
  for (int i = 0; i < 10; ++i) Key("\x1b[B");  // Down: line 10 at the top
  std::vector<double> top = Page(runs, true);
  Key("\x1b[6;5~", "999999");  // Ctrl+PgDn: the last page, down to line 999,999
  std::vector<double> end = Page(runs, false);
  Send("\x1bx");  // Alt+X
  char buf[4096];
  while (read(master, buf, sizeof buf) > 0) {
  }
  int status = 0;
  waitpid(child, &status, 0);
  Report("from line 10:", top);
  Report("showing line 999,990:", end);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
