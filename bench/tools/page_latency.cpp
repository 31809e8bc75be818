// Times Page Down and Page Up in the viewer on a 200 x 60 pseudo-terminal: from the key's bytes
// written to the last byte of the frame the viewer writes back (the frame ends when nothing more
// comes for a quiet spell). The book's first Index entry must be a chapter of at least a
// million lines. Paging is timed near its top (from line 10) and near its end (showing line
// 999,990), by turns down and up, so each key moves a whole page. Used by bench/pagedown.sh.
//
//   page_latency RUNS PROGRAM [ARGS...]
//
// The held-key mode times COUNT keys DOWN (the terminal's Down key) sent in one write, from the
// write to the last byte of output they cause, REPS times; before each burst HOME goes back to the
// top. READY is a text the program's first screen holds; OPEN (may be empty) opens what is to be
// scrolled and QUIT ends the program. Prints the median in milliseconds on its last line.
//
//   page_latency held REPS COUNT DOWN READY OPEN HOME QUIT PROGRAM [ARGS...]
//
// The line mode sends KEYS single DOWN keys one at a time, each once the frame of the one before
// has come, and prints the median time from the key to the last byte of its frame and the
// median size of a frame (the pseudo-terminal joins writes: run the program under strace to
// count them).
//
//   page_latency line KEYS DOWN READY OPEN QUIT PROGRAM [ARGS...]
//
// Keys are written as text with \e for ESC and \r for Enter.
#include <poll.h>
#include <sys/ioctl.h>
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
// Bytes, when given, counts what came.
bool ReadFrame(Clock::time_point& last, int waitMs, std::string_view marker = {},
               std::string* text = nullptr, std::size_t* bytes = nullptr) {
  std::string own;
  std::string& seen = text ? *text : own;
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
    if (bytes) *bytes += static_cast<std::size_t>(n);
    if (text || !marker.empty()) seen.append(buf, static_cast<std::size_t>(n));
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

// Whether the line numbered Line (as the benchmark books number them, seven digits) is at the top
// and the one before it is gone: the screen is drawn anew by a change of the terminal's height
// and back, and the text of both drawings is looked at.
bool ShowsLine(int line) {
  char want[16], before[16];
  std::snprintf(want, sizeof want, "%07d", line);
  std::snprintf(before, sizeof before, "%07d", line - 1);
  std::string seen;
  for (unsigned short rows : {59, 60}) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = 200;
    ioctl(master, TIOCSWINSZ, &size);
    Clock::time_point last;
    if (!ReadFrame(last, FirstByteMs, {}, &seen)) return false;
  }
  return seen.find(want) != std::string::npos && seen.find(before) == std::string::npos;
}

// Escapes written as text: \e for ESC, \r for a carriage return.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out += c == 'e' ? '\x1b' : c == 'r' ? '\r' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Starts Program on the pseudo-terminal at 200 x 60 and reads its output until Ready shows:
// the child, or -1 (said on standard error) when it could not start or never got there.
pid_t StartUntil(char** program, const char* ready) {
  pid_t child = StartOnPty(program, 200, 60, master);
  if (child < 0) return -1;
  Clock::time_point last;
  if (!ReadFrame(last, 120000, ready)) {
    std::fprintf(stderr, "page_latency: no first screen\n");
    return -1;
  }
  return child;
}

// Sends Quit, reads what the program still writes and waits for it: its wait status.
int QuitAndWait(pid_t child, const std::string& quit) {
  Send(quit);
  char buf[4096];
  while (read(master, buf, sizeof buf) > 0) {
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

int Held(int argc, char** argv) {
  if (argc < 10) {
    std::fprintf(stderr,
                 "usage: page_latency held REPS COUNT DOWN READY OPEN HOME QUIT PROGRAM...\n");
    return 2;
  }
  const int reps = std::max(1, std::atoi(argv[2]));
  const int count = std::max(1, std::atoi(argv[3]));
  const std::string down = Unescape(argv[4]);
  const std::string open = Unescape(argv[6]), home = Unescape(argv[7]), quit = Unescape(argv[8]);
  pid_t child = StartUntil(argv + 9, argv[5]);
  if (child < 0) return 1;
  Clock::time_point last;
  if (!open.empty()) Key(open);
  std::string burst;
  for (int i = 0; i < count; ++i) burst += down;
  std::vector<double> ms;
  for (int r = 0; r < reps; ++r) {
    Send(home);
    ReadFrame(last, 300);  // nothing comes when the top is shown already
    ms.push_back(Key(burst));
    if (!ShowsLine(count)) {
      std::fprintf(stderr, "page_latency: line %d is not at the top after the keys\n", count);
      return 1;
    }
  }
  (void)QuitAndWait(child, quit);  // the figures count, not how the program ended
  std::sort(ms.begin(), ms.end());
  std::printf("%d Down keys at once: min %.2f ms, max %.2f ms\n", count, ms.front(), ms.back());
  std::printf("median %.3f\n", ms[ms.size() / 2]);
  return 0;
}

int Line(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: page_latency line KEYS DOWN READY OPEN QUIT PROGRAM...\n");
    return 2;
  }
  const int keys = std::max(1, std::atoi(argv[2]));
  const std::string down = Unescape(argv[3]);
  const std::string open = Unescape(argv[5]), quit = Unescape(argv[6]);
  pid_t child = StartUntil(argv + 7, argv[4]);
  if (child < 0) return 1;
  Clock::time_point last;
  if (!open.empty()) Key(open);
  std::vector<double> ms, bytes;
  for (int i = 0; i < keys; ++i) {
    const Clock::time_point sent = Clock::now();
    Send(down);
    std::size_t size = 0;
    if (!ReadFrame(last, FirstByteMs, {}, nullptr, &size)) {
      std::fprintf(stderr, "page_latency: no frame after a key\n");
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(last - sent).count());
    bytes.push_back(static_cast<double>(size));
  }
  const int status = QuitAndWait(child, quit);
  std::sort(ms.begin(), ms.end());
  std::sort(bytes.begin(), bytes.end());
  const std::size_t mid = ms.size() / 2;
  std::printf("%d single Down keys: a frame of %.0f bytes (median)\n", keys, bytes[mid]);
  std::printf("median %.3f\n", ms[mid]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "held") return Held(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "line") return Line(argc, argv);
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
