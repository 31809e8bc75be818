/*
 * Shows two text lines, the listed path and a description of the focused entry. Both are kept as
 * strings and redrawn as soon as they change, the second one on each cmFileFocused broadcast. The
 * pane stores the description and not the FileItem pointer, so it does not depend on the item once
 * the next listing frees it.
 */
#include "tv/FileInfoPane.h"

#include <cstdio>
#include <ctime>

#include "tv/FileCollection.h"
#include "tv/FileList.h"

namespace tv {

namespace {

// Information pane palette: an entry of the dialog palette.
constexpr char InfoPanePalette[] = "\x1E";

constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

FileInfoPane::FileInfoPane(const Rect& bounds) : View(bounds) {
  eventMask |= evBroadcast;
}

Palette FileInfoPane::GetPalette() const {
  // The length leaves out the literal's closing NUL, giving one palette entry.
  return {InfoPanePalette, sizeof InfoPanePalette - 1};
}

std::string FileInfoPane::Describe(const FileItem& file, int width) {
  std::string name = file.Name;
  if (file.IsDirectory()) name += '\\';
  char size[24] = "";
  if (!file.IsDirectory())
    std::snprintf(size, sizeof size, "%lld", static_cast<long long>(file.Size));
  char date[40] = "";
  if (!file.IsParent()) {
    const std::time_t t = static_cast<std::time_t>(file.Time);
    std::tm tm{};
    // A time that cannot be converted leaves the date empty.
    if (localtime_r(&t, &tm))
      std::snprintf(date, sizeof date, "%s %2d, %4d  %02d:%02d", Months[tm.tm_mon % 12], tm.tm_mday,
                    tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  }
  // Name, then the size right-aligned in 10 cells, then two blanks and the date.
  char tail[80];
  std::snprintf(tail, sizeof tail, "%10s  %s", size, date);
  const int tailLen = static_cast<int>(std::string_view(tail).size());
  std::string line = name;
  // For width 45, "GUIDE.BK" takes 8 cells and the tail 10 + 2 + 19 = 31, so pad is 6. A longer
  // name still gets one blank, and the line then exceeds width; Draw cuts off its end.
  const int pad = width - tailLen - static_cast<int>(line.size());
  line.append(static_cast<std::size_t>(pad > 1 ? pad : 1), ' ');
  line += tail;
  return line;
}

void FileInfoPane::SetPath(std::string_view path) {
  path_.assign(path);
  DrawView();
}

void FileInfoPane::SetFile(const FileItem* file) {
  info_ = file ? Describe(*file, size.x - 2) : std::string();
  DrawView();
}

void FileInfoPane::Draw() {
  const std::uint8_t color = GetColor(1);
  DrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    // The buffer is reused for each row, so blanking it removes the previous row's text.
    b.MoveChar(0, ' ', color, size.x);
    std::string_view text;
    if (y == 0) text = path_;
    if (y == 1) text = info_;
    // A long path shows its end, where the names that tell it apart are.
    const std::size_t room = static_cast<std::size_t>(size.x > 2 ? size.x - 2 : 0);
    // With room for 45 cells, a path of 50 loses its first 5 characters.
    if (y == 0 && text.size() > room) text = text.substr(text.size() - room);
    b.MoveStr(1, text.substr(0, room), color);
    WriteLine(0, y, size.x, 1, b);
  }
}

void FileInfoPane::HandleEvent(Event& event) {
  View::HandleEvent(event);
  // A null infoPtr, sent for an empty list, clears the second line.
  if (event.what == evBroadcast && event.message.command == cmFileFocused)
    SetFile(static_cast<const FileItem*>(event.message.infoPtr));
}

}  // namespace tv
