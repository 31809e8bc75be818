#pragma once
// A sectioned key and value file, read whole into memory when the object is made:
//
//   ; a comment
//   [Section name]
//   Key = Value
//
// Lines end at CR (an LF after it is skipped, a lone LF is an ordinary character), Ctrl+Z ends
// the text and only the first 255 characters of a line count. Lines are trimmed of spaces;
// empty lines and lines starting with ";" are skipped; a line holding "[" anywhere is a section
// header; any other line is an item of the last header above it. Names and keys are looked up
// without regard to the case of a..z; duplicates stay in file order and the first one wins.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book/SettingsItem.h"
#include "book/SettingsSection.h"
#include "dos/Heap.h"
#include "objects/Collection.h"

namespace book {

class SettingsFile : public objects::Collection {
 public:
  // The file FileName (at most its first 79 characters are used) fully loaded, or none when it
  // cannot be opened or read, has a syntax fault, or memory runs short.
  [[nodiscard]] static std::unique_ptr<SettingsFile> Init(std::string_view fileName);
  ~SettingsFile() override;

  // The file name given when the object was made, cut to 79 characters.
  [[nodiscard]] std::string_view FileName() const { return dos::StrView(fileName_); }

  // The section at Index (0 is the first of the file), or null.
  [[nodiscard]] SettingsSection* Section(int index) const {
    return static_cast<SettingsSection*>(At(index));
  }

  // Index of the first section named Name without regard to the case of a..z, or -1.
  [[nodiscard]] int IndexOfSection(std::string_view name) const;
  // The first section named Name, or null.
  [[nodiscard]] SettingsSection* FindSection(std::string_view name) const {
    return Section(IndexOfSection(name));
  }

  // The value of Key in the first section named Name; empty when either or the value is missing.
  [[nodiscard]] std::string ReadString(std::string_view name, std::string_view key) const;
  // The truth value of Key in section Name; false when either is missing.
  [[nodiscard]] bool ReadBool(std::string_view name, std::string_view key) const;
  // The number of Key in section Name; 0 when either is missing.
  [[nodiscard]] std::uint8_t ReadByte(std::string_view name, std::string_view key) const;

  // The item of a trimmed item line, or none to make the load fail.
  [[nodiscard]] virtual std::unique_ptr<SettingsItem> NewItem(std::string_view line);
  // The section for a header's name, or none to make the load fail. A plain settings file
  // makes a plain section.
  [[nodiscard]] virtual std::unique_ptr<SettingsSection> NewSection(std::string_view name);

  // Appends a section (a SettingsSection) as Collection::Insert does, taking room ahead as the
  // file grows (twice the room it has, or its Delta more when that is larger), so that a book
  // of thousands of chapters copies its list of sections a few times rather than once every
  // Delta sections. The section's own room is cut to the items it has.
  [[nodiscard]] bool Insert(objects::Object* item) override;

 protected:
  SettingsFile() : objects::Collection(5, 5) {}
  // Stores FileName and loads the file; false when the name is empty or Load fails, with every
  // section made so far destroyed. Descendants call it from their own Init, so that the load
  // makes their kind of section.
  [[nodiscard]] bool Open(std::string_view fileName);

  // Whether a lone LF ends a line as CR LF does (a file saved with host line ends); by default
  // it is an ordinary character of its line.
  bool loneLfEndsLine_ = false;

 private:
  // Reads the whole file into sections and items; false, with nothing left behind, on any
  // failure.
  [[nodiscard]] bool Load();

  dos::HeapString fileName_ = nullptr;
};

}  // namespace book
