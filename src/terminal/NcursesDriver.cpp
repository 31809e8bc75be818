#include "terminal/NcursesDriver.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "dos/Heap.h"
#include "terminal/CellClusters.h"
#include "terminal/Cp437.h"
#include "terminal/KeyInput.h"
#include "terminal/MouseInput.h"
#include "terminal/TerminalGuard.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace terminal {

namespace {

// Mouse reports with drags (button-event tracking, 1002) in the SGR encoding (1006) under every
// terminal type: the older encoding cannot give columns or rows beyond 223, and ncurses asks
// for SGR only where the terminal description says so. The reports are decoded by KeyInput.
constexpr const char* MouseReportsOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* MouseReportsOff = "\x1b[?1002l\x1b[?1006l\x1b[?1000l";

// Codes for the sequences this driver defines itself, clear of those ncurses hands out.
constexpr int FirstOwnKeyCode = 0x6000;

// Ctrl+Z, the terminal's suspend key.
constexpr wint_t SuspendKey = 0x1A;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// PC colour numbers have red and blue the other way round from curses.
short CursesColor(int pc) {
  return static_cast<short>((pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2));
}

void WriteRaw(std::FILE* out, const char* text) {
  std::fflush(out);
  const char* p = text;
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fileno(out), p, left);
    // The stop and continue handlers do not restart calls: a write they cut short goes on.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string TermString(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

struct NcursesDriver::State {
  ~State() {
    if (tty != nullptr) std::fclose(tty);
  }
  void WriteRaw(const char* text) const { terminal::WriteRaw(out, text); }

  SCREEN* screen = nullptr;
  std::FILE* out = stdout;
  std::FILE* in = stdin;
  std::FILE* tty = nullptr;  // opened here when standard output is redirected
  bool unicode = false;
  int colors = 0;
  bool whiteOnBlackIsDefault = false;

  // How each byte is shown: the character and, for line drawing, A_ALTCHARSET.
  std::array<wchar_t, 256> glyph{};
  std::array<attr_t, 256> glyphAttrs{};
  // Colour pair and video attributes of each cell attribute, made when first used.
  std::array<short, 256> pairOfAttr{};
  std::array<attr_t, 256> attrsOfAttr{};
  std::array<short, 256> pairOfColors{};  // by curses foreground * 16 + background
  short nextPair = 1;

  Point size;
  ScreenBuffer shown;  // what the terminal shows
  bool repaintAll = true;
  std::vector<cchar_t> run;
  // Cells of clusters that ncurses cannot send whole, in the rows handed to it this frame:
  // written again after it (WriteWholeClusters).
  std::vector<Point> wholeClusters;
  // By cluster code: 1 when ncurses sends a cluster in part (SentInPart), 0 when whole, -1
  // while not yet known.
  std::vector<std::int8_t> clusterForms;

  Point cursor;
  bool cursorVisible = false;
  bool cursorInsert = false;
  int cursorShape = -1;  // as curs_set last set it

  KeyInput keys;
  MouseInput mouse;
  std::unique_ptr<TerminalGuard> guard;
  bool suspended = false;
  bool resizePending = false;
  std::deque<Event> queued;  // events read but not yet delivered

  void MakeGlyphs();
  static CellCluster WholeClusterAt(const Cell* row, int x, int cols);
  int MakeCell(const Cell* row, int x, int cols, cchar_t* shownCells, int& count);
  int MakeClusterCells(const CellCluster& cluster, attr_t attrs, short pair, cchar_t* shownCells,
                       bool& whole);
  bool SentInPart(const Cell* row, int x, int cols);
  void WriteWholeClusters();
  void ResolveKeys();
  void ColorsOf(std::uint8_t attr, short& pair, attr_t& attrs);
  void PlaceCursor();
  bool FollowSize();
  void TakeMouse();
};

void NcursesDriver::State::MakeGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (unicode) {
      glyph[b] = static_cast<wchar_t>(Cp437ToUnicode(byte));
      glyphAttrs[b] = A_NORMAL;
    } else {
      const Cp437Fallback f = Cp437FallbackOf(byte);
      glyph[b] = static_cast<unsigned char>(f.acs != 0 ? f.acs : f.ascii);
      glyphAttrs[b] = f.acs != 0 ? A_ALTCHARSET : A_NORMAL;
    }
  }
}

// The cluster whose code is in cell X of Row, when the cells of its columns hold it whole: its
// right halves follow it within the Cols columns handed over. No characters for a cell that
// holds no cluster, or one that another window's cells cut short.
CellCluster NcursesDriver::State::WholeClusterAt(const Cell* row, int x, int cols) {
  const CellCluster cluster = ClusterOfCode(row[x].uc);
  if (cluster.count == 0 || x + cluster.width > cols) return {};
  for (int k = 1; k < cluster.width; ++k)
    if (row[x + k].uc != WideRightHalf) return {};
  return cluster;
}

// Fills ShownCells (from Count on, moving Count past them) with how cell X of Row is shown; returns
// the columns it takes (its right halves with it). Unicode characters go out where the terminal
// shows them in the columns the text gave them, and as "?" elsewhere; a character or cluster cut
// short by another window's cells is a blank.
int NcursesDriver::State::MakeCell(const Cell* row, int x, int cols, cchar_t* shownCells,
                                   int& count) {
  const Cell& cell = row[x];
  short pair = 0;
  attr_t attrs = A_NORMAL;
  ColorsOf(cell.attr, pair, attrs);
  if (cell.video & VideoBold) attrs |= A_BOLD;
  if (cell.video & VideoItalic) attrs |= A_ITALIC;
  if (cell.video & VideoUnderline) attrs |= A_UNDERLINE;
  wchar_t wc[3] = {0, 0, 0};
  int taken = 1;
  if (cell.uc == 0) {
    wc[0] = glyph[cell.ch];
    attrs |= glyphAttrs[cell.ch];
  } else if (cell.uc == WideRightHalf) {
    wc[0] = L' ';
  } else if (IsClusterCode(cell.uc)) {
    const CellCluster cluster = WholeClusterAt(row, x, cols);
    bool whole = true;
    const int made = unicode && cluster.count > 0
                         ? MakeClusterCells(cluster, attrs, pair, shownCells + count, whole)
                         : 0;
    if (made > 0) {
      count += made;
      return cluster.width;
    }
    wc[0] = unicode ? L' ' : L'?';
  } else {
    const bool wide = x + 1 < cols && row[x + 1].uc == WideRightHalf;
    const int shownWidth = unicode ? wcwidth(static_cast<wchar_t>(cell.uc)) : -1;
    if (!wide && shownWidth == 2) {
      wc[0] = L' ';  // a wide character whose right half is covered
    } else if (shownWidth == (wide ? 2 : 1)) {
      wc[0] = static_cast<wchar_t>(cell.uc);
      taken = wide ? 2 : 1;
    } else {
      wc[0] = !unicode && cell.uc >= 0x20 && cell.uc < 0x7F ? static_cast<wchar_t>(cell.uc) : L'?';
    }
  }
  setcchar(&shownCells[count++], wc, attrs, pair, nullptr);
  return taken;
}

// Fills ShownCells with the cells ncurses sends for Cluster: each character that takes
// columns with the zero-width characters after it, as many as a cell holds (CCHARW_MAX - 1).
// Whole is cleared when that leaves characters out (more marks than a cell holds, zero-width
// joiners and the characters they join): the cluster is then written whole after ncurses'
// frame. Returns the cells made; 0 when the terminal would not give the cluster the columns it was
// counted in (the locale measures characters otherwise), which leaves it to be shown as a
// blank.
int NcursesDriver::State::MakeClusterCells(const CellCluster& cluster, attr_t attrs, short pair,
                                           cchar_t* shownCells, bool& whole) {
  constexpr char32_t Joiner = 0x200D;
  int made = 0;
  int columns = 0;
  std::size_t i = 0;
  while (i < cluster.count) {
    wchar_t wc[CCHARW_MAX + 1] = {};
    const int width = wcwidth(static_cast<wchar_t>(cluster.chars[i]));
    if (width <= 0) return 0;
    int n = 0;
    wc[n++] = static_cast<wchar_t>(cluster.chars[i++]);
    for (; i < cluster.count; ++i) {
      const char32_t c = cluster.chars[i];
      const bool joined = cluster.chars[i - 1] == Joiner && c >= 0x80;
      const int w = wcwidth(static_cast<wchar_t>(c));
      if (w != 0 && !joined) break;
      // A joiner never goes out in ncurses' frame: the terminal would join to it whatever
      // character comes next, and keeps waiting for one after the cursor moves.
      if (w == 0 && c != Joiner && n < CCHARW_MAX)
        wc[n++] = static_cast<wchar_t>(c);
      else
        whole = false;
    }
    columns += width;
    setcchar(&shownCells[made++], wc, attrs, pair, nullptr);
  }
  return columns == cluster.width ? made : 0;
}

// Whether the cluster in cell X of Row goes out in ncurses' frame without all its characters,
// to be written whole after it.
bool NcursesDriver::State::SentInPart(const Cell* row, int x, int cols) {
  if (!unicode) return false;
  const CellCluster cluster = WholeClusterAt(row, x, cols);
  if (cluster.count == 0) return false;
  const std::size_t index = row[x].uc - FirstClusterCode;
  if (clusterForms.size() <= index) clusterForms.resize(index + 1, -1);
  if (clusterForms[index] < 0) {
    std::vector<cchar_t> cells(cluster.count);
    bool whole = true;
    const int made = MakeClusterCells(cluster, A_NORMAL, 0, cells.data(), whole);
    clusterForms[index] = made > 0 && !whole ? 1 : 0;
  }
  return clusterForms[index] == 1;
}

namespace {

// Where the characters of a sequence go that ncurses writes with its own output function.
std::string* gCapture = nullptr;

int CaptureChar(int c) {
  if (gCapture != nullptr) *gCapture += static_cast<char>(c);
  return c;
}

}  // namespace

// Writes the clusters that ncurses could not send whole, each in its colours at its cell, and
// puts the cursor and the attributes back where ncurses left them. The terminal then holds the
// whole cluster in the cells ncurses counted for it. A terminal that does not join the
// characters after a zero-width joiner into one cell (tmux does) shows them beside it, over the
// cells that follow: those are written again after it, which leaves the cluster's first
// character in its cell and the rest of the row as it was.
void NcursesDriver::State::WriteWholeClusters() {
  if (wholeClusters.empty()) return;
  const std::string cup = TermString("cup");
  if (cup.empty()) {
    wholeClusters.clear();
    return;
  }
  std::string text;
  gCapture = &text;
  const auto writeCell = [&](int x, int y) {
    const Cell& cell = shown.At(x, y);
    short pair = 0;
    attr_t attrs = A_NORMAL;
    ColorsOf(cell.attr, pair, attrs);
    text += tiparm(cup.c_str(), y, x);
    vid_puts(attrs, pair, nullptr, CaptureChar);
    if (cell.uc == 0)
      AppendUtf8(text, static_cast<char32_t>(glyph[cell.ch]));
    else
      AppendCellText(text, cell.uc);
  };
  for (const Point& at : wholeClusters) {
    const CellCluster cluster = ClusterOfCode(shown.At(at.x, at.y).uc);
    if (cluster.count == 0) continue;
    writeCell(at.x, at.y);
    // The columns the joined characters take where they are not joined.
    int beside = 0;
    for (std::size_t i = 1; i < cluster.count; ++i)
      if (cluster.chars[i - 1] == 0x200D && cluster.chars[i] >= 0x80)
        beside += std::max(0, wcwidth(static_cast<wchar_t>(cluster.chars[i])));
    const int end = std::min(at.x + cluster.width + beside, size.x);
    for (int x = at.x + cluster.width; x < end; ++x)
      if (shown.At(x, at.y).uc != WideRightHalf) writeCell(x, at.y);
  }
  vid_puts(A_NORMAL, 0, nullptr, CaptureChar);
  int y = 0;
  int x = 0;
  getyx(stdscr, y, x);
  text += tiparm(cup.c_str(), y, x);
  gCapture = nullptr;
  wholeClusters.clear();
  WriteRaw(text.c_str());
}

// Extended keys have codes that differ from one terminal description to the next, and some
// descriptions lack them: find each, and define the xterm sequences the description lacks.
void NcursesDriver::State::ResolveKeys() {
  int next = FirstOwnKeyCode;
  const auto bind = [&](const std::string& seq, KeyDownEvent key) {
    int code = key_defined(seq.c_str());
    if (code == 0 && define_key(seq.c_str(), next) == OK) code = next++;
    if (code > 0 && !keys.IsMapped(code)) keys.MapCode(code, key);
  };
  for (const std::string& name : KeyInput::ExtendedNames()) {
    const std::string seq = TermString(name.c_str());
    KeyDownEvent key;
    if (!seq.empty() && KeyInput::KeyOfExtendedName(name, key)) bind(seq, key);
  }
  for (const std::string& seq : KeyInput::KnownSequences()) {
    KeyDownEvent key;
    if (KeyInput::ParseSequence(std::string_view(seq).substr(1), key)) bind(seq, key);
  }
}

void NcursesDriver::State::ColorsOf(std::uint8_t attr, short& pair, attr_t& attrs) {
  if (pairOfAttr[attr] >= 0) {
    pair = pairOfAttr[attr];
    attrs = attrsOfAttr[attr];
    return;
  }
  const int fg = attr & 0x0F;
  const int bg = attr >> 4;
  attrs = A_NORMAL;
  pair = 0;
  if (colors == 0) {
    // Without colours only a light grey background is shown reversed, as monochrome displays
    // do: the text of a window, on its dark background, stays normal, and what is highlighted
    // on grey (a selection, a search hit, the menu bar) stands out from it.
    if ((bg & 7) == 7) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  } else {
    short cf = 0;
    short cb = 0;
    if (colors >= 16) {
      cf = CursesColor(fg);
      cb = CursesColor(bg);
    } else {
      // Eight colours: bright foregrounds become bold, bright backgrounds their dark kin.
      cf = CursesColor(fg & 7);
      cb = CursesColor(bg & 7);
      if (fg & 8) attrs |= A_BOLD;
    }
    const int key = cf * 16 + cb;
    if (cf == COLOR_WHITE && cb == COLOR_BLACK && whiteOnBlackIsDefault) {
      pair = 0;
    } else if (pairOfColors[key] > 0) {
      pair = pairOfColors[key];
    } else if (nextPair < COLOR_PAIRS && init_pair(nextPair, cf, cb) == OK) {
      pair = nextPair++;
      pairOfColors[key] = pair;
    }
  }
  pairOfAttr[attr] = pair;
  attrsOfAttr[attr] = attrs;
}

void NcursesDriver::State::PlaceCursor() {
  const int x = cursor.x < 0 ? 0 : cursor.x >= size.x ? size.x - 1 : cursor.x;
  const int y = cursor.y < 0 ? 0 : cursor.y >= size.y ? size.y - 1 : cursor.y;
  const int shape = cursorVisible ? (cursorInsert ? 2 : 1) : 0;
  if (shape != cursorShape) {
    // Some terminals make the cursor "very visible" without showing it: show it first.
    // curs_set sends its sequence at once: a frame that shows or hides the cursor is two
    // writes.
    curs_set(shape == 0 ? 0 : 1);
    if (shape == 2) curs_set(2);
    cursorShape = shape;
  }
  wmove(stdscr, y, x);
}

// Takes the terminal's current size; true when it changed.
bool NcursesDriver::State::FollowSize() {
  int rows = 0;
  int cols = 0;
  getmaxyx(stdscr, rows, cols);
  repaintAll = true;
  if (cols == size.x && rows == size.y) return false;
  size = {cols, rows};
  shown.Resize(cols, rows);
  return true;
}

// Queues the mouse report that the last input completed, if any.
void NcursesDriver::State::TakeMouse() {
  MouseReport r;
  Event ev;
  if (keys.TakeMouse(r) && mouse.Translate(r, NowMs(), ev)) queued.push_back(ev);
}

std::unique_ptr<NcursesDriver> NcursesDriver::Create() {
  std::setlocale(LC_ALL, "");
  // Numbers keep their C form whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) return nullptr;

  auto s = std::make_unique<State>();
  s->unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // With standard output redirected, the screen goes to the terminal itself and the output
  // (the program's texts) where it was sent, as on a PC.
  if (!isatty(STDOUT_FILENO)) {
    s->tty = std::fopen("/dev/tty", "r+");
    if (s->tty != nullptr) s->out = s->in = s->tty;
  }
  // Without a terminal to read from (input from /dev/null, no controlling terminal) there is
  // nothing to drive: reads would fail at once, over and over.
  if (!isatty(fileno(s->in)) || !isatty(fileno(s->out))) return nullptr;
  // The guard saves the terminal modes before ncurses changes them.
  s->guard = TerminalGuard::Install(fileno(s->in), fileno(s->out));
  if (!s->guard) return nullptr;
  // ncurses ends the program itself when memory runs out while it reads the terminal
  // description: it has the reserve's room for its start. A start that fails for lack of
  // memory counts as a host shortage.
  dos::LendHostReserve();
  errno = 0;
  s->screen = newterm(nullptr, s->out, s->in);
  const bool noMemory = s->screen == nullptr && errno == ENOMEM;
  if (!dos::ReclaimHostReserve() && s->screen != nullptr) {
    endwin();
    delscreen(s->screen);
    return nullptr;
  }
  if (noMemory) dos::HostShortage();
  if (s->screen == nullptr) return nullptr;
  set_term(s->screen);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  // The program itself holds a frame back while input is waiting (InputPending); ncurses' own
  // look for typed-ahead input would cut a frame into several writes.
  typeahead(-1);
  curs_set(0);

  if (has_colors() && start_color() == OK) {
    s->colors = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
    s->whiteOnBlackIsDefault = assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK;
  }
  s->pairOfAttr.fill(-1);

  // ncurses leaves the mouse alone; the reports reach KeyInput as plain characters.
  for (const char* seq : {"\x1b[M", "\x1b[<"}) define_key(seq, 0);
  const std::string kmous = TermString("kmous");
  if (!kmous.empty()) define_key(kmous.c_str(), 0);

  s->MakeGlyphs();
  s->ResolveKeys();

  std::string reset = MouseReportsOff;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) reset += TermString(cap);
  s->guard->SetResetString(reset);

  // Until the screen has once come back from endwin, ncurses flushes its output at every move
  // of the cursor, and a frame reaches the terminal in as many writes as it has jumps. Leaving
  // and retaking the screen before the first frame puts it in the state where doupdate sends
  // a frame in one write.
  def_prog_mode();
  endwin();
  s->FollowSize();
  erase();
  refresh();
  s->WriteRaw(MouseReportsOn);
  return std::unique_ptr<NcursesDriver>(new NcursesDriver(std::move(s)));
}

NcursesDriver::NcursesDriver(std::unique_ptr<State> state) : s_(std::move(state)) {}

NcursesDriver::~NcursesDriver() {
  if (!s_->suspended) {
    s_->WriteRaw(MouseReportsOff);
    curs_set(1);
    endwin();
  }
  delscreen(s_->screen);
  s_->guard.reset();
}

Point NcursesDriver::Size() const {
  return s_->size;
}

bool NcursesDriver::Unicode() const {
  return s_->unicode;
}

int NcursesDriver::Colors() const {
  return s_->colors;
}

void NcursesDriver::Flush(const ScreenBuffer& screen) {
  State& s = *s_;
  if (s.suspended) return;
  const int cols = std::min(screen.Cols(), s.size.x);
  const int rows = std::min(screen.Rows(), s.size.y);
  s.run.resize(static_cast<std::size_t>(cols));
  for (int y = 0; y < rows; ++y) {
    const Cell* src = screen.Row(y);
    Cell* old = s.shown.Row(y);
    // Only the rows that changed since the last frame are handed to ncurses.
    if (!s.repaintAll && std::equal(src, src + cols, old)) continue;
    int x = 0;
    while (x < cols) {
      if (!s.repaintAll && src[x] == old[x]) {
        ++x;
        continue;
      }
      // Send the run of changed cells in one call. A wide character is sent whole: a run that
      // starts at its right half, or where one stood, starts at its left half.
      if (x > 0 && (src[x].uc == WideRightHalf || old[x].uc == WideRightHalf)) --x;
      const int start = x;
      int n = 0;
      while (x < cols && (s.repaintAll || src[x] != old[x] || x == start)) {
        const int from = x;
        x += s.MakeCell(src, x, cols, s.run.data(), n);
        for (int k = from; k < x; ++k) old[k] = src[k];
      }
      mvadd_wchnstr(y, start, s.run.data(), n);
    }
    // ncurses may send any cell of a row it writes, also one that did not change: each
    // cluster of the row that it cannot send whole is written again after it.
    for (int k = 0; k < cols; ++k)
      if (IsClusterCode(src[k].uc) && s.SentInPart(src, k, cols)) s.wholeClusters.push_back({k, y});
  }
  s.repaintAll = false;
  s.PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
  s.WriteWholeClusters();
}

// The cursor goes out with the next frame (Flush), in the same write.
void NcursesDriver::SetCursor(Point where, bool visible, bool insert) {
  State& s = *s_;
  s.cursor = where;
  s.cursorVisible = visible;
  s.cursorInsert = insert;
}

namespace {

// True when the terminal behind Fd is gone (hung up or closed): reads then fail at once, and
// waiting for input would spin.
bool InputHungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Ends the program as a hang-up does, also when SIGHUP is ignored (nohup): a full-screen
// program without its terminal has nothing left to do.
[[noreturn]] void EndAfterHangUp() {
  TerminalGuard::RestoreNow();
  std::signal(SIGHUP, SIG_DFL);
  std::raise(SIGHUP);
  _exit(128 + SIGHUP);
}

}  // namespace

bool NcursesDriver::GetEvent(Event& ev, int timeoutMs) {
  State& s = *s_;
  ev = {};
  const std::int64_t deadline = NowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (FollowJobSignals()) continue;
    if (!s.queued.empty()) {
      ev = s.queued.front();
      s.queued.pop_front();
      return true;
    }
    if (s.resizePending) {
      s.resizePending = false;
      ev.what = evBroadcast;
      ev.message.command = cmScreenResized;
      return true;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      const std::int64_t left = deadline - NowMs();
      wait = left < 0 ? 0 : static_cast<int>(left);
    }
    wtimeout(stdscr, wait);
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
      if (timeoutMs >= 0 && NowMs() >= deadline) return false;
      if (InputHungUp(fileno(s.in))) EndAfterHangUp();
      continue;  // interrupted by a signal
    }
    if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
      if (s.FollowSize()) s.resizePending = true;
      clearok(curscr, TRUE);
      continue;
    }
    // The suspend key (raw mode turns it into a character): the program's job stops when a
    // job-control shell can continue it; otherwise it is a key like any other.
    if (r == OK && ch == SuspendKey && !s.keys.Pending() && TerminalGuard::CanStop()) {
      StopJob();
      continue;
    }
    KeyDownEvent key;
    bool got = s.keys.Feed(ch, r == KEY_CODE_YES, key);
    s.TakeMouse();
    // The rest of an escape sequence is already waiting when there is one: ESC on its own is
    // the Esc key, ESC with a character right behind it is Alt with that character.
    while (!got && s.keys.Pending()) {
      wtimeout(stdscr, 0);
      r = wget_wch(stdscr, &ch);
      if (r == ERR) {
        got = s.keys.Flush(key);
      } else if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
        got = s.keys.Flush(key);
        ungetch(static_cast<int>(ch));
        break;
      } else {
        got = s.keys.Feed(ch, r == KEY_CODE_YES, key);
        s.TakeMouse();
      }
    }
    if (got) {
      ev.what = evKeyDown;
      ev.keyDown = key;
      return true;
    }
  }
}

bool NcursesDriver::InputPending() {
  State& s = *s_;
  if (!s.queued.empty() || s.resizePending) return true;
  if (s.suspended) return false;
  pollfd p{fileno(s.in), POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

bool NcursesDriver::FollowJobSignals() {
  const bool stop = TerminalGuard::TakeStopRequest();
  const bool continued = TerminalGuard::TakeContinued();
  if (s_->suspended) return false;
  if (stop && TerminalGuard::CanStop()) {
    StopJob();
    return true;
  }
  if (continued) {
    // Stopped without a word (SIGSTOP) and continued: whoever had the terminal meanwhile may
    // have changed its modes and screen, so the program takes it anew.
    Suspend();
    Resume();
    return true;
  }
  return false;
}

void NcursesDriver::StopJob() {
  Suspend();
  TerminalGuard::StopJob();
  Resume();
}

void NcursesDriver::Suspend() {
  State& s = *s_;
  if (s.suspended) return;
  s.WriteRaw(MouseReportsOff);
  def_prog_mode();
  curs_set(1);
  endwin();
  s.guard->SetActive(false);
  s.suspended = true;
}

void NcursesDriver::Resume() {
  State& s = *s_;
  if (!s.suspended) return;
  s.suspended = false;
  // Stop and continue signals of the time away were for the one that had the terminal.
  (void)TerminalGuard::TakeStopRequest();
  (void)TerminalGuard::TakeContinued();
  reset_prog_mode();
  s.guard->SetActive(true);
  clearok(curscr, TRUE);
  refresh();
  s.WriteRaw(MouseReportsOn);
  if (s.FollowSize()) s.resizePending = true;
  // The screen the child left behind is gone: the next Flush sends every cell.
  s.repaintAll = true;
  s.cursorShape = -1;
  s.PlaceCursor();
  refresh();
}

void NcursesDriver::Beep() {
  if (!s_->suspended) beep();
}

}  // namespace terminal
