/*
 * Holds one named group of items and answers lookups by key. The typed readers share Find, which
 * turns IndexOfKey's result into an item or null, and a null item gives the reader's default.
 */
#include "book/SettingsSection.h"

#include "book/TextUtils.h"

namespace book {

std::unique_ptr<SettingsSection> SettingsSection::Init(std::string_view name) {
  std::unique_ptr<SettingsSection> section(new SettingsSection());
  if (!section->SetName(name)) return nullptr;
  return section;
}

SettingsSection::~SettingsSection() {
  FreeAll();
  dos::DisposeStr(name_);
}

bool SettingsSection::SetName(std::string_view name) {
  if (dos::LowMemory() || name.empty()) return false;
  name_ = dos::NewStr(name);
  // On a failed copy the name stays null and Init discards the section.
  return name_ != nullptr;
}

int SettingsSection::IndexOfKey(std::string_view key) const {
  std::string wanted = UpperCase(std::string(key));
  for (int i = 0; i < Count(); ++i) {
    // Scanning from the front makes the first of duplicate keys win; both sides are uppercased for
    // the comparison only.
    if (UpperCase(std::string(Item(i)->Key())) == wanted) return i;
  }
  return -1;
}

std::string SettingsSection::ReadString(std::string_view key) const {
  const SettingsItem* item = Find(key);
  return item ? item->GetValue() : std::string();
}

bool SettingsSection::ReadBool(std::string_view key) const {
  const SettingsItem* item = Find(key);
  return item && item->AsBool();
}

std::uint8_t SettingsSection::ReadByte(std::string_view key) const {
  const SettingsItem* item = Find(key);
  return item ? item->AsByte() : 0;
}

}  // namespace book
