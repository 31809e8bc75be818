#include "book/ChapterSection.h"

using namespace containers;

namespace book {

std::unique_ptr<ChapterSection> ChapterSection::Init(std::string_view name) {
  std::unique_ptr<ChapterSection> section(new ChapterSection());
  if (!section->SetName(name)) return nullptr;
  section->lines_ = LargeStringCollection::Init(10, 10);
  if (!section->lines_) return nullptr;
  return section;
}

void ChapterSection::BeginLoad(std::uint8_t width) {
  lines_->ClearError();
  (void)lines_->FreeAll();
  doc_.Clear();
  wrapWidth_ = width;
  damaged_ = false;
}

}  // namespace book
