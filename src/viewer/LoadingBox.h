#pragma once
// The box that asks the user to wait while a book loads: a dialog without a title, 40 by 6,
// centred where it is inserted, with the two centred lines "Loading documentation files." and
// "Please wait.". It is shown by being inserted into the desktop, not run.
#include <memory>

#include "tv/Dialog.h"

namespace viewer {

[[nodiscard]] std::unique_ptr<tv::Dialog> NewLoadingBox();

}  // namespace viewer
