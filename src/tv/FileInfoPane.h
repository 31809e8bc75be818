#pragma once
// The information lines of a file dialog: the first shows the directory and wildcard being
// listed, the second the name, size and date of the entry focused in the file list (it follows
// the cmFileFocused broadcasts). A directory shows no size, ".." neither size nor date.
#include <cstdint>
#include <string>
#include <string_view>

#include "tv/View.h"

namespace tv {

struct FileItem;

class FileInfoPane : public View {
 public:
  explicit FileInfoPane(const Rect& bounds);

  void Draw() override;
  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The first line: what is listed (directory and wildcard).
  void SetPath(std::string_view path);
  // The entry to describe; null shows none.
  void SetFile(const FileItem* file);

  // The text of the second line for File, Width cells wide: the name on the left, then size
  // and date ("Mar  5, 2024  14:07", local time) towards the right.
  [[nodiscard]] static std::string Describe(const FileItem& file, int width);

 private:
  std::string path_;
  std::string info_;
};

}  // namespace tv
