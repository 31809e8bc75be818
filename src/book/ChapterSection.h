#pragma once
// A section of a book file: its name is the chapter title (it may carry "~" hot-key marks) and
// it owns the chapter's wrapped text lines. The book section is one too; its lines stay empty.
#include <memory>
#include <string_view>

#include "book/SettingsSection.h"
#include "containers/LargeStringCollection.h"

namespace book {

class ChapterSection : public SettingsSection {
 public:
  // The section with an empty Lines (limit 10, step 10). None when the name is empty or memory
  // is short.
  [[nodiscard]] static std::unique_ptr<ChapterSection> Init(std::string_view name);
  // Destroys Lines, then the items and the name.
  ~ChapterSection() override = default;

  // The chapter's lines after word wrap, the first at index 0; an empty line is a null item.
  [[nodiscard]] containers::LargeStringCollection& Lines() const { return *lines_; }

  // Whether the chapter's text file, and its name, are UTF-8 rather than DOS text. Set by the
  // book from its Text keys before the chapter is loaded.
  [[nodiscard]] bool Utf8() const { return utf8_; }
  void SetUtf8(bool utf8) { utf8_ = utf8; }

 private:
  ChapterSection() = default;
  std::unique_ptr<containers::LargeStringCollection> lines_;
  bool utf8_ = false;
};

}  // namespace book
