/*
 * Builds a chapter and clears it between loads; its seldom-used parts stay null until needed, and
 * const readers get a shared empty object instead.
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

void ChapterSection::BeginLoad(std::uint8_t width) {
  lines_->ClearError();
  (void)lines_->FreeAll();
  ClearDoc();
  wrapWidth_ = width;
  damaged_ = false;
  stretches_.reset();
}

document::Document& ChapterSection::Doc() {
  if (!doc_) doc_ = std::make_unique<document::Document>();
  return *doc_;
}

const document::Document& ChapterSection::Doc() const {
  // One empty document serves every chapter without its own, so a const read allocates nothing.
  static const document::Document none;
  return doc_ ? *doc_ : none;
}

const std::string& ChapterSection::SourcePath() const {
  static const std::string none;
  return sourcePath_ ? *sourcePath_ : none;
}

void ChapterSection::SetSourcePath(std::string path) {
  // An empty path is stored as null, because WrapsToWindow tests only the pointer.
  if (path.empty()) {
    sourcePath_.reset();
  } else {
    sourcePath_ = std::make_unique<const std::string>(std::move(path));
  }
}

}  // namespace book
