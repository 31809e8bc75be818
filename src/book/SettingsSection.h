#pragma once
// A section of a settings file: its name and its items in file order. The section owns its
// items and frees them with itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book/SettingsItem.h"
#include "dos/Heap.h"
#include "objects/Collection.h"

namespace book {

class SettingsSection : public objects::Collection {
 public:
  // A section with no items. None when Name is empty or memory is low.
  [[nodiscard]] static std::unique_ptr<SettingsSection> Init(std::string_view name);
  ~SettingsSection() override;

  // The section name as read (trimmed, brackets removed, letter case kept); never empty.
  [[nodiscard]] std::string_view Name() const { return dos::StrView(name_); }

  // The item at Index, or null.
  [[nodiscard]] SettingsItem* Item(int index) const {
    return static_cast<SettingsItem*>(At(index));
  }

  // Index of the first item whose key equals Key without regard to the case of a..z, or -1.
  [[nodiscard]] int IndexOfKey(std::string_view key) const;
  // The value of the first item with Key; empty when the key or its value is missing.
  [[nodiscard]] std::string ReadString(std::string_view key) const;
  // AsBool of the first item with Key; false when the key is missing.
  [[nodiscard]] bool ReadBool(std::string_view key) const;
  // AsByte of the first item with Key; 0 when the key is missing.
  [[nodiscard]] std::uint8_t ReadByte(std::string_view key) const;

 protected:
  SettingsSection() : objects::Collection(5, 5) {}
  // Stores Name; false when it is empty, memory is low or its copy cannot be made.
  [[nodiscard]] bool SetName(std::string_view name);

 private:
  [[nodiscard]] const SettingsItem* Find(std::string_view key) const {
    return Item(IndexOfKey(key));
  }

  dos::HeapString name_ = nullptr;
};

}  // namespace book
