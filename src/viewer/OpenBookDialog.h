#pragma once
// The "Open Book" dialog: the file-open dialog titled "Open Book", its name line labelled
// "~B~ooks" with history list 1, an Open button, and no wildcard of its own (the initial
// data "*.BK" brings it).
#include <memory>

#include "tv/FileDialog.h"

namespace viewer {

// The dialog's data record: the file name, NUL-terminated (in: the name line's text; out: the
// chosen book's full path).
struct BookNameRec {
  char name[tv::FileDialog::MaxFullPath + 1];
};

// The history list of the books chosen.
inline constexpr std::uint8_t BookHistoryId = 1;

[[nodiscard]] std::unique_ptr<tv::FileDialog> MakeOpenBookDialog();

}  // namespace viewer
