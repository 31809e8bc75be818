// tv_probe: a test pattern and an event echo on the ncurses driver, for the terminal tests.
//
// Screen: row 0 the size and output mode; rows 2-9 all 256 code page 437 glyphs, 32 a row;
// row 11 line drawing and blocks; row 12 the 16 foreground and 16 background colours; row 14
// the last event; below it a log of events ("#0003 key 2D00 0008"). The cursor stands at row 13,
// column 2.
// Keys that act (after being logged): Q quits with exit code 0 and prints "tv_probe: bye";
// H hides the cursor, V shows it as a block; ! leaves full screen, runs a shell that prints
// "CHILD-RUNNING" and waits for a line, then comes back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

#include "terminal/Cp437.h"
#include "terminal/NcursesDriver.h"

namespace {

using namespace terminal;

std::string Describe(const Event& ev, Point size) {
  char buf[80];
  const MouseEvent& m = ev.mouse;
  switch (ev.what) {
    case evKeyDown:
      std::snprintf(buf, sizeof buf, "key %04X %04X", ev.keyDown.keyCode,
                    ev.keyDown.controlKeyState);
      break;
    case evMouseDown:
    case evMouseUp:
    case evMouseMove:
      std::snprintf(buf, sizeof buf, "%s %d,%d b%02X%s",
                    ev.what == evMouseDown ? "down"
                    : ev.what == evMouseUp ? "up"
                                           : "move",
                    m.where.x, m.where.y, m.buttons, m.doubleClick ? " dbl" : "");
      break;
    case evMouseWheel:
      std::snprintf(buf, sizeof buf, "wheel %d,%d %s", m.where.x, m.where.y,
                    m.wheel == mwUp ? "up" : "down");
      break;
    case evBroadcast:
      if (ev.message.command == cmScreenResized) {
        std::snprintf(buf, sizeof buf, "resize %dx%d", size.x, size.y);
        break;
      }
      [[fallthrough]];
    default:
      std::snprintf(buf, sizeof buf, "event %04X", ev.what);
      break;
  }
  return buf;
}

void Set(ScreenBuffer& b, int x, int y, Cell cell) {
  if (x >= 0 && x < b.Cols() && y >= 0 && y < b.Rows()) b.At(x, y) = cell;
}

void Put(ScreenBuffer& b, int x, int y, std::string_view text, std::uint8_t attr) {
  for (char ch : text) Set(b, x++, y, {static_cast<std::uint8_t>(ch), attr});
}

void Draw(ScreenBuffer& b, const NcursesDriver& d, const std::string& last,
          const std::deque<std::string>& log) {
  const Point size = d.Size();
  b.Resize(size.x, size.y);
  char title[80];
  std::snprintf(title, sizeof title, "tv_probe %dx%d unicode=%d colors=%d", size.x, size.y,
                d.Unicode() ? 1 : 0, d.Colors());
  Put(b, 0, 0, std::string(title) + std::string(static_cast<std::size_t>(size.x), ' '), 0x1F);
  for (int r = 0; r < 8; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%02X: ", r * 32);
    Put(b, 0, 2 + r, label, 0x07);
    for (int i = 0; i < 32; ++i) {
      Set(b, 4 + i, 2 + r, {static_cast<std::uint8_t>(r * 32 + i), 0x07});
    }
  }
  Put(b, 0, 11,
      "\xDA\xC4\xC2\xBF \xC9\xCD\xCB\xBB \xC0\xC1\xD9 \xC8\xCA\xBC "
      "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF",
      0x07);
  for (int i = 0; i < 16; ++i) {
    Set(b, i, 12, {static_cast<std::uint8_t>("0123456789ABCDEF"[i]), static_cast<std::uint8_t>(i)});
    Set(b, 17 + i, 12, {'#', static_cast<std::uint8_t>((i << 4) | (i == 15 ? 0 : 15))});
  }
  Put(b, 0, 14, "last: " + last, 0x0E);
  int y = 15;
  for (const std::string& line : log) Put(b, 0, y++, line, 0x07);
  // The bottom-right cell is the one terminals are fussy about.
  Set(b, size.x - 1, size.y - 1, {'*', 0x4E});
}

void RunChild() {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", "echo CHILD-RUNNING; read line", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}

}  // namespace

int main() {
  auto driver = NcursesDriver::Create();
  if (!driver) {
    std::fprintf(stderr, "tv_probe: no terminal\n");
    return 2;
  }
  NcursesDriver& d = *driver;
  ScreenBuffer screen;
  std::deque<std::string> log;
  std::string last = "none";
  int count = 0;
  bool cursorVisible = true;
  bool cursorBlock = false;
  for (;;) {
    Draw(screen, d, last, log);
    d.SetCursor({2, 13}, cursorVisible, cursorBlock);
    d.Flush(screen);
    Event ev;
    if (!d.GetEvent(ev, -1)) continue;
    char number[16];
    std::snprintf(number, sizeof number, "#%04d ", ++count);
    last = number + Describe(ev, d.Size());
    log.push_back(last);
    const int room = d.Size().y - 16;
    while (!log.empty() && static_cast<int>(log.size()) > (room > 0 ? room : 0)) log.pop_front();
    if (ev.what != evKeyDown) continue;
    switch (ev.keyDown.keyCode & 0xFF) {
      case 'Q':
        driver.reset();
        std::printf("tv_probe: bye\n");
        return 0;
      case 'H':
        cursorVisible = false;
        break;
      case 'V':
        cursorVisible = true;
        cursorBlock = true;
        break;
      case '!':
        d.Suspend();
        RunChild();
        d.Resume();
        break;
      default:
        break;
    }
  }
}
