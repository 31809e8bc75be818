// "readme.exe" of the sample product: shows README.TXT, the file beside the program, one
// screen at a time. Any key shows the next screen, Q or Esc ends; after the last screen a key
// ends the program. When standard input or output is not a terminal the text is written out
// whole, without pausing.
#include <dirent.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <strings.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

termios savedMode;
bool modeChanged = false;

void RestoreTerminal() {
  if (modeChanged) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  modeChanged = false;
}

void OnSignal(int) {
  RestoreTerminal();
  ::_exit(130);
}

// The directory that holds this program.
std::string ProgramDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// README.TXT in Dir, whatever the letter case of its name; empty when there is none.
std::string FindReadme(const std::string& dir) {
  std::string found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, "README.TXT") == 0) found = dir + "/" + e->d_name;
    }
    ::closedir(d);
  }
  return found;
}

// The lines of a DOS text: CR LF, CR or LF end a line, Ctrl-Z ends the text.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF && c != 26;) text.push_back(static_cast<char>(c));
  std::fclose(f);
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      line.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

// Waits for one key and returns it, with the terminal in single-key mode meanwhile.
int ReadKey() {
  termios raw = savedMode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  modeChanged = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  unsigned char key = 0;
  ssize_t n = ::read(STDIN_FILENO, &key, 1);
  RestoreTerminal();
  return n == 1 ? key : -1;
}

int ScreenRows() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 2) return ws.ws_row;
  return 24;
}

// Shows Prompt on the last row and waits for a key; false when the reader wants to stop.
bool Pause(const char* prompt) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  int key = ReadKey();
  std::fputs("\r\033[K", stdout);
  return key != 'q' && key != 'Q' && key != 27 && key != -1;
}

}  // namespace

int main() {
  std::vector<std::string> lines;
  std::string path = FindReadme(ProgramDir());
  if (path.empty() || !ReadLines(path, lines)) {
    std::fputs("README.TXT is missing.\n", stderr);
    return 1;
  }
  bool paging = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) &&
                ::tcgetattr(STDIN_FILENO, &savedMode) == 0;
  if (paging) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, OnSignal);
  }
  std::size_t page = static_cast<std::size_t>(ScreenRows() - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::printf("%s\n", lines[i].c_str());
    bool pageFull = (i + 1) % page == 0 && i + 1 < lines.size();
    if (paging && pageFull && !Pause("-- More --  (any key: next page, Q: quit)")) return 0;
  }
  if (paging) Pause("-- End of README: press any key --");
  std::fflush(stdout);
  return 0;
}
