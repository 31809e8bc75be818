/*
 * Builds the file dialog without running it; the caller supplies the initial name.
 */
#include "viewer/OpenBookDialog.h"

namespace viewer {

std::unique_ptr<tv::FileDialog> MakeOpenBookDialog() {
  return std::make_unique<tv::FileDialog>("", "Open Book", "~B~ooks", tv::fdOpenButton,
                                          BookHistoryId);
}

}  // namespace viewer
