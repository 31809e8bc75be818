#pragma once
// A section of a book file: its name is the chapter title (it may carry "~" hot-key marks) and
// it owns the chapter's wrapped text lines. The book section is one too; its lines stay empty.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/DecompressedText.h"
#include "book/SettingsSection.h"
#include "containers/LargeStringCollection.h"
#include "document/Document.h"
#include "objects/Stream.h"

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

  // What the lines mean beyond their text, beside them: styled runs, links and anchors, made
  // by the reader of the chapter's format (none for plain text). A chapter has none of its own
  // until it is first asked for one to fill or to show: a book of thousands of plain chapters
  // does not carry an empty document for each. Read through a const chapter, one that has none
  // is an empty document.
  [[nodiscard]] document::Document& Doc();
  [[nodiscard]] const document::Document& Doc() const;
  // Empties the document, as before the chapter is loaded again, without making one.
  void ClearDoc() {
    if (doc_) doc_->Clear();
  }

  // Whether the chapter's text file, and its name, are UTF-8 rather than DOS text. Set by the
  // book from its Text keys before the chapter is loaded.
  [[nodiscard]] bool Utf8() const { return utf8_; }
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Text without a book file (a folder book or a single text file) is read from its host
  // path, decompressed when its first bytes say it is compressed, and wrapped to the width of
  // the window that shows it rather than to the book's. Empty for a chapter of a book file,
  // which reads its FILE key.
  [[nodiscard]] const std::string& SourcePath() const;
  [[nodiscard]] bool WrapsToWindow() const { return sourcePath_ != nullptr; }
  void SetSourcePath(std::string path);

  // The bytes of the source file, read already (a small file read whole when its folder was
  // looked through): the next load takes them instead of opening the file again.
  void HoldText(std::unique_ptr<DecompressedText> text) { heldText_ = std::move(text); }
  [[nodiscard]] std::unique_ptr<objects::Stream> TakeHeldText() { return std::move(heldText_); }
  [[nodiscard]] bool HasHeldText() const { return heldText_ != nullptr; }
  // The held bytes (empty when none are held), as the file has them: still compressed for a
  // compressed file.
  [[nodiscard]] std::string_view HeldBytes() const {
    return heldText_ ? heldText_->Text() : std::string_view{};
  }

  // The width the lines were last wrapped at (0 before the first load).
  [[nodiscard]] std::uint8_t WrapWidth() const { return wrapWidth_; }
  void SetWrapWidth(std::uint8_t width) { wrapWidth_ = width; }

  // Where the stretches of the text that the last load wrapped each on its own begin: the byte
  // of the file and the line. Empty when it wrapped the text in one go. The text starts afresh
  // at each of them, so a place can be found from the stretch it lies in rather than from the
  // chapter's start.
  struct Stretch {
    std::int64_t start = 0;
    std::int32_t line = 0;
  };
  [[nodiscard]] std::span<const Stretch> Stretches() const {
    return stretches_ ? std::span<const Stretch>(*stretches_) : std::span<const Stretch>{};
  }
  void SetStretches(std::unique_ptr<std::vector<Stretch>> stretches) {
    stretches_ = std::move(stretches);
  }

  // Whether the last load found the chapter's compressed data damaged or cut off: the lines
  // hold the text read before that point.
  [[nodiscard]] bool Damaged() const { return damaged_; }
  void SetDamaged(bool damaged) { damaged_ = damaged; }

  // Makes the chapter ready for a load at Width: its lines and document freed, a line refused
  // by an earlier load no longer keeping this one from starting afresh, Width its WrapWidth,
  // not Damaged, and no stretches (a load in pieces records its own once it ends).
  void BeginLoad(std::uint8_t width);

 private:
  ChapterSection() = default;
  // A book may have thousands of chapters: what most of them never use is a pointer here, and
  // the flags share one word.
  std::unique_ptr<containers::LargeStringCollection> lines_;
  std::unique_ptr<document::Document> doc_;
  std::unique_ptr<const std::string> sourcePath_;  // null: a chapter of a book file
  std::unique_ptr<DecompressedText> heldText_;
  std::unique_ptr<std::vector<Stretch>> stretches_;  // none for most chapters
  std::uint8_t wrapWidth_ = 0;
  bool utf8_ = false;
  bool damaged_ = false;
};

}  // namespace book
