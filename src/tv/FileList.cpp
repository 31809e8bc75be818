/*
 * Supplies a list viewer with directory entries and reports focus and selection to the owner as
 * broadcasts. The broadcasts carry pointers to items owned by files_, which the next ReadDirectory
 * frees, so receivers must not keep them.
 */
#include "tv/FileList.h"

#include "tv/Group.h"

namespace tv {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

FileList::FileList(const Rect& bounds, ScrollBar* scrollBar) : ListViewer(bounds, 2, scrollBar) {}

void FileList::ReadDirectory(std::string_view dir, std::string_view wildcard) {
  files_.Read(dir, wildcard);
  // The range has to match the new count before FocusItem moves the focus and broadcasts the new
  // entry.
  SetRange(files_.Count());
  FocusItem(0);
}

std::string FileList::GetText(int item, int maxLen) {
  const FileItem* f = files_.Item(item);
  if (!f) return {};
  std::string s = f->Name;
  if (f->IsDirectory()) s += '\\';
  // A negative maxLen would turn into a huge length when cast, so it is raised to 0.
  return s.substr(0, static_cast<std::size_t>(std::max(maxLen, 0)));
}

void FileList::TellFocused() {
  Message(Owner(), evBroadcast, cmFileFocused, FocusedFile());
}

void FileList::FocusItem(int item) {
  ListViewer::FocusItem(item);
  TellFocused();
}

void FileList::SelectItem(int item) {
  if (!files_.Item(item)) return;
  // The name line must receive this entry before the double click makes the dialog act on it.
  TellFocused();
  Message(Owner(), evBroadcast, cmFileDoubleClicked, files_.Item(item));
}

void FileList::SetState(std::uint16_t flag, bool enable) {
  ListViewer::SetState(flag, enable);
  // The dialog's name line shows the entry under the focus once the list has it.
  if ((flag & sfFocused) && enable) TellFocused();
}

void FileList::HandleEvent(Event& event) {
  ListViewer::HandleEvent(event);
  if (event.what != evKeyDown || !GetState(sfSelected)) return;
  const char ch = Upper(static_cast<char>(event.keyDown.charCode()));
  const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  if (!letter || (event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift))) return;
  const int n = files_.Count();
  // Starts after the focus and wraps round: with 5 entries and focus 3 it tries 4, 0, 1, 2, 3. An
  // empty list skips the loop, so the remainder never divides by 0.
  for (int step = 1; step <= n; ++step) {
    const int i = (Focused() + step) % n;
    if (!files_.Item(i)->Name.empty() && files_.Item(i)->Name[0] == ch) {
      FocusItem(i);
      break;
    }
  }
  ClearEvent(event);
}

}  // namespace tv
