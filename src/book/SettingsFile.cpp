#include "book/SettingsFile.h"

#include <algorithm>

#include "book/TextUtils.h"
#include "dos/Path.h"
#include "dos/TextFile.h"

namespace book {

namespace {

// A header's name: the first "[" deleted, then the first "]" of what is left, then trimmed.
std::string HeaderName(std::string line) {
  // The caller has already found a "[" in the line, and erase would throw without one. "x[a]b"
  // becomes "xa]b" and then "xab", so text outside the brackets stays in the name.
  line.erase(line.find('['), 1);
  if (std::size_t close = line.find(']'); close != std::string::npos) line.erase(close, 1);
  return TrimSpaces(std::move(line));
}

}  // namespace

std::unique_ptr<SettingsFile> SettingsFile::Init(std::string_view fileName) {
  std::unique_ptr<SettingsFile> file(new SettingsFile());
  if (!file->Open(fileName)) return nullptr;
  return file;
}

SettingsFile::~SettingsFile() {
  FreeAll();
  dos::DisposeStr(fileName_);
}

bool SettingsFile::Open(std::string_view fileName) {
  fileName_ = dos::NewStr(dos::CutName(fileName));
  if (!fileName_) return false;
  if (Load()) return true;
  FreeAll();
  return false;
}

bool SettingsFile::Insert(objects::Object* item) {
  // A section comes with its items: the room it took ahead for more goes, as a book of
  // thousands of chapters would otherwise keep it for each. Later items still find room.
  if (item) (void)static_cast<SettingsSection*>(item)->SetLimit(0);
  // Room that cannot be had ahead leaves the growth to the collection, with its own outcome.
  if (item && Count() == Limit() && Delta() > 0 && Limit() < objects::MaxCollectionSize) {
    (void)SetLimit(std::min(objects::MaxCollectionSize, std::max(Limit() * 2, Limit() + Delta())));
  }
  return Collection::Insert(item);
}

bool SettingsFile::Load() {
  std::unique_ptr<dos::TextFile> text = dos::TextFile::Open(FileName());
  if (!text) return false;
  if (loneLfEndsLine_) text->EndLinesAtLf();
  std::unique_ptr<SettingsSection> section;
  while (!text->Eof()) {
    std::string line = TrimSpaces(text->ReadLn());
    if (line.empty() || line[0] == ';') continue;
    // The comment test comes first, so ";[Old]" is skipped, while "Path=a[1]" counts as a header
    // named "Path=a1".
    if (line.find('[') != std::string::npos) {
      if (section) {
        // A section is inserted once the next header shows it is complete. Its pointer is released
        // only after Insert succeeds, so a refused section is still freed here.
        if (!Insert(section.get())) return false;
        (void)section.release();
      }
      section = NewSection(HeaderName(std::move(line)));
      if (!section) return false;
    } else {
      if (!section) return false;
      std::unique_ptr<SettingsItem> item = NewItem(line);
      if (!item || !section->Insert(item.get())) return false;
      (void)item.release();
    }
  }
  // A read error in the middle of the file loses the rest of it: no partial file.
  if (text->IoResult() != 0) return false;
  // No header follows the last section, so it is inserted here. A text with no headers and no
  // items loads as an empty file.
  if (section) {
    if (!Insert(section.get())) return false;
    (void)section.release();
  }
  return true;
}

std::unique_ptr<SettingsItem> SettingsFile::NewItem(std::string_view line) {
  return SettingsItem::Init(line);
}

std::unique_ptr<SettingsSection> SettingsFile::NewSection(std::string_view name) {
  return SettingsSection::Init(name);
}

int SettingsFile::IndexOfSection(std::string_view name) const {
  std::string wanted = UpperCase(std::string(name));
  for (int i = 0; i < Count(); ++i) {
    if (UpperCase(std::string(Section(i)->Name())) == wanted) return i;
  }
  return -1;
}

std::string SettingsFile::ReadString(std::string_view name, std::string_view key) const {
  const SettingsSection* section = FindSection(name);
  return section ? section->ReadString(key) : std::string();
}

bool SettingsFile::ReadBool(std::string_view name, std::string_view key) const {
  const SettingsSection* section = FindSection(name);
  return section && section->ReadBool(key);
}

std::uint8_t SettingsFile::ReadByte(std::string_view name, std::string_view key) const {
  const SettingsSection* section = FindSection(name);
  return section ? section->ReadByte(key) : 0;
}

}  // namespace book
