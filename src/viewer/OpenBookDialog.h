#pragma once
// The "Open Book" dialog: the file-open dialog titled "Open Book", its name line labelled
// "~B~ooks" with history list 1, an Open button, and no wildcard of its own (the initial
// data "*.BK" brings it).
#include <memory>

#include "tv/FileDialog.h"

// The dialog's data record: the file name, NUL-terminated.
struct BookNameRec {
  char name[tv::FileDialog::MaxPath + 1];
};

// The history list of the book names typed.
inline constexpr std::uint8_t BookHistoryId = 1;

[[nodiscard]] std::unique_ptr<tv::FileDialog> MakeOpenBookDialog();
