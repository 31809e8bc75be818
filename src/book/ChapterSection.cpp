/*
 * Builds a chapter section in two steps, name then line collection, and yields null if either one
 * fails.
 */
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

}  // namespace book
