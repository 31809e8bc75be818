#include "tv/FileDialog.h"

#include <cstring>
#include <memory>

#include "dos/Cp437.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "tv/Button.h"
#include "tv/FileCollection.h"
#include "tv/FileInfoPane.h"
#include "tv/FileList.h"
#include "tv/History.h"
#include "tv/HistoryList.h"
#include "tv/HistoryWindow.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/Menu.h"
#include "tv/MessageBox.h"
#include "tv/ScrollBar.h"

namespace tv {

namespace {

// The name line: while it does not have the focus it shows the entry focused in the list (a
// directory as that directory with the wildcard), so that Enter on the list acts on it.
class FileInputLine : public InputLine {
 public:
  FileInputLine(const Rect& bounds, const FileDialog& dialog)
      : InputLine(bounds, FileDialog::MaxPath), dialog_(dialog) {
    // The focus messages arrive as broadcasts, so the mask has to admit them.
    eventMask |= evBroadcast;
  }

  void HandleEvent(Event& event) override {
    InputLine::HandleEvent(event);
    // While the line is selected, the user's typing is not overwritten. An empty list sends a null
    // infoPtr, which leaves the text as it was.
    if (event.what == evBroadcast && event.message.command == cmFileFocused &&
        !GetState(sfSelected) && event.message.infoPtr) {
      const auto* f = static_cast<const FileItem*>(event.message.infoPtr);
      // With wildcard "*.BK", the directory BOOKS appears as "BOOKS\*.BK", which ChangeListing
      // later splits into a directory and a wildcard.
      SetText(f->IsDirectory() ? f->Name + "\\" + dialog_.Wildcard() : f->Name);
    }
  }

 private:
  const FileDialog& dialog_;
};

// The name line's history icon: the dialog puts the full path of the file chosen into the
// history, not the text typed (which names another file once the current directory changes).
// An entry longer than the name line is taken apart: its directory is listed and its name goes
// into the line, so that choosing it names the same file.
class FileHistory : public History {
 public:
  FileHistory(const Rect& bounds, InputLine* aLink, std::uint8_t aHistoryId, FileDialog& dialog)
      : History(bounds, aLink, aHistoryId), dialog_(dialog) {}
  // Adds nothing to the history here; FileDialog::Valid does that once the path has passed its
  // checks.
  [[nodiscard]] bool Valid(std::uint16_t) override { return true; }
  void TakeEntry(std::string_view entry) override {
    // An entry of 79 characters still fits the line; one of 80 goes through ShowPath.
    if (entry.size() <= static_cast<std::size_t>(FileDialog::MaxPath))
      History::TakeEntry(entry);
    else
      dialog_.ShowPath(entry);
  }

 protected:
  std::unique_ptr<HistoryWindow> InitHistoryWindow(const Rect& bounds) override {
    return std::make_unique<HistoryWindow>(bounds, historyId, &FileDialog::HistoryEntryText);
  }

 private:
  FileDialog& dialog_;
};

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A drive prefix is enough, so "C:X" goes to FExpand as typed and is not appended to the listed
// directory.
bool IsAbsolute(std::string_view name) {
  return (!name.empty() && dos::IsSeparator(name[0])) || (name.size() >= 2 && name[1] == ':');
}

// The first character selects the style: "/home" becomes "/home/", "C:\BOOKS" becomes "C:\BOOKS\".
// An empty string stays empty.
std::string WithSeparator(std::string dir) {
  if (!dir.empty() && !dos::IsSeparator(dir.back())) dir += (dir[0] == '/' ? '/' : '\\');
  return dir;
}

// The error boxes run where the dialog runs (its owner), or in the dialog when it has none.
Group& BoxOwner(Dialog& dialog) {
  return dialog.Owner() ? *dialog.Owner() : dialog;
}

void ReportBadDirectory(Dialog& dialog) {
  MessageBox(BoxOwner(dialog), "\x03Invalid drive or directory.", mfError | mfOKButton);
}

}  // namespace

FileDialog::FileDialog(std::string_view wildcard, std::string_view aTitle,
                       std::string_view inputName, std::uint16_t options, std::uint8_t historyId)
    : Dialog(Rect(0, 0, 49, 19), aTitle),
      options_(options),
      historyId_(historyId),
      wildcard_(wildcard.empty() ? std::string("*.*") : std::string(wildcard)) {
  SetOptions(ofCentered, true);

  auto name = std::make_unique<FileInputLine>(Rect(3, 3, 31, 4), *this);
  // Insert takes over the view and returns a plain pointer, which the label and the history icon
  // below need as their link.
  fileName_ = Insert(std::move(name));
  Insert(std::make_unique<Label>(Rect(2, 2, 3 + CStrLen(inputName) + 1, 3), inputName, fileName_));
  Insert(std::make_unique<FileHistory>(Rect(31, 3, 34, 4), fileName_, historyId, *this));

  ScrollBar* bar = Insert(std::make_unique<ScrollBar>(Rect(3, 14, 31, 15)));
  bar->growMode = 0;
  fileList_ = Insert(std::make_unique<FileList>(Rect(3, 6, 31, 14), bar));
  Insert(std::make_unique<Label>(Rect(2, 5, 10, 6), "~F~iles", fileList_));

  // Buttons are stacked three rows apart: with both options they start at rows 3 and 6 and Cancel
  // at 9; with one option Cancel moves up to 6.
  int y = 3;
  if (options_ & fdOpenButton) {
    Insert(std::make_unique<Button>(Rect(35, y, 46, y + 2), "~O~pen", cmFileOpen, bfDefault));
    y += 3;
  }
  if (options_ & fdOKButton) {
    // OK is the default only without an Open button, so Enter has a single target.
    Insert(std::make_unique<Button>(Rect(35, y, 46, y + 2), "O~K~", cmOK,
                                    (options_ & fdOpenButton) ? bfNormal : bfDefault));
    y += 3;
  }
  Insert(std::make_unique<Button>(Rect(35, y, 46, y + 2), "Cancel", cmCancel, bfNormal));

  info_ = Insert(std::make_unique<FileInfoPane>(Rect(1, 16, 48, 18)));

  // The name line is selected before the first listing, because a selected line ignores the focus
  // broadcast that the listing sends.
  fileName_->Select();
  std::string dir = dos::GetDir(0);
  ReadDirectory(WithSeparator(dir));
}

std::string FileDialog::HistoryEntryText(std::string_view path, int width) {
  constexpr std::string_view Ellipsis = "\u2026";
  constexpr std::string_view Gap = "  ";
  if (width <= 0) return {};
  const dos::PathParts parts = dos::SplitPath(path);
  const std::string name = parts.Name + parts.Ext;
  std::string folder = parts.Dir;
  // A root keeps its separator ("C:\"); any other folder loses it.
  if (folder.size() > 1 && dos::IsSeparator(folder.back()) &&
      !(folder.size() == 3 && folder[1] == ':'))
    folder.pop_back();
  const auto w = static_cast<std::size_t>(width);
  if (name.empty() || folder.empty())
    return path.size() <= w ? dos::Cp437ToUtf8(path)
                            : dos::Cp437ToUtf8(path.substr(0, w - 1)) + std::string(Ellipsis);
  // The name, cut when even it does not fit beside a mark of its folder.
  if (name.size() + Gap.size() + 1 >= w && name.size() + Gap.size() + folder.size() > w) {
    if (name.size() <= w) return dos::Cp437ToUtf8(name);
    return dos::Cp437ToUtf8(std::string_view(name).substr(0, w - 1)) + std::string(Ellipsis);
  }
  std::string text = dos::Cp437ToUtf8(name) + std::string(Gap);
  const std::size_t room = w - name.size() - Gap.size();
  // The folder's tail, nearest the book, when the whole folder does not fit.
  if (folder.size() <= room) return text + dos::Cp437ToUtf8(folder);
  return text + std::string(Ellipsis) +
         dos::Cp437ToUtf8(std::string_view(folder).substr(folder.size() - (room - 1)));
}

void FileDialog::ShowPath(std::string_view path) {
  const dos::PathParts parts = dos::SplitPath(path);
  ReadDirectory(parts.Dir);
  fileName_->SetText(parts.Name + parts.Ext);
  fileName_->DrawView();
}

// The pane and the list both read directory_, so it is replaced first. wildcard_ must already be
// current, since the name line reads it during the list's broadcast.
void FileDialog::ReadDirectory(std::string dir) {
  directory_ = std::move(dir);
  info_->SetPath(directory_ + wildcard_);
  fileList_->ReadDirectory(directory_, wildcard_);
}

// With directory_ "C:\BOOKS\", the text " GUIDE.BK " is trimmed and expanded from
// "C:\BOOKS\GUIDE.BK". Blank text gives an empty result.
std::string FileDialog::FullName() const {
  const std::string_view name = Trim(fileName_->Text());
  if (name.empty()) return {};
  return dos::FExpand(IsAbsolute(name) ? std::string(name) : directory_ + std::string(name));
}

// True means the input has been dealt with, which includes a wildcard whose directory was reported
// as bad; Valid then keeps the dialog open. For "C:\BOOKS\*.BK" the wildcard becomes "*.BK" and
// "C:\BOOKS\" is listed.
bool FileDialog::ChangeListing(const std::string& path) {
  const dos::PathParts parts = dos::SplitPath(path);
  const std::string name = parts.Name + parts.Ext;
  if (HasWildcard(name)) {
    if (!parts.Dir.empty() && !dos::IsDirectory(parts.Dir)) {
      ReportBadDirectory(*this);
      return true;
    }
    wildcard_ = name;
    fileName_->SetText(wildcard_);
    ReadDirectory(parts.Dir);
    return true;
  }
  if (dos::IsDirectory(path)) {
    // This text stays only while the name line is selected; otherwise the listing's broadcast
    // replaces it with the first entry.
    fileName_->SetText(wildcard_);
    ReadDirectory(WithSeparator(path));
    return true;
  }
  return false;
}

bool FileDialog::Valid(std::uint16_t command) {
  // Creating or cancelling the dialog must not depend on what the name line holds.
  if (command == cmValid || command == cmCancel) return Dialog::Valid(command);
  if (!Dialog::Valid(command)) return false;
  if (command != cmFileOpen && command != cmOK) return true;
  const std::string path = FullName();
  // A blank line refuses quietly, whereas text that cannot be expanded is reported below.
  if (Trim(fileName_->Text()).empty()) return false;
  if (path.empty()) {
    ReportBadDirectory(*this);
    return false;
  }
  if (ChangeListing(path)) return false;
  // Only the directory has to exist; the file itself is not looked up, so a new name is accepted.
  const std::string dir = dos::SplitPath(path).Dir;
  if (dir.empty() || !dos::IsDirectory(dir)) {
    ReportBadDirectory(*this);
    return false;
  }
  // A path cut to fit would name another file, or none.
  if (path.size() > static_cast<std::size_t>(MaxFullPath)) {
    MessageBox(BoxOwner(*this), "\x03The path is too long.", mfError | mfOKButton);
    return false;
  }
  HistoryList::Shared().Add(historyId_, path);
  return true;
}

void FileDialog::HandleEvent(Event& event) {
  // The base class runs first and handles the standard commands; cmFileOpen is this dialog's own
  // and has to end the run here.
  Dialog::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmFileOpen) {
    EndModal(cmFileOpen);
    ClearEvent(event);
  } else if (event.what == evBroadcast && event.message.command == cmFileDoubleClicked) {
    const std::uint16_t accept =
        (options_ & fdOpenButton) ? std::uint16_t{cmFileOpen} : std::uint16_t{cmOK};
    // Posting the accept command sends a double click through the same Valid checks as the button.
    // With both buttons present, cmFileOpen is used.
    PutEvent(MakeEvent(evCommand, accept, this));
    ClearEvent(event);
  }
}

void FileDialog::GetData(void* rec) {
  auto* out = static_cast<char*>(rec);
  // Clears all 4096 bytes, so rec must be that large. At most 4095 are copied afterwards, which
  // leaves the terminating NUL in place.
  std::memset(out, 0, MaxFullPath + 1);
  const std::string path = FullName();
  std::memcpy(out, path.data(), std::min(path.size(), static_cast<std::size_t>(MaxFullPath)));
}

void FileDialog::SetData(const void* rec) {
  Dialog::SetData(rec);
  const std::string path = FullName();
  // Only a wildcard changes the listing; a plain name just stays in the line.
  if (!path.empty() && HasWildcard(dos::SplitPath(path).Name + dos::SplitPath(path).Ext))
    ChangeListing(path);
  fileName_->Select();
}

}  // namespace tv
