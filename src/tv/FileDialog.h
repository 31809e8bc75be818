#pragma once
// The file-open dialog: a file-name input line (labelled, with a history), the file list of a
// directory, the buttons and the information lines.
//
// It lists the current directory through the wildcard. Typing a directory or a wildcard (with
// or without a directory part, relative to the directory listed) and pressing Enter lists
// that; a name that is neither chooses that file. In the list, Enter or a double click on a
// file chooses it, on a directory (or "..") lists it. Choosing ends the run with cmFileOpen
// (the Open button's command) or cmOK (the OK button's).
//
// Data record: a char array of MaxFullPath + 1 bytes, NUL-terminated. SetData puts its text
// (at most MaxPath characters, the name line's length) into the input line, and when it is a
// wildcard lists it, so that the dialog starts by listing what "*.BK" matches in the current
// directory. GetData gives back the chosen file's full path ("C:\BOOKS\GUIDE.BK"; the names
// as listed, in upper case), which may be as long as the host allows. The history of the name
// line keeps the full path of every file chosen, so that an entry names the same file
// wherever the current directory has gone since.
#include <cstdint>
#include <string>
#include <string_view>

#include "tv/Dialog.h"

namespace tv {

class FileInfoPane;
class FileList;
class InputLine;

// Options: which accept buttons the dialog has.
enum : std::uint16_t {
  fdOKButton = 0x0001,
  fdOpenButton = 0x0002,
};

// The Open button's command, which ends the dialog.
enum : std::uint16_t { cmFileOpen = 800 };

class FileDialog : public Dialog {
 public:
  // The longest name the name line takes.
  static constexpr int MaxPath = 79;
  // The longest full path the dialog gives back: what the host allows for a path.
  static constexpr int MaxFullPath = 4095;

  // Wildcard is the dialog's own ("*.*" when empty, until SetData brings one); InputName is
  // the input line's label ("~N~ame"), HistoryId its history number.
  FileDialog(std::string_view wildcard, std::string_view aTitle, std::string_view inputName,
             std::uint16_t options, std::uint8_t historyId);

  void HandleEvent(Event& event) override;
  // For cmFileOpen and cmOK: true when the input line names a file (whose full path fits in
  // MaxFullPath), which then goes into the history; a directory or a wildcard is listed
  // instead, and a bad drive or directory is reported; both keep the dialog running.
  [[nodiscard]] bool Valid(std::uint16_t command) override;
  [[nodiscard]] std::size_t DataSize() override { return MaxFullPath + 1; }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // How the history drop-down shows the full path Path in Width columns (UTF-8 text): the
  // file's name, two blanks and its folder, so that the files of one folder differ by what
  // comes first. A folder too long for the room shows its tail after "…" (U+2026), the part
  // nearest the file; a name too long for the room is cut with "…" and shown alone.
  [[nodiscard]] static std::string HistoryEntryText(std::string_view path, int width);

  // Lists the directory of the full path Path and puts its name into the name line, so that
  // a path longer than the name line can be chosen.
  void ShowPath(std::string_view path);
  // The input line's text expanded to a full path against the directory listed.
  [[nodiscard]] std::string FullName() const;
  // The directory listed (ending in a separator) and the wildcard.
  [[nodiscard]] const std::string& Directory() const { return directory_; }
  [[nodiscard]] const std::string& Wildcard() const { return wildcard_; }

  [[nodiscard]] InputLine* FileName() const { return fileName_; }
  [[nodiscard]] FileList* Files() const { return fileList_; }
  [[nodiscard]] FileInfoPane* Info() const { return info_; }

 private:
  // Lists Dir through the wildcard.
  void ReadDirectory(std::string dir);
  // Handles a directory or wildcard in the input line: true when it was one (and is listed).
  bool ChangeListing(const std::string& path);

  std::uint16_t options_;
  std::uint8_t historyId_;
  std::string directory_;
  std::string wildcard_;
  InputLine* fileName_ = nullptr;
  FileList* fileList_ = nullptr;
  FileInfoPane* info_ = nullptr;
};

}  // namespace tv
