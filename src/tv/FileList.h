#pragma once
// The file list of a file dialog: a list viewer of a directory's entries (FileCollection) in
// columns, with a horizontal scroll bar below it. Directories show with a trailing backslash.
// Moving the focus broadcasts cmFileFocused to the owner with the focused FileItem (null for
// an empty list) as infoPtr; Enter or a double click broadcasts cmFileFocused and then
// cmFileDoubleClicked. A typed letter or digit moves to the next entry starting with it.
//
// It has no data record: the dialog's record is the file name.
#include <string>
#include <string_view>

#include "tv/FileCollection.h"
#include "tv/ListViewer.h"

namespace tv {

// Broadcasts of the file dialog's parts.
enum : std::uint16_t {
  cmFileFocused = 801,
  cmFileDoubleClicked = 802,
};

class FileList : public ListViewer {
 public:
  FileList(const Rect& bounds, ScrollBar* scrollBar);

  // Lists Dir (ending in a separator) through Wildcard; the first entry is focused.
  void ReadDirectory(std::string_view dir, std::string_view wildcard);

  [[nodiscard]] std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;

  [[nodiscard]] const FileCollection& Files() const { return files_; }
  // The focused entry, or null.
  [[nodiscard]] FileItem* FocusedFile() const { return files_.Item(Focused()); }

 private:
  void TellFocused();
  FileCollection files_;
};

}  // namespace tv
