/*
 * Builds the waiting box and hands its ownership to the caller, who inserts and destroys it.
 */
#include "viewer/LoadingBox.h"

#include "tv/StaticText.h"

using namespace tv;

namespace viewer {

std::unique_ptr<Dialog> NewLoadingBox() {
  auto box = std::make_unique<Dialog>(Rect(0, 0, 40, 6), "");
  box->SetOptions(ofCentered, true);
  // The leading \x03 centres one line only, so it is repeated after the \r.
  auto text = std::make_unique<StaticText>(Rect(0, 0, 28, 2),
                                           "\x03"
                                           "Loading documentation files.\r\x03"
                                           "Please wait.");
  text->SetOptions(ofCentered, true);
  box->Insert(std::move(text));
  return box;
}

}  // namespace viewer
